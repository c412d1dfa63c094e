#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/MutableMenuTableViewCell.h"
#include "frame/SuperViewController.h"
#include "records/T_category.h"
#include "ui/TableView.h"

// What the code-table tree picker tells its host about a choice, in this order. Every operation is
// optional: the defaults do nothing.
class MutableMenuDelegate {
  public:
    virtual ~MutableMenuDelegate() = default;
    // The node's id and name.
    virtual void MutableMenuSelectedThis(int, const std::string&) {}
    // The id path ("12.345.6789") and the title path ("a/b/c").
    virtual void MutableMenuSelectedThisIdString(const std::string&, const std::string&) {}
    // The id, the id path (in multiple-choice mode a whole city or a whole job class or category
    // ends in ".0"), the name and the title path.
    virtual void MutableMenuSelectedId(int, const std::string&, const std::string&, const std::string&) {}
};

// A choice as it stood when it was made.
struct MutableMenuChoice {
    int id = 0;
    std::string name;
    std::string idPath;
    std::string titlePath;
};

// Lets the user choose one node of a server code table organised as a tree, fetched level by level
// ("district": city and district; "jobs": class, category and sub-category; any other table is
// flat). The visible rows are one flat list: opening a node inserts its children after it, one level
// deeper; closing removes the deeper rows that follow. Children are fetched at each opening; a node
// whose children come back empty is itself the choice.
//
// Pushed, it confirms with "确定" on the bar. Embedded in a host's view (setTableViewY), it reports
// every choice at once and keeps no mark. In multiple-choice mode a title may be tapped to choose a
// whole node.
class MutableMenuViewController : public SuperViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public MutableMenuCellDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // Keeps the table's name and loads its top level.
    void setHanshuName(const std::string& name);
    void setCanDuoXuan(bool on) { duoXuan_ = on; }
    // Embedded use: the view at (0, y, Width, height), the table filling it.
    void setTableViewY(double y, double height);
    void setDelegate(std::weak_ptr<MutableMenuDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MutableMenuDelegate> delegate() const { return delegate_.lock(); }

    // A tappable title flipped.
    void getSelectedCell(int row, bool selected) override;

    // ---- table
    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    // "确定": reports the choice (when there is one) and pops the picker.
    void save();
    // The first visible row whose id is `id`.
    std::optional<size_t> findParentNodeByParentId(int id) const;
    std::string getIdString(size_t row) const;
    std::string getTitleString(size_t row) const;

    bool isLeaf(const T_category& node) const;
    bool titleTappable(const T_category& node) const;
    void makeTable();
    void draw();
    void openNode(size_t row);
    void childrenArrived(int nodeID, size_t row, std::optional<std::vector<T_category>> children);
    void closeNode(size_t row);
    void choose(size_t row, bool mark);
    void report();
    std::shared_ptr<MutableMenuTableViewCell> cellAt(size_t row) const;

    std::string hanshuName_;
    std::vector<T_category> array_;
    std::shared_ptr<ui::TableView> mainTableView_;
    std::weak_ptr<MutableMenuTableViewCell> selected_;
    int selectedIndex_ = -1;
    std::optional<MutableMenuChoice> choice_;
    bool sign_ = false;
    bool duoXuan_ = false;
    std::weak_ptr<MutableMenuDelegate> delegate_;
};
