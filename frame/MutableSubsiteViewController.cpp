#include "frame/MutableSubsiteViewController.h"

#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Other.h"
#include "ui/Button.h"
#include "ui/Make.h"

namespace {

constexpr const char* kDistricts = "选择地区";
constexpr const char* kNatures = "公司性质";
constexpr const char* kSizes = "公司规模";

}  // namespace

void MutableSubsiteViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    sign_ = false;
}

void MutableSubsiteViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) {
        auto ok = ui::makeButton(ui::Rect(0, 0, 40, 40), "确定", {gfx::Font::system(14)});
        ok->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &MutableSubsiteViewController::save);
        stack->setRightBtn({ok});
    }
    load();
}

void MutableSubsiteViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void MutableSubsiteViewController::setName(const std::string& name) {
    sourceName_ = name;
    if (auto stack = myNavigationController()) stack->setBarTitle(name);
}

void MutableSubsiteViewController::load() {
    using Rows = std::optional<std::vector<T_Subsite>>;
    auto apply = [](MutableSubsiteViewController& s, Rows rows) {
        s.array_ = rows.value_or(std::vector<T_Subsite>{});
        s.draw();
    };
    if (sourceName_ == kDistricts) {
        frame::load(
            this, [] { return ITF_Other().getJobAdress(); }, apply);
    } else if (sourceName_ == kNatures) {
        frame::load(
            this, [] { return Rows(ITF_Other().getCompanyNature()); }, apply);
    } else if (sourceName_ == kSizes) {
        frame::load(
            this, [] { return Rows(ITF_Other().getCompanyScale()); }, apply);
    } else {
        // No list by that name: nothing is asked and the rows stay as they are.
        draw();
    }
}

void MutableSubsiteViewController::makeTable() {
    if (mainTableView_) return;
    mainTableView_ = ui::make<ui::TableView>(ui::Rect(0, 0, InitData::Width(), InitData::Height()));
    mainTableView_->setBackgroundColor(gfx::Color::white());
    mainTableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    mainTableView_->setShowsVerticalScrollIndicator(false);
    mainTableView_->setShowsHorizontalScrollIndicator(false);
    mainTableView_->setRowHeight(MutableMenuTableViewCell::kRowHeight);
}

void MutableSubsiteViewController::setTableViewY(double y, double height) {
    makeTable();
    view()->setFrame(ui::Rect(0, y, InitData::Width(), height));
    mainTableView_->setFrame(ui::Rect(0, 0, InitData::Width(), height));
    sign_ = true;
}

void MutableSubsiteViewController::draw() {
    view()->setBackgroundColor(gfx::Color::white());
    makeTable();
    mainTableView_->setDataSource(ui::shared(this));
    mainTableView_->setDelegate(ui::shared(this));
    if (mainTableView_->superview() != view().get()) view()->addSubview(mainTableView_);
    mainTableView_->reloadData();
}

int MutableSubsiteViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(array_.size());
}

std::optional<double> MutableSubsiteViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return MutableMenuTableViewCell::kRowHeight;
}

ui::TableViewCellPtr MutableSubsiteViewController::cellForRow(ui::TableView&,
                                                              const ui::IndexPath& indexPath) {
    auto cell = ui::make<MutableMenuTableViewCell>();
    const size_t row = static_cast<size_t>(indexPath.row);
    if (row >= array_.size()) return cell;
    const T_Subsite& node = array_[row];
    cell->setTitle(node.s_sitename);
    cell->setTitleX(25.0 * node.level);
    cell->setTag(node.s_id);
    cell->setLevel(node.level);
    cell->setDelegate(ui::weak(this));
    if (row + 1 < array_.size() && array_[row + 1].level > node.level) cell->setOpen(true);
    cell->setCanSelectedByIndex(static_cast<int>(row));
    return cell;
}

std::shared_ptr<MutableMenuTableViewCell> MutableSubsiteViewController::cellAt(size_t row) const {
    if (!mainTableView_) return nullptr;
    return std::dynamic_pointer_cast<MutableMenuTableViewCell>(
        mainTableView_->cellForRow(ui::IndexPath{0, static_cast<int>(row)}));
}

void MutableSubsiteViewController::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
    const size_t row = static_cast<size_t>(indexPath.row);
    if (row >= array_.size()) return;
    if (array_[row].open) {
        closeNode(row);
        mainTableView_->reloadData();
    } else if (!array_[row].is_district) {
        choose(row, true);
    } else {
        openNode(row);
    }
}

void MutableSubsiteViewController::openNode(size_t row) {
    const int nodeID = array_[row].s_id;
    frame::load(
        this, [nodeID] { return ITF_Other().getDistrictBySubsiteID(0, nodeID); },
        [nodeID, row](MutableSubsiteViewController& s, std::optional<std::vector<T_Subsite>> districts) {
            s.districtsArrived(nodeID, row, std::move(districts));
        });
}

void MutableSubsiteViewController::districtsArrived(int nodeID, size_t row,
                                                    std::optional<std::vector<T_Subsite>> districts) {
    if (row >= array_.size() || array_[row].s_id != nodeID) return;
    if (!districts || districts->empty()) {
        choose(row, true);
        return;
    }
    T_Subsite& node = array_[row];
    if (node.open) return;
    node.open = true;
    for (T_Subsite& d : *districts) {
        d.s_parentid = node.s_id;
        d.level = node.level + 1;
        d.open = false;
        d.is_district = false;  // the tree has two levels: a branch site and its districts
    }
    array_.insert(array_.begin() + static_cast<std::ptrdiff_t>(row) + 1, districts->begin(),
                  districts->end());
    mainTableView_->reloadData();
}

void MutableSubsiteViewController::closeNode(size_t row) {
    array_[row].open = false;
    const int level = array_[row].level;
    size_t end = row + 1;
    while (end < array_.size() && array_[end].level > level) ++end;
    array_.erase(array_.begin() + static_cast<std::ptrdiff_t>(row) + 1,
                 array_.begin() + static_cast<std::ptrdiff_t>(end));
}

std::optional<size_t> MutableSubsiteViewController::parentRowOf(size_t row) const {
    if (row >= array_.size()) return std::nullopt;
    const int level = array_[row].level;
    for (size_t i = row; i-- > 0;)
        if (array_[i].level < level) return i;
    return std::nullopt;
}

std::string MutableSubsiteViewController::getIdString(size_t row) const {
    if (row >= array_.size()) return {};
    std::string path = std::to_string(array_[row].s_id);
    for (auto parent = parentRowOf(row); parent; parent = parentRowOf(*parent))
        path = std::to_string(array_[*parent].s_id) + "." + path;
    return path;
}

std::string MutableSubsiteViewController::getTitleString(size_t row) const {
    if (row >= array_.size()) return {};
    std::string path = array_[row].s_sitename;
    for (auto parent = parentRowOf(row); parent; parent = parentRowOf(*parent))
        path = array_[*parent].s_sitename + "/" + path;
    return path;
}

void MutableSubsiteViewController::choose(size_t row, bool mark) {
    if (auto previous = selected_.lock()) previous->setChance(false);
    auto cell = cellAt(row);
    if (cell && mark) cell->setChance(true);
    selected_ = cell;
    selectedIndex_ = static_cast<int>(row);
    choice_ =
        MutableMenuChoice{array_[row].s_id, array_[row].s_sitename, getIdString(row), getTitleString(row)};
    if (sign_ && mark) {
        report();
        if (cell) cell->setChance(false);
    }
}

void MutableSubsiteViewController::getSelectedCell(int row, bool selected) {
    if (!selected || row < 0 || static_cast<size_t>(row) >= array_.size()) return;
    choose(static_cast<size_t>(row), false);
    save();
}

void MutableSubsiteViewController::report() {
    auto delegate = delegate_.lock();
    if (!choice_ || !delegate) return;
    const MutableMenuChoice c = *choice_;
    delegate->subsiteSelectedThis(c.id, c.name);
    delegate->subsiteSelectedThisIdString(c.idPath, c.titlePath);
    delegate->subsiteSelectedId(c.id, c.idPath, c.name, c.titlePath);
}

void MutableSubsiteViewController::save() {
    auto self = ui::shared(this);
    report();
    if (auto stack = myNavigationController()) stack->dismissViewController();
}
