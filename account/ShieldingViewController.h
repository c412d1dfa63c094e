#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "frame/CustomAlertView.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenEntries.h"
#include "frame/SuperViewController.h"
#include "net/Outcome.h"
#include "records/T_ShieldCompany.h"
#include "ui/TableView.h"

namespace ui {
class Label;
class TextField;
class View;
}  // namespace ui

// "设置屏蔽企业": the company keywords (at most 5) one resume is hidden from. Lists them, adds one
// typed keyword at a time ("添加", then "确定"), and deletes a keyword after a long press on its row
// and a confirmation. The list lives on the service; a load that brings none keeps what shows
// (before any, the failed notice, and "添加" cannot count to the limit).
class ShieldingViewController : public SuperViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public CustomAlertViewDelegate,
                                public frame::ShieldListEntry {
  public:
    static constexpr int kMaxKeywords = 5;
    static constexpr int kAlertTag = 1001;
    static constexpr double kCellHeight = 40;

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // The resume; loads its list the first time. Before the push.
    void setPid(int pid) override;
    int pid() const { return pid_; }

    void customAlertViewbuttonClicked(int index) override;

    // A list request's result and how it went: no list and done is the service's empty list.
    struct Listed {
        std::optional<std::vector<T_ShieldCompany>> list;
        Outcome::Kind outcome = Outcome::Kind::NoReply;
    };

    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    bool isTyping() const { return textFieldView_ != nullptr; }
    // "添加": the typing row, unless the list is full.
    void addShield();
    // "确定": sends the keyword typed.
    void sure();
    // The clear button of the typing row.
    void clearBut();
    // A row's long press: asks whether to delete its keyword (once per press).
    void longPressToDo(ui::View& cell);

    void drawView();
    void deleteContent(int index);
    void showRightButton();
    // Makes the list when it first holds keywords, reloads it and places it `top` from the top.
    void showList(double top);
    void placeTable(double top);
    void loadList();
    void takeList(Listed listed);
    // The failed notice while the service has not given the list.
    void showKnown();

    int pid_ = 0;
    bool loaded_ = false;
    bool known_ = false;  // the service has given the list
    std::vector<T_ShieldCompany> array_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::View> textFieldView_;
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::View> viewLeft_, viewRight_;
    std::shared_ptr<ui::TableView> mainTableView_;
    std::weak_ptr<ui::View> selected_;
    frame::LoadFailedNotice failed_{[this] { loadList(); }};
};
