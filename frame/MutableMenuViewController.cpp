/*
 * Loads a code table's top level into one flat row list and splices children in as nodes are
 * opened. Levels are assigned here as children arrive, and they decide which rows are leaves and
 * which titles can be tapped. The id and title paths are rebuilt by climbing parent ids through
 * the rows, so a node's ancestors must still be in the list when its path is read. A choice is
 * then handed to the delegate in three calls.
 */
#include "frame/MutableMenuViewController.h"

#include <algorithm>

#include "frame/ChoiceOptions.h"
#include "frame/ScreenLoad.h"
#include "net/T_Interface.h"

namespace {

// Dots plus one: "12" has 1 part, "12.345" has 2.
size_t partsOf(const std::string& path) {
    return static_cast<size_t>(std::count(path.begin(), path.end(), '.')) + 1;
}

}  // namespace

void MutableMenuViewController::setHanshuName(const std::string& name) {
    hanshuName_ = name;
    frame::load(
        this, [name] { return T_Interface().classify(name, 0); },
        [](MutableMenuViewController& s, std::optional<std::vector<T_category>> rows) {
            // Returns before array_ is touched, so a failed reload keeps the rows already loaded.
            if (!rows) return s.topFailed();
            s.array_ = std::move(*rows);
            s.draw();
        });
}

void MutableMenuViewController::loadTop() {
    setHanshuName(hanshuName_);
}

// Levels count from 0, so a "jobs" leaf is in the third tier and a "district" leaf in the second.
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

// The id travels with the row number because the row may have shifted by the time the reply comes.
void MutableMenuViewController::openNode(size_t row) {
    const int nodeID = array_[row].c_id;
    frame::load(
        this,
        [name = hanshuName_, nodeID] {
            return frame::readOptions(
                [&](Outcome* outcome) { return T_Interface().classify(name, nodeID, outcome); });
        },
        [nodeID, row](MutableMenuViewController& s, frame::ChoiceOptions<T_category> children) {
            // Children that did not come are no choice of their parent: the rows stay as they are.
            if (!frame::arrived(children)) return;
            s.childrenArrived(nodeID, row, std::move(*children.rows));
        });
}

void MutableMenuViewController::childrenArrived(int nodeID, size_t row, std::vector<T_category> children) {
    // The overlay kept the rows still; still, take the node where it is now.
    if (row >= array_.size() || array_[row].c_id != nodeID) {
        auto found = findParentNodeByParentId(nodeID);
        if (!found) return;
        row = *found;
    }
    if (children.empty()) {  // the service has none below it: the node is the choice
        choose(row, true);
        return;
    }
    T_category& node = array_[row];
    // A second reply for a node already open stops here; otherwise its children would be inserted
    // twice.
    if (node.open) return;
    node.open = true;
    const int level = node.level + 1;
    // isLeaf and titleTappable read these levels, so they must be set before the rows are shown.
    // Opening a level 0 node at row 3 with four children puts them at rows 4 to 7 with level 1.
    for (T_category& child : children) {
        child.level = level;
        child.open = false;
    }
    // The insertion may reallocate the vector, so `node` must not be used after it.
    array_.insert(array_.begin() + static_cast<std::ptrdiff_t>(row) + 1, children.begin(), children.end());
    mainTableView_->reloadData();
}

std::optional<size_t> MutableMenuViewController::findParentNodeByParentId(int id) const {
    for (size_t i = 0; i < array_.size(); ++i)
        if (array_[i].c_id == id) return i;
    return std::nullopt;
}

// Climbs from the row to its top ancestor, putting each id in front: "6789", then "345.6789", then
// "12.345.6789". A parent that is not among the rows ends the path early.
std::string MutableMenuViewController::getIdString(size_t row) const {
    if (row >= array_.size()) return {};
    std::string path = std::to_string(array_[row].c_id);
    const T_category* node = &array_[row];
    // A walk no longer than the rows: a parent id that loops back cannot hold it.
    for (size_t steps = 0; node->c_parentid > 0 && steps < array_.size(); ++steps) {
        auto parent = findParentNodeByParentId(node->c_parentid);
        // A row that names itself as parent would otherwise repeat its own id in the path.
        if (!parent || &array_[*parent] == node) break;
        node = &array_[*parent];
        path.insert(0, std::to_string(node->c_id) + '.');
    }
    return path;
}

// Climbs exactly as getIdString does, so both paths have the same number of parts in the same
// order.
std::string MutableMenuViewController::getTitleString(size_t row) const {
    if (row >= array_.size()) return {};
    std::string path = array_[row].c_name;
    const T_category* node = &array_[row];
    for (size_t steps = 0; node->c_parentid > 0 && steps < array_.size(); ++steps) {
        auto parent = findParentNodeByParentId(node->c_parentid);
        if (!parent || &array_[*parent] == node) break;
        node = &array_[*parent];
        path.insert(0, node->c_name + '/');
    }
    return path;
}

void MutableMenuViewController::report() {
    auto delegate = delegate_.lock();
    if (!choice_ || !delegate) return;
    // A copy, so all three calls describe the same choice even if a delegate's handler changes
    // choice_.
    const MutableMenuChoice c = *choice_;
    delegate->MutableMenuSelectedThis(c.id, c.name);
    delegate->MutableMenuSelectedThisIdString(c.idPath, c.titlePath);
    std::string idPath = c.idPath;
    if (duoXuan_) {
        const size_t parts = partsOf(idPath);
        // Marks a choice that stops above the leaf level: "12" in "district" becomes "12.0" and
        // "3.41" in "jobs" becomes "3.41.0", while a full path stays as it is. The suffix goes to
        // the last call alone; the call before it gets the plain path.
        if ((hanshuName_ == "district" && parts == 1) || (hanshuName_ == "jobs" && parts <= 2))
            idPath += ".0";
    }
    delegate->MutableMenuSelectedId(c.id, idPath, c.name, c.titlePath);
}
