#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/MutableMenuTableViewCell.h"
#include "frame/MutableMenuViewController.h"
#include "frame/SuperViewController.h"
#include "records/T_Subsite.h"
#include "ui/TableView.h"

// What the district and company-attribute picker tells its host about a choice, in this order.
// Every operation is optional: the defaults do nothing.
class subsiteDelegate {
  public:
    virtual ~subsiteDelegate() = default;
    virtual void subsiteSelectedThis(int, const std::string&) {}
    // The id path ("branch-site.district") and the title path ("branch site/district").
    virtual void subsiteSelectedThisIdString(const std::string&, const std::string&) {}
    virtual void subsiteSelectedId(int, const std::string&, const std::string&, const std::string&) {}
};

// A pushed screen choosing one entry of a list named with setName: "选择地区" (the branch sites,
// each with a district flag opening into its districts), "公司性质" (company natures) or "公司规模"
// (company sizes). Any other name shows no rows and asks nothing. The list loads each time the
// picker comes to the top. A tap on a row opens or closes a branch site with districts, or chooses
// any other row (check mark, "确定" reports); a tap on a row's title chooses that row at once,
// reports and pops.
class MutableSubsiteViewController : public SuperViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public MutableMenuCellDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // Chooses the list loaded at the next viewCanBeSee, and puts the name on the bar when the picker
    // is on a stack. The screen's own title does not choose a list.
    void setName(const std::string& name);
    void setType(int type) { type_ = type; }
    int type() const { return type_; }
    // Embedded use: the view at (0, y, Width, height), the table filling it.
    void setTableViewY(double y, double height);
    void setDelegate(std::weak_ptr<subsiteDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<subsiteDelegate> delegate() const { return delegate_.lock(); }

    void getSelectedCell(int row, bool selected) override;

    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    // "确定": reports the choice (when there is one) and pops the picker.
    void save();
    // The row a district was inserted under (the nearest shallower row above it).
    std::optional<size_t> parentRowOf(size_t row) const;
    std::string getIdString(size_t row) const;
    std::string getTitleString(size_t row) const;

    void makeTable();
    void draw();
    void load();
    void openNode(size_t row);
    void districtsArrived(int nodeID, size_t row, std::optional<std::vector<T_Subsite>> districts);
    void closeNode(size_t row);
    void choose(size_t row, bool mark);
    void report();
    std::shared_ptr<MutableMenuTableViewCell> cellAt(size_t row) const;

    std::string sourceName_;
    std::vector<T_Subsite> array_;
    std::shared_ptr<ui::TableView> mainTableView_;
    std::weak_ptr<MutableMenuTableViewCell> selected_;
    int selectedIndex_ = -1;
    std::optional<MutableMenuChoice> choice_;
    int type_ = 0;
    bool sign_ = false;
    std::weak_ptr<subsiteDelegate> delegate_;
};
