#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/LoadFailedNotice.h"
#include "frame/MutableMenuTableViewCell.h"
#include "frame/SuperViewController.h"
#include "ui/TableView.h"

// A choice as it stood when it was made.
struct MutableMenuChoice {
    int id = 0;
    std::string name;
    std::string idPath;
    std::string titlePath;
};

namespace frame {

// What the two tree pickers share, the code-table picker (MutableMenuViewController) and the
// branch-site picker (MutableSubsiteViewController). The visible rows are one flat list of nodes in
// which an open node is followed by its deeper rows, drawn in one table of 40-point rows on the
// picker's view (white, no separators, no scroll indicators, the screen's height until the picker is
// embedded), a new cell for every row. A tap on an open node closes it (its deeper rows go); on a
// leaf it chooses the leaf; on any other node it opens it. A choice takes the check mark and is
// recorded with its paths as they stand then (embedded, it is reported at once and keeps no mark); a
// tappable title turned on chooses its row and reports at once; "确定" reports the choice and pops the
// picker. Each picker gives which rows are leaves and have a tappable title, how a node opens, the
// paths and the report. `Node` has `level` and `open`; `Id` and `Name` are its id and its name.
template <class Node, int32_t Node::*Id, std::string Node::*Name>
class TreePicker : public SuperViewController,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate,
                   public MutableMenuCellDelegate {
  public:
    void viewDidLoad() override;
    // Puts "确定" on the bar of the stack the picker is on.
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // Embedded use: the view at (0, y, Width, height), the table filling it.
    void setTableViewY(double y, double height);

    // A tappable title flipped.
    void getSelectedCell(int row, bool selected) override;

    // ---- table
    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  protected:
    // "确定": reports the choice (when there is one) and pops the picker.
    void save();
    // Shows the rows: a white view, the table on it, reloaded.
    void draw();
    // The top level did not come (no reply, or refused): with no rows shown, the table says that the
    // load failed instead of standing empty, and a tap on that asks again (loadTop). Rows shown stay.
    void topFailed();
    // Takes away the deeper rows that follow the node.
    void closeNode(size_t row);
    // Makes the row the choice, with the check mark when `mark`; embedded, reports it at once.
    void choose(size_t row, bool mark);
    std::shared_ptr<MutableMenuTableViewCell> cellAt(size_t row) const;

    virtual bool isLeaf(const Node& node) const = 0;
    virtual bool titleTappable(const Node& node) const = 0;
    virtual void openNode(size_t row) = 0;
    virtual std::string getIdString(size_t row) const = 0;
    virtual std::string getTitleString(size_t row) const = 0;
    // Asks for the top level again.
    virtual void loadTop() = 0;
    // Tells the delegate the choice, when there is one.
    virtual void report() = 0;

    std::vector<Node> array_;
    std::shared_ptr<ui::TableView> mainTableView_;
    std::weak_ptr<MutableMenuTableViewCell> selected_;
    int selectedIndex_ = -1;
    std::optional<MutableMenuChoice> choice_;
    bool sign_ = false;  // embedded

  private:
    void makeTable();

    LoadFailedNotice failed_{[this] { loadTop(); }};
};

}  // namespace frame
