#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/TreePicker.h"
#include "records/T_category.h"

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

// Lets the user choose one node of a server code table organised as a tree, fetched level by level
// ("district": city and district; "jobs": class, category and sub-category; any other table is
// flat). The visible rows are one flat list: opening a node inserts its children after it, one level
// deeper; closing removes the deeper rows that follow. Children are fetched at each opening; a node
// the service gives no children is itself the choice, while children that did not come (no reply, or
// refused) choose nothing: the rows and any choice stay, the failure is told once
// (frame::ChoiceOptions) and a tap on the node asks again. A top level that did not come shows the
// failed notice in the table, whose tap asks again.
//
// Pushed, it confirms with "确定" on the bar. Embedded in a host's view (setTableViewY), it reports
// every choice at once and keeps no mark. In multiple-choice mode a title may be tapped to choose a
// whole node.
class MutableMenuViewController
    : public frame::TreePicker<T_category, &T_category::c_id, &T_category::c_name> {
  public:
    // Keeps the table's name and loads its top level.
    void setHanshuName(const std::string& name);
    void setCanDuoXuan(bool on) { duoXuan_ = on; }
    void setDelegate(std::weak_ptr<MutableMenuDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MutableMenuDelegate> delegate() const { return delegate_.lock(); }

  private:
    // The first visible row whose id is `id`.
    std::optional<size_t> findParentNodeByParentId(int id) const;
    std::string getIdString(size_t row) const override;
    std::string getTitleString(size_t row) const override;

    // "district": level 1; "jobs": level 2; any other table: every row.
    bool isLeaf(const T_category& node) const override;
    // In multiple-choice mode: a "jobs" row below level 0, a row of any other table.
    bool titleTappable(const T_category& node) const override;
    void openNode(size_t row) override;
    void loadTop() override;
    // The children the service gave for the node `nodeID` (none: the node is the choice).
    void childrenArrived(int nodeID, size_t row, std::vector<T_category> children);
    void report() override;

    std::string hanshuName_;
    bool duoXuan_ = false;
    std::weak_ptr<MutableMenuDelegate> delegate_;
};
