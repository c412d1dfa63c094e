/*
 * Lists job fairs page by page and lets a side menu narrow them by time range. fetch() packs the
 * chosen range and the current site into the request that loads one page. A menu choice changes
 * sttr_ and has the list reloaded; a tapped row hands its fair's ID to the detail screen, which
 * does its own loading.
 */
#include "browse/RecruitmentViewController.h"

#include <algorithm>
#include <utility>

#include "base/OwnedTimer.h"
#include "browse/RecruitmentDetailViewController.h"
#include "core/InitData.h"
#include "frame/CollectionTableViewCell.h"
#include "gfx/Image.h"
#include "net/ITF_Other.h"
#include "ui/Button.h"
#include "ui/Make.h"

namespace {

struct Range {
    const char* text;
    int code;
};
// The time-range menu, top down; the first entry is the heading.
constexpr Range kRanges[] = {{"时间范围", -1}, {"今天", 1},    {"近三天", 3}, {"近两周", 14},
                             {"近一月", 30},   {"近两月", 60}, {"已举行", 0}};

// Without a stored site the request is sent with 0.
int currentSiteId() {
    const auto site = InitData::getSubsite();
    return site ? site->s_id : 0;
}

}  // namespace

RecruitmentViewController::RecruitmentViewController() : SideMenuList(kPageSize) {}

// Range and site are copied when fetch() is called, so a later choice does not alter a request
// function already handed out.
frame::PagedList<T_Jobfair>::Fetch RecruitmentViewController::fetch() const {
    return [range = sttr_, site = currentSiteId()](frame::PageQuery page) {
        return ITF_Other().jobfairByStart(page.start, page.size, range, site);
    };
}

void RecruitmentViewController::viewCanBeSee() {
    auto button = ui::makeImageButton(ui::Rect(0, 0, 40, 40), gfx::Image::named("screen.png"));
    button->setImageEdgeInsets({10, 10, 10, 10});
    button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      &RecruitmentViewController::subMenuClicked);
    showBar("招聘会", button);
}

// A tap while the menu is open only closes it. The entries keep the order of kRanges, which
// selectThis relies on to turn a row index back into a code.
void RecruitmentViewController::subMenuClicked() {
    if (closeMenu()) return;
    std::vector<std::string> entries;
    for (const Range& range : kRanges) entries.push_back(range.text);
    showMenu(15, entries);
}

// Index 3, for example, sends 14. The code is set before the reload because fetch() copies sttr_.
void RecruitmentViewController::selectThis(int index) {
    if (index < 1 || size_t(index) >= std::size(kRanges)) return;
    sttr_ = kRanges[index].code;
    reloadForChoice();
}

std::optional<double> RecruitmentViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return 81;
}

ui::TableViewCellPtr RecruitmentViewController::cellForRow(ui::TableView& table,
                                                           const ui::IndexPath& indexPath) {
    const T_Jobfair& fair = rows()[size_t(indexPath.row)];
    auto cell = ui::make<CollectionTableViewCell>();
    // The same 81 as heightForRow; the two must change together.
    cell->setFrame(ui::Rect(0, 0, table.bounds().width(), 81));
    cell->setTitle(fair.title);
    cell->setMessage(fair.address);
    cell->setTime(fair.holddate_start);
    return cell;
}

void RecruitmentViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    if (size_t(indexPath.row) >= rows().size()) return;
    auto detail = ui::make<RecruitmentDetailViewController>();
    detail->setRID(rows()[size_t(indexPath.row)].ID);
    if (auto stack = myNavigationController()) stack->pushAndDisplayViewController(detail);
    table.deselectRow(indexPath, true);
}
