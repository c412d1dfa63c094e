#pragma once
// Two sample screens in the shape the application's screens take (not shipped): a form with three
// rows and a save, and a list that pages. They show the toolkit in use; their tests show how a
// screen test reads.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/OwnedTimer.h"
#include "frame/FormRows.h"
#include "frame/ListRefreshView.h"
#include "frame/PagedList.h"
#include "net/Request.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

// The sample's requests, written as the request classes are: blocking, called off the main thread.
class SampleRequests : public Request {
  public:
    // "sample_save": name, mobile and the education code; true when the service agreed.
    bool save(const std::string& name, const std::string& mobile, int education) const;
    // "sample_list": one page of titles; nullopt when the request failed.
    std::optional<std::vector<std::string>> page(int start, int rows) const;
};

// A form: name, mobile and education (a choice from an action sheet), a save button, keyboard
// avoidance, and an SMS-style countdown on a second button.
class SampleFormScreen : public ui::ViewController {
  public:
    // `top`: where the rows begin (a low form shows keyboard avoidance).
    explicit SampleFormScreen(double top = 10) : top_(top) {}
    void viewDidLoad() override;

    const std::shared_ptr<ui::View>& container() const { return container_; }
    bool saved() const { return saved_; }
    const std::shared_ptr<ui::Button>& codeButton() const { return codeButton_; }

  private:
    void chooseEducation();
    void save();
    void sendCode();
    void tick();

    double top_;
    std::shared_ptr<ui::View> container_;
    std::unique_ptr<frame::FormRows> rows_;
    std::unique_ptr<frame::KeyboardAvoider> avoider_;
    ui::TextField* name_ = nullptr;
    ui::TextField* mobile_ = nullptr;
    ui::Label* education_ = nullptr;
    std::shared_ptr<ui::Button> codeButton_;
    base::OwnedTimer countdown_;
    int secondsLeft_ = 0;
    bool saved_ = false;
};

// A refresh view that only records what the list told it (the real pull-to-refresh views are built
// elsewhere); its action runs when the test pulls the table past its edge.
class RecordingRefreshView : public frame::ListRefreshView {
  public:
    void endRefreshing() override { ++ended; }
    void endRefreshingWithNoMoreData() override {
        ++ended;
        noMoreData = true;
    }
    void resetNoMoreData() override { noMoreData = false; }
    int ended = 0;
    bool noMoreData = false;
};

// A list of titles, 10 to a page counted by page index: pull down reloads, pull up asks for more.
class SampleListScreen : public ui::ViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
  public:
    static constexpr int kPageSize = 10;
    SampleListScreen();
    void viewDidLoad() override;

    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

    frame::PagedList<std::string>& list() { return list_; }
    const std::shared_ptr<ui::TableView>& table() const { return table_; }
    const std::shared_ptr<RecordingRefreshView>& header() const { return header_; }
    const std::shared_ptr<RecordingRefreshView>& footer() const { return footer_; }

  private:
    frame::PagedList<std::string> list_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<RecordingRefreshView> header_ = std::make_shared<RecordingRefreshView>();
    std::shared_ptr<RecordingRefreshView> footer_ = std::make_shared<RecordingRefreshView>();
};
