#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ChoiceIndustryViewController.h"
#include "frame/EduViewController.h"
#include "frame/MutableSubsiteViewController.h"
#include "frame/SuperViewController.h"
#include "records/T_category.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui

// "搜索简历": a keyword and four filters (district, job, experience, education) for the company's
// resume search, and the last three keywords searched, kept in the settings ("SearchResume", oldest
// first, joined by "&&"). The search opens the shared result list in its resume mode; the list does
// the searching and paging. A history row puts its keyword back into the field. A second mode, job
// search ("搜索职位", history "SearchJob"), is selected with setType(1) before the push.
class SearchResumeViewController : public SuperViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public EduDelegate,
                                   public MutableChoiceDelegate,
                                   public subsiteDelegate {
  public:
    static constexpr int kFilters = 4;
    static constexpr double kHistoryY = 256;
    static constexpr int kHistoryTableTag = 988;
    static constexpr int kClearTag = 1001;

    // 0 resume search (the default), 1 job search; before the push.
    void setType(int type);
    int type() const { return type_; }

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void selectIndex(int index) override;
    void mutableChoiceByContent(const std::optional<std::string>& content,
                                const std::optional<std::string>& ids) override;
    void subsiteSelectedThisIdString(const std::string& idPath, const std::string& titlePath) override;

    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

    // The settings entry of the mode's history.
    const char* historyKey() const { return type_ == 1 ? "SearchJob" : "SearchResume"; }

  private:
    // A tap on filter row `row` (0 to 3).
    void selectThis(int row);
    // The magnifier and the "搜索" button.
    void searchButClicked();
    // "清空搜索记录".
    void cleanHistory();

    void drawView();
    void topView();
    void requirement();
    void searchHistory();
    void noSearchHistory();
    void openCodeList(int row, const char* table);
    void storeKeyword(const std::string& keyword);

    int type_ = 0;
    std::string district_ = "0";
    std::optional<std::string> jobs_;
    std::optional<std::string> trade_;
    std::string publishTime_;
    int experience_ = 0;
    int education_ = 0;
    int selectedRow_ = -1;
    double height_ = 0;
    std::vector<T_category> subMenuArray_;
    std::vector<std::string> array_;
    std::shared_ptr<ui::TextField> searchTextField_;
    std::array<std::shared_ptr<ui::View>, kFilters> rows_;
    std::array<std::shared_ptr<ui::Label>, kFilters> values_;
    std::array<std::shared_ptr<ui::Label>, kFilters> captions_;
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::TableView> historyTable_;
};
