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

int currentSiteId() {
    const auto site = InitData::getSubsite();
    return site ? site->s_id : 0;
}

}  // namespace

RecruitmentViewController::RecruitmentViewController()
    : list_(kPageSize, frame::PageStart::RowOffset, nullptr) {}

frame::PagedList<T_Jobfair>::Fetch RecruitmentViewController::fetch() const {
    return [range = sttr_, site = currentSiteId()](frame::PageQuery page) {
        return ITF_Other().jobfairByStart(page.start, page.size, range, site);
    };
}

void RecruitmentViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    sttr_ = kDefaultRange;
    table_ = ui::make<ui::TableView>(view()->bounds());
    table_->setBackgroundColor(gfx::Color::white());
    table_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    table_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table_->setDataSource(ui::shared(this));
    table_->setDelegate(ui::shared(this));
    view()->addSubview(table_);
    header_ = KSDefaultHeadRefreshView::make(ui::shared(this));
    footer_ = KSDefaultFootRefreshView::make(ui::shared(this));
    table_->setHeader(header_);
    table_->setFooter(footer_);
    list_.attach(table_, header_, footer_);
    list_.setNextPageDelay(2);
    header_->beginRefreshing();
}

void RecruitmentViewController::viewCanBeSee() {
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("招聘会");
    menu_.close();
    auto button = ui::makeImageButton(ui::Rect(0, 0, 40, 40), gfx::Image::named("screen.png"));
    button->setImageEdgeInsets({10, 10, 10, 10});
    button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      &RecruitmentViewController::subMenuClicked);
    menu_.setButton(button);
    stack->setRightBtn({button});
}

void RecruitmentViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void RecruitmentViewController::refreshViewDidLoading(KSRefreshView& view) {
    if (&view == header_.get()) {
        list_.reload(fetch());
    } else if (&view == footer_.get()) {
        list_.loadNextPage();
    }
}

void RecruitmentViewController::subMenuClicked() {
    if (menu_.isOpen()) {
        menu_.close();
        return;
    }
    std::vector<std::string> entries;
    for (const Range& range : kRanges) entries.push_back(range.text);
    menu_.open(*view(), entries, 15,
               base::whileAlive(ui::shared(this),
                                [](RecruitmentViewController& s, int index) { s.selectThis(index); }));
}

void RecruitmentViewController::selectThis(int index) {
    if (index < 1 || size_t(index) >= std::size(kRanges)) return;
    sttr_ = kRanges[index].code;
    menu_.close();
    header_->beginRefreshing();
}

int RecruitmentViewController::numberOfRows(ui::TableView&, int) {
    return int(list_.rows().size());
}

std::optional<double> RecruitmentViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return 81;
}

ui::TableViewCellPtr RecruitmentViewController::cellForRow(ui::TableView& table,
                                                           const ui::IndexPath& indexPath) {
    const T_Jobfair& fair = list_.rows()[size_t(indexPath.row)];
    auto cell = ui::make<CollectionTableViewCell>();
    cell->setFrame(ui::Rect(0, 0, table.bounds().width(), 81));
    cell->setTitle(fair.title);
    cell->setMessage(fair.address);
    cell->setTime(fair.holddate_start);
    return cell;
}

void RecruitmentViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    if (size_t(indexPath.row) >= list_.rows().size()) return;
    auto detail = ui::make<RecruitmentDetailViewController>();
    detail->setRID(list_.rows()[size_t(indexPath.row)].ID);
    if (auto stack = myNavigationController()) stack->pushAndDisplayViewController(detail);
    table.deselectRow(indexPath, true);
}
