#pragma once
#include <memory>
#include <vector>

#include "frame/ScreenStub.h"
#include "records/T_Subsite.h"
#include "ui/TableView.h"

// Stand-in of the branch-site chooser: a plain list of the service's branch sites, loaded under the
// loading overlay each time it comes to the top. A pick stores the site, hides the stack's back
// button and goes back one screen, so the screen below comes back with the new site stored.
class SubsiteViewController : public ScreenStub,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
  public:
    SubsiteViewController() : ScreenStub("选择分站") {}
    void viewDidLoad() override;
    void viewCanBeSee() override;

    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

    const std::vector<T_Subsite>& sites() const { return sites_; }
    const std::shared_ptr<ui::TableView>& table() const { return table_; }

  private:
    void pick(size_t row);

    std::vector<T_Subsite> sites_;
    std::shared_ptr<ui::TableView> table_;
};
