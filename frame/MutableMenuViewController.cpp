#include "frame/MutableMenuViewController.h"

#include <algorithm>

#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/T_Interface.h"
#include "ui/Button.h"
#include "ui/Make.h"

namespace {

size_t partsOf(const std::string& path) {
    return static_cast<size_t>(std::count(path.begin(), path.end(), '.')) + 1;
}

}  // namespace

void MutableMenuViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    sign_ = false;
}

void MutableMenuViewController::viewCanBeSee() {
    auto stack = myNavigationController();
    if (!stack) return;
    auto ok = ui::makeButton(ui::Rect(0, 0, 40, 40), "确定", {gfx::Font::system(14)});
    ok->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &MutableMenuViewController::save);
    stack->setRightBtn({ok});
}

void MutableMenuViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void MutableMenuViewController::setHanshuName(const std::string& name) {
    hanshuName_ = name;
    frame::load(
        this, [name] { return T_Interface().classify(name, 0); },
        [](MutableMenuViewController& s, std::optional<std::vector<T_category>> rows) {
            s.array_ = rows.value_or(std::vector<T_category>{});
            s.draw();
        });
}

void MutableMenuViewController::makeTable() {
    if (mainTableView_) return;
    mainTableView_ = ui::make<ui::TableView>(ui::Rect(0, 0, InitData::Width(), InitData::Height()));
    mainTableView_->setBackgroundColor(gfx::Color::white());
    mainTableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    mainTableView_->setShowsVerticalScrollIndicator(false);
    mainTableView_->setShowsHorizontalScrollIndicator(false);
    mainTableView_->setRowHeight(MutableMenuTableViewCell::kRowHeight);
}

void MutableMenuViewController::setTableViewY(double y, double height) {
    makeTable();
    view()->setFrame(ui::Rect(0, y, InitData::Width(), height));
    mainTableView_->setFrame(ui::Rect(0, 0, InitData::Width(), height));
    sign_ = true;
}

void MutableMenuViewController::draw() {
    view()->setBackgroundColor(gfx::Color::white());
    makeTable();
    mainTableView_->setDataSource(ui::shared(this));
    mainTableView_->setDelegate(ui::shared(this));
    if (mainTableView_->superview() != view().get()) view()->addSubview(mainTableView_);
    mainTableView_->reloadData();
}

bool MutableMenuViewController::isLeaf(const T_category& node) const {
    if (hanshuName_ == "district") return node.level == 1;
    if (hanshuName_ == "jobs") return node.level == 2;
    return true;
}

bool MutableMenuViewController::titleTappable(const T_category& node) const {
    if (!duoXuan_) return false;
    if (hanshuName_ == "jobs") return node.level >= 1;
    return true;
}

int MutableMenuViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(array_.size());
}

std::optional<double> MutableMenuViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return MutableMenuTableViewCell::kRowHeight;
}

ui::TableViewCellPtr MutableMenuViewController::cellForRow(ui::TableView&, const ui::IndexPath& indexPath) {
    // A new cell for every row: a redraw resets marks and toggles.
    auto cell = ui::make<MutableMenuTableViewCell>();
    const size_t row = static_cast<size_t>(indexPath.row);
    if (row >= array_.size()) return cell;
    const T_category& node = array_[row];
    cell->setTitle(node.c_name);
    cell->setTitleX(25.0 * node.level);
    cell->setTag(node.c_id);
    cell->setLevel(node.level);
    cell->setDelegate(ui::weak(this));
    if (row + 1 < array_.size() && array_[row + 1].level > node.level) cell->setOpen(true);
    if (titleTappable(node)) cell->setCanSelectedByIndex(static_cast<int>(row));
    return cell;
}

std::shared_ptr<MutableMenuTableViewCell> MutableMenuViewController::cellAt(size_t row) const {
    if (!mainTableView_) return nullptr;
    return std::dynamic_pointer_cast<MutableMenuTableViewCell>(
        mainTableView_->cellForRow(ui::IndexPath{0, static_cast<int>(row)}));
}

void MutableMenuViewController::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
    const size_t row = static_cast<size_t>(indexPath.row);
    if (row >= array_.size()) return;
    if (array_[row].open) {
        closeNode(row);
        mainTableView_->reloadData();
    } else if (isLeaf(array_[row])) {
        choose(row, true);
    } else {
        openNode(row);
    }
}

void MutableMenuViewController::openNode(size_t row) {
    const int nodeID = array_[row].c_id;
    frame::load(
        this, [name = hanshuName_, nodeID] { return T_Interface().classify(name, nodeID); },
        [nodeID, row](MutableMenuViewController& s, std::optional<std::vector<T_category>> children) {
            s.childrenArrived(nodeID, row, std::move(children));
        });
}

void MutableMenuViewController::childrenArrived(int nodeID, size_t row,
                                                std::optional<std::vector<T_category>> children) {
    // The overlay kept the rows still; still, take the node where it is now.
    if (row >= array_.size() || array_[row].c_id != nodeID) {
        auto found = findParentNodeByParentId(nodeID);
        if (!found) return;
        row = *found;
    }
    if (!children || children->empty()) {
        choose(row, true);
        return;
    }
    T_category& node = array_[row];
    if (node.open) return;
    node.open = true;
    const int level = node.level + 1;
    for (T_category& child : *children) {
        child.level = level;
        child.open = false;
    }
    array_.insert(array_.begin() + static_cast<std::ptrdiff_t>(row) + 1, children->begin(), children->end());
    mainTableView_->reloadData();
}

void MutableMenuViewController::closeNode(size_t row) {
    array_[row].open = false;
    const int level = array_[row].level;
    size_t end = row + 1;
    while (end < array_.size() && array_[end].level > level) ++end;
    array_.erase(array_.begin() + static_cast<std::ptrdiff_t>(row) + 1,
                 array_.begin() + static_cast<std::ptrdiff_t>(end));
}

std::optional<size_t> MutableMenuViewController::findParentNodeByParentId(int id) const {
    for (size_t i = 0; i < array_.size(); ++i)
        if (array_[i].c_id == id) return i;
    return std::nullopt;
}

std::string MutableMenuViewController::getIdString(size_t row) const {
    if (row >= array_.size()) return {};
    std::string path = std::to_string(array_[row].c_id);
    const T_category* node = &array_[row];
    // A walk no longer than the rows: a parent id that loops back cannot hold it.
    for (size_t steps = 0; node->c_parentid > 0 && steps < array_.size(); ++steps) {
        auto parent = findParentNodeByParentId(node->c_parentid);
        if (!parent || &array_[*parent] == node) break;
        node = &array_[*parent];
        path = std::to_string(node->c_id) + "." + path;
    }
    return path;
}

std::string MutableMenuViewController::getTitleString(size_t row) const {
    if (row >= array_.size()) return {};
    std::string path = array_[row].c_name;
    const T_category* node = &array_[row];
    for (size_t steps = 0; node->c_parentid > 0 && steps < array_.size(); ++steps) {
        auto parent = findParentNodeByParentId(node->c_parentid);
        if (!parent || &array_[*parent] == node) break;
        node = &array_[*parent];
        path = node->c_name + "/" + path;
    }
    return path;
}

void MutableMenuViewController::choose(size_t row, bool mark) {
    if (auto previous = selected_.lock()) previous->setChance(false);
    auto cell = cellAt(row);
    if (cell && mark) cell->setChance(true);
    selected_ = cell;
    selectedIndex_ = static_cast<int>(row);
    choice_ = MutableMenuChoice{array_[row].c_id, array_[row].c_name, getIdString(row), getTitleString(row)};
    if (sign_ && mark) {
        report();
        if (cell) cell->setChance(false);
    }
}

void MutableMenuViewController::getSelectedCell(int row, bool selected) {
    if (!selected || row < 0 || static_cast<size_t>(row) >= array_.size()) return;
    choose(static_cast<size_t>(row), false);
    save();
}

void MutableMenuViewController::report() {
    auto delegate = delegate_.lock();
    if (!choice_ || !delegate) return;
    const MutableMenuChoice c = *choice_;
    delegate->MutableMenuSelectedThis(c.id, c.name);
    delegate->MutableMenuSelectedThisIdString(c.idPath, c.titlePath);
    std::string idPath = c.idPath;
    if (duoXuan_) {
        const size_t parts = partsOf(idPath);
        if ((hanshuName_ == "district" && parts == 1) || (hanshuName_ == "jobs" && parts <= 2))
            idPath += ".0";
    }
    delegate->MutableMenuSelectedId(c.id, idPath, c.name, c.titlePath);
}

void MutableMenuViewController::save() {
    auto self = ui::shared(this);
    report();
    if (auto stack = myNavigationController()) stack->dismissViewController();
}
