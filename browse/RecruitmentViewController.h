#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/SideMenuList.h"
#include "records/T_Jobfair.h"

// "招聘会": the job fairs of the current branch site within a time range, 8 a page, pull down to
// reload and pull up for more; a side menu chooses the time range; a row opens the fair.
class RecruitmentViewController : public SideMenuList<T_Jobfair> {
  public:
    static constexpr int kPageSize = 8;
    // The range sent before any choice ("近两月").
    static constexpr int kDefaultRange = 60;

    RecruitmentViewController();
    void viewCanBeSee() override;

    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    // The bar button: opens the range menu or closes it.
    void subMenuClicked();
    // A menu row by its index (0: the heading, which does nothing).
    void selectThis(int index) override;

    frame::PagedList<T_Jobfair>::Fetch fetch() const override;

    int sttr_ = kDefaultRange;
};
