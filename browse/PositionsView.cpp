/*
 * Shows a company's jobs in a refreshable table and lets a member keep a job by its star. didMake
 * starts two separate requests, one for the favourites and one for the first page, and either may
 * come first. The rows live in list_, which the header reloads and the footer extends; the stars
 * are worked out in cellForRow from favoriteArray_ and collected_, so a change to either needs a
 * reload of the table to be seen.
 */
#include "browse/PositionsView.h"

#include <algorithm>

#include "base/OwnedTimer.h"
#include "base/Queue.h"
#include "browse/OtherJobViewCell.h"
#include "browse/RefreshLinks.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "kits/RefreshViews.h"
#include "net/ITF_Apply.h"
#include "net/ITF_Company.h"
#include "net/T_Interface.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

constexpr int kStarTag = 7000;  // the star's button carries kStarTag + its row

}  // namespace

// Only stores the fetch closure, which copies the company id but reads the current pid at each
// request. The rest waits for didMake, because shared_from_this works only once a shared pointer
// owns the view.
PositionsView::PositionsView(const ui::Rect& frame, int companyId)
    : ui::View(frame),
      companyId_(companyId),
      list_(kPageSize, frame::PageStart::PageIndex, [companyId](frame::PageQuery page) {
          return ITF_Company().companyJobListByID(companyId, InitData::getPid(), page.start, page.size);
      }) {}

void PositionsView::didMake() {
    ui::View::didMake();
    setBackgroundColor(gfx::Color::white());
    getFavoriteData();
    auto self = std::static_pointer_cast<PositionsView>(shared_from_this());
    table_ = ui::make<ui::TableView>(bounds(), ui::TableViewStyle::Plain);
    table_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    table_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table_->setTableFooterView(ui::make<ui::View>(ui::Rect(0, 0, bounds().width(), 0)));
    table_->setDataSource(self);
    table_->setDelegate(self);
    // The view owns the header and the footer, so a strong pointer to it inside their blocks would
    // make a cycle and keep it from being freed.
    header_ = kits::RefreshHeader::make(base::whileAlive(self, [](PositionsView& s) { s.list_.reload(); }));
    footer_ =
        kits::RefreshFooter::make(base::whileAlive(self, [](PositionsView& s) { s.list_.loadNextPage(); }));
    table_->setHeader(header_);
    table_->setFooter(footer_);
    headerLink_ = std::make_shared<HeaderLink>(header_);
    footerLink_ = std::make_shared<FooterLink>(footer_);
    // The table and both links are joined to list_ before the first reload below, so that load
    // already has them.
    list_.attach(table_, headerLink_, footerLink_);
    // A company without jobs shows an empty table.
    list_.setEmptyView({});
    addSubview(table_);
    list_.reload();
}

void PositionsView::getFavoriteData() {
    // Beside the first page; the stars follow when the favourites come. A guest has none.
    auto user = InitData::getUser();
    if (!user) return;
    loads_.start(
        this, frame::Overlay::None,
        [member = *user] {
            return T_Interface().resumeFavoritesByUsername(member.username, member.userpwd, 0, 10);
        },
        [](PositionsView& s, std::optional<std::vector<T_Collection>> favourites) {
            if (!favourites) return;
            // Replaces the whole array. Jobs kept by a tap are held apart in collected_, so a
            // reply that comes after the tap does not wipe their stars.
            s.favoriteArray_ = std::move(*favourites);
            if (s.table_) s.table_->reloadData();
        });
}

// A favourite beyond the 10 fetched reads as not kept until its star is tapped here.
bool PositionsView::isFavorite(int jobId) const {
    return std::find(collected_.begin(), collected_.end(), jobId) != collected_.end() ||
           std::any_of(favoriteArray_.begin(), favoriteArray_.end(),
                       [jobId](const T_Collection& c) { return c.jobs_id == jobId; });
}

int PositionsView::numberOfRows(ui::TableView& table, int section) {
    (void)table;
    (void)section;
    return int(list_.rows().size());
}

ui::TableViewCellPtr PositionsView::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = ui::dequeue<OtherJobViewCell>(table, OtherJobViewCell::kReuseIdentifier);
    cell->setBackgroundColor(gfx::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const T_AddJob& job = list_.rows()[size_t(indexPath.row)];
    cell->lab_jobName()->setText(job.jobs_name);
    cell->lab_companyLable()->setText(job.companyname);
    cell->lab_eduAndLocal()->setText(job.district_cn + "|" + job.education_cn + "|" + job.experience_cn);
    cell->lab_date()->setText(job.refreshtime);
    // Set in both cases, because a reused cell still shows the star of its former row.
    cell->lab_favorites()->setImage(isFavorite(job.ID) ? gfx::Image::named("favorites_Yes")
                                                       : gfx::Image::named(OtherJobViewCell::kPlainStar));
    ui::Button* star = nullptr;
    // A reused cell may already carry its button, and adding another would stack them. The cell
    // itself is made of labels and an image view, so a button found here is the one added below.
    for (const auto& v : cell->contentView().subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v.get())) star = b;
    if (!star) {
        const ui::Rect f = cell->lab_favorites()->frame();
        // The touch area reaches 10 pt past the star to the right and below: 285 to 315 across and
        // 8 to 38 down.
        auto button = ui::makeButton(ui::Rect(f.x(), f.y(), f.width() + 10, f.height() + 10), "");
        button->addTarget(ui::ControlEvent::TouchUpInside,
                          std::static_pointer_cast<PositionsView>(shared_from_this()),
                          &PositionsView::tapClick);
        cell->contentView().addSubview(button);
        star = button.get();
    }
    // Set for reused buttons too: one that moves from row 2 to row 9 must go from 7002 to 7009, or
    // its tap would keep the wrong job.
    star->setTag(kStarTag + indexPath.row);
    return cell;
}

std::optional<double> PositionsView::heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    (void)table;
    (void)indexPath;
    return kRowHeight;
}

void PositionsView::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    (void)table;
    if (indexPath.row < 0 || size_t(indexPath.row) >= list_.rows().size()) return;
    if (didSelected_) didSelected_(list_.rows()[size_t(indexPath.row)]);
}

void PositionsView::tapClick(ui::Control& star) {
    const int row = star.tag() - kStarTag;
    if (row < 0 || size_t(row) >= list_.rows().size() || collecting_) return;
    auto user = InitData::getUser();
    if (!user) return;
    if (user->utype == 1) return InitData::netAlert("该种用户不能收藏职位");
    // The id is taken now and carried to the reply, since the row number may stand for another job
    // once the list has been reloaded.
    const int jid = list_.rows()[size_t(row)].ID;
    collecting_ = true;
    // The overlay comes down also when the list goes meanwhile (another tab was chosen).
    loads_.start(
        this, frame::Overlay::Shown,
        [member = *user, jid] { return ITF_Apply().collectJobByUser(member, jid); },
        [jid](PositionsView& s, int entry) {
            // Cleared whatever the result, or every later tap on a star would be dropped by the
            // check above.
            s.collecting_ = false;
            if (entry > 0) {
                s.collected_.push_back(jid);
                s.table_->reloadData();
            }
        });
}
