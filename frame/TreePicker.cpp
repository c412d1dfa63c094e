/*
 * Turns taps on a table into edits of one flat list, array_, and into a recorded choice. A table
 * row's number is its index in array_, so a change to the list needs a reload before the next tap
 * is read. The derived picker fills array_ and calls draw; didSelectRow then sends a tap to
 * closeNode, choose or openNode. choose copies the node into choice_, and save reports it and
 * leaves the stack.
 */
#include "frame/TreePicker.h"

#include "core/InitData.h"
#include "records/T_Subsite.h"
#include "records/T_category.h"
#include "ui/Button.h"
#include "ui/Make.h"

namespace frame {

template <class Node, int32_t Node::*Id, std::string Node::*Name>
void TreePicker<Node, Id, Name>::viewDidLoad() {
    SuperViewController::viewDidLoad();
    sign_ = false;
}

template <class Node, int32_t Node::*Id, std::string Node::*Name>
void TreePicker<Node, Id, Name>::viewCanBeSee() {
    auto stack = myNavigationController();
    if (!stack) return;
    auto ok = ui::makeButton(ui::Rect(0, 0, 40, 40), "确定", {gfx::Font::system(14)});
    ok->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &TreePicker::save);
    stack->setRightBtn({ok});
}

template <class Node, int32_t Node::*Id, std::string Node::*Name>
void TreePicker<Node, Id, Name>::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

template <class Node, int32_t Node::*Id, std::string Node::*Name>
void TreePicker<Node, Id, Name>::makeTable() {
    // draw and setTableViewY both call this, in either order; the early return keeps the one
    // table, so a frame set for embedded use survives a later draw.
    if (mainTableView_) return;
    mainTableView_ = ui::make<ui::TableView>(ui::Rect(0, 0, InitData::Width(), InitData::Height()));
    mainTableView_->setBackgroundColor(gfx::Color::white());
    mainTableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    mainTableView_->setShowsVerticalScrollIndicator(false);
    mainTableView_->setShowsHorizontalScrollIndicator(false);
    mainTableView_->setRowHeight(MutableMenuTableViewCell::kRowHeight);
}

template <class Node, int32_t Node::*Id, std::string Node::*Name>
void TreePicker<Node, Id, Name>::setTableViewY(double y, double height) {
    makeTable();
    view()->setFrame(ui::Rect(0, y, InitData::Width(), height));
    mainTableView_->setFrame(ui::Rect(0, 0, InitData::Width(), height));
    // Comes after view(): should that call load the view, viewDidLoad would clear the flag again.
    sign_ = true;
}

template <class Node, int32_t Node::*Id, std::string Node::*Name>
void TreePicker<Node, Id, Name>::draw() {
    failed_.hide();
    view()->setBackgroundColor(gfx::Color::white());
    makeTable();
    mainTableView_->setDataSource(ui::shared(this));
    mainTableView_->setDelegate(ui::shared(this));
    if (mainTableView_->superview() != view().get()) view()->addSubview(mainTableView_);
    mainTableView_->reloadData();
}

template <class Node, int32_t Node::*Id, std::string Node::*Name>
void TreePicker<Node, Id, Name>::topFailed() {
    if (!array_.empty()) return;
    // draw comes first because it hides the notice and makes sure the table exists, whose bounds
    // place the notice.
    draw();
    failed_.show(*mainTableView_, LoadFailedNotice::centredIn(mainTableView_->bounds()));
}

template <class Node, int32_t Node::*Id, std::string Node::*Name>
int TreePicker<Node, Id, Name>::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(array_.size());
}

template <class Node, int32_t Node::*Id, std::string Node::*Name>
std::optional<double> TreePicker<Node, Id, Name>::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return MutableMenuTableViewCell::kRowHeight;
}

template <class Node, int32_t Node::*Id, std::string Node::*Name>
ui::TableViewCellPtr TreePicker<Node, Id, Name>::cellForRow(ui::TableView&, const ui::IndexPath& indexPath) {
    // A new cell for every row: a redraw resets marks and toggles.
    auto cell = ui::make<MutableMenuTableViewCell>();
    const size_t row = static_cast<size_t>(indexPath.row);
    if (row >= array_.size()) return cell;
    const Node& node = array_[row];
    cell->setTitle(node.*Name);
    cell->setTitleX(25.0 * node.level);
    cell->setTag(node.*Id);
    cell->setLevel(node.level);
    cell->setDelegate(ui::weak(this));
    // Open is read from the list: with levels 0, 1, 0 the first row has a deeper one after it and
    // shows as open, the other two do not.
    if (row + 1 < array_.size() && array_[row + 1].level > node.level) cell->setOpen(true);
    if (titleTappable(node)) cell->setCanSelectedByIndex(static_cast<int>(row));
    return cell;
}

template <class Node, int32_t Node::*Id, std::string Node::*Name>
std::shared_ptr<MutableMenuTableViewCell> TreePicker<Node, Id, Name>::cellAt(size_t row) const {
    if (!mainTableView_) return nullptr;
    return std::dynamic_pointer_cast<MutableMenuTableViewCell>(
        mainTableView_->cellForRow(ui::IndexPath{0, static_cast<int>(row)}));
}

template <class Node, int32_t Node::*Id, std::string Node::*Name>
void TreePicker<Node, Id, Name>::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
    const size_t row = static_cast<size_t>(indexPath.row);
    if (row >= array_.size()) return;
    // Open is tested before leaf, so an open node closes whatever isLeaf says. closeNode only
    // edits the list, hence the reload.
    if (array_[row].open) {
        closeNode(row);
        mainTableView_->reloadData();
    } else if (isLeaf(array_[row])) {
        choose(row, true);
    } else {
        openNode(row);
    }
}

template <class Node, int32_t Node::*Id, std::string Node::*Name>
void TreePicker<Node, Id, Name>::closeNode(size_t row) {
    array_[row].open = false;
    const int level = array_[row].level;
    // Finds the first row that is no deeper. For levels 0, 1, 2, 1, 0 closing row 0 stops at 4 and
    // erases rows 1 to 3; closing row 1 erases row 2 alone. With no deeper rows the range is
    // empty.
    size_t end = row + 1;
    while (end < array_.size() && array_[end].level > level) ++end;
    array_.erase(array_.begin() + static_cast<std::ptrdiff_t>(row) + 1,
                 array_.begin() + static_cast<std::ptrdiff_t>(end));
}

template <class Node, int32_t Node::*Id, std::string Node::*Name>
void TreePicker<Node, Id, Name>::choose(size_t row, bool mark) {
    // The old mark goes before the new one is set, so choosing the same cell again leaves it
    // marked. A cell already released locks to null and is skipped.
    if (auto previous = selected_.lock()) previous->setChance(false);
    auto cell = cellAt(row);
    if (cell && mark) cell->setChance(true);
    selected_ = cell;
    selectedIndex_ = static_cast<int>(row);
    // Copied with its paths now, because row numbers shift when nodes open or close. It is
    // recorded even when cellAt found no cell.
    choice_ = MutableMenuChoice{array_[row].*Id, array_[row].*Name, getIdString(row), getTitleString(row)};
    if (sign_ && mark) {
        report();
        if (cell) cell->setChance(false);
    }
}

template <class Node, int32_t Node::*Id, std::string Node::*Name>
void TreePicker<Node, Id, Name>::getSelectedCell(int row, bool selected) {
    if (!selected || row < 0 || static_cast<size_t>(row) >= array_.size()) return;
    // mark is false so that an embedded picker does not report inside choose as well; save makes
    // the one report.
    choose(static_cast<size_t>(row), false);
    save();
}

template <class Node, int32_t Node::*Id, std::string Node::*Name>
void TreePicker<Node, Id, Name>::save() {
    auto self = ui::shared(this);  // the stack lets go of the picker below
    report();
    if (auto stack = myNavigationController()) stack->dismissViewController();
}

// The member definitions live in this file, so other files can link only to the node types
// instantiated here; a new one needs its own line.
template class TreePicker<T_category, &T_category::c_id, &T_category::c_name>;
template class TreePicker<T_Subsite, &T_Subsite::s_id, &T_Subsite::s_sitename>;

}  // namespace frame
