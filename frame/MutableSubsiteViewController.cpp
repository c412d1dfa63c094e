#include "frame/MutableSubsiteViewController.h"

#include "frame/ChoiceOptions.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Other.h"

namespace {

constexpr const char* kDistricts = "选择地区";
constexpr const char* kNatures = "公司性质";
constexpr const char* kSizes = "公司规模";

}  // namespace

void MutableSubsiteViewController::viewCanBeSee() {
    TreePicker::viewCanBeSee();
    load();
}

void MutableSubsiteViewController::setName(const std::string& name) {
    sourceName_ = name;
    if (auto stack = myNavigationController()) stack->setBarTitle(name);
}

void MutableSubsiteViewController::load() {
    using Rows = std::optional<std::vector<T_Subsite>>;
    auto apply = [](MutableSubsiteViewController& s, Rows rows) {
        if (!rows) return s.topFailed();  // the rows shown stay
        s.array_ = std::move(*rows);
        s.draw();
    };
    if (sourceName_ == kDistricts) {
        frame::load(
            this, [] { return ITF_Other().getJobAdress(); }, apply);
    } else if (sourceName_ == kNatures || sourceName_ == kSizes) {
        frame::load(
            this,
            [sizes = sourceName_ == kSizes] {
                Outcome outcome;
                auto rows =
                    sizes ? ITF_Other().getCompanyScale(&outcome) : ITF_Other().getCompanyNature(&outcome);
                // A list that did not come is no empty list; rows the service gave are shown whatever
                // its status said.
                if (!outcome && rows.empty()) return Rows();
                return Rows(std::move(rows));
            },
            apply);
    } else {
        // No list by that name: nothing is asked and the rows stay as they are.
        draw();
    }
}

void MutableSubsiteViewController::loadTop() {
    load();
}

void MutableSubsiteViewController::openNode(size_t row) {
    const int nodeID = array_[row].s_id;
    frame::load(
        this,
        [nodeID] {
            return frame::readOptions(
                [&](Outcome* outcome) { return ITF_Other().getDistrictBySubsiteID(0, nodeID, outcome); },
                frame::Refusals::Alerted);
        },
        [nodeID, row](MutableSubsiteViewController& s, frame::ChoiceOptions<T_Subsite> districts) {
            // Districts that did not come are no choice of their branch site: the rows stay as they are.
            if (!frame::arrived(districts)) return;
            s.districtsArrived(nodeID, row, std::move(*districts.rows));
        });
}

void MutableSubsiteViewController::districtsArrived(int nodeID, size_t row,
                                                    std::vector<T_Subsite> districts) {
    if (row >= array_.size() || array_[row].s_id != nodeID) return;
    if (districts.empty()) {  // the service has none under it: the branch site is the choice
        choose(row, true);
        return;
    }
    T_Subsite& node = array_[row];
    if (node.open) return;
    node.open = true;
    for (T_Subsite& d : districts) {
        d.s_parentid = node.s_id;
        d.level = node.level + 1;
        d.open = false;
        d.is_district = false;  // the tree has two levels: a branch site and its districts
    }
    array_.insert(array_.begin() + static_cast<std::ptrdiff_t>(row) + 1, districts.begin(), districts.end());
    mainTableView_->reloadData();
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
        path.insert(0, std::to_string(array_[*parent].s_id) + '.');
    return path;
}

std::string MutableSubsiteViewController::getTitleString(size_t row) const {
    if (row >= array_.size()) return {};
    std::string path = array_[row].s_sitename;
    for (auto parent = parentRowOf(row); parent; parent = parentRowOf(*parent))
        path.insert(0, array_[*parent].s_sitename + '/');
    return path;
}

void MutableSubsiteViewController::report() {
    auto delegate = delegate_.lock();
    if (!choice_ || !delegate) return;
    const MutableMenuChoice c = *choice_;
    delegate->subsiteSelectedThis(c.id, c.name);
    delegate->subsiteSelectedThisIdString(c.idPath, c.titlePath);
    delegate->subsiteSelectedId(c.id, c.idPath, c.name, c.titlePath);
}
