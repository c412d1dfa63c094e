#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "frame/SuperViewController.h"
#include "records/T_CompanyList.h"

class CompanyListView;
namespace kits {
class RefreshHeader;
class RefreshFooter;
}  // namespace kits
namespace ui {
class View;
struct IndexPath;
}  // namespace ui

// What a company list is filtered by: each filter is sent when present (an empty text included).
struct CompanyListFilters {
    std::optional<std::string> area;      // "citycategory": a district's id path
    std::optional<std::string> industry;  // "trade": industry id paths joined by ","
    std::optional<std::string> nature;
    std::optional<std::string> scale;
    std::optional<std::string> key;
};

// "企业招聘": the companies that recruit, ten a page, pulled down to load again and up for more. A row
// opens the company's page; "搜索" opens the company search form.
class CompanyListViewController : public SuperViewController {
  public:
    static constexpr int kPageSize = 10;

    CompanyListViewController() = default;
    explicit CompanyListViewController(CompanyListFilters filters) : filters_(std::move(filters)) {}
    ~CompanyListViewController() override;
    // A list of the search form's filters, asking for its first page at once.
    static std::shared_ptr<CompanyListViewController> initWithSearchCompanyListByCitycategory(
        std::optional<std::string> area, std::optional<std::string> trade, std::optional<std::string> nature,
        std::optional<std::string> scale, std::optional<std::string> key);

    void viewDidLoad() override;
    void viewCanBeSee() override;

  private:
    void buildUI();
    void requestData();
    void loadDataBegin();
    void noData();
    void cellSelected(const ui::IndexPath& indexPath);
    void searchClicked();

    CompanyListFilters filters_;
    int start_ = 0;
    bool last_ = false;
    std::vector<T_CompanyList> sourceArrayM_;
    std::shared_ptr<CompanyListView> view_;
    std::shared_ptr<kits::RefreshHeader> header_;
    std::shared_ptr<kits::RefreshFooter> footer_;
    std::shared_ptr<ui::View> nodataView_;
    bool answered_ = false;  // a first page has come
    frame::LoadFailedNotice failed_{[this] { requestData(); }};
    frame::Loads loads_;  // a first page cancels the pages asked for before it
};
