/*
 * Lists the jobs of one company and pages through them by drags. The first appearance runs
 * firstLoad, which fills dataSource_ and then builds the count line and the table; from there a
 * drag past the end goes through paging_ to loadDataBegin, which appends a page. The current id in
 * InitData is shared with other screens: firstLoad keeps it in JID_, and opening a row overwrites
 * it.
 */
#include "browse/OtherJobViewController.h"

#include <cstdio>

#include "browse/JobDetailViewController.h"
#include "browse/OtherJobViewCell.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Company.h"
#include "ui/Label.h"
#include "ui/Make.h"

void OtherJobViewController::setCompanyID(int companyID) {
    companyID_ = companyID;
}

void OtherJobViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}

void OtherJobViewController::viewCanBeSee() {
    if (!loaded_) {
        firstLoad();
        return;
    }
    // Opening a row left that job's id in InitData. The id this list began with goes back, because
    // loadDataBegin reads it from there for the next page.
    InitData::setPid(JID_);
}

void OtherJobViewController::firstLoad() {
    // Appearing again, or a tap on the notice, starts no second request while one is running.
    if (firstLoading_ || loaded_) return;
    firstLoading_ = true;
    JID_ = InitData::getPid();
    frame::load(
        this,
        [id = companyID_, jid = JID_] { return ITF_Company().companyJobListByID(id, jid, 0, kPageSize); },
        [](OtherJobViewController& s, Page page) {
            s.firstLoading_ = false;
            // No reply or refused: the page says so, and the next appearance or a tap on that asks again.
            if (!page) {
                s.failed_.show(*s.view(), frame::LoadFailedNotice::centredIn(s.view()->bounds()));
                return;
            }
            s.loaded_ = true;
            s.failed_.hide();
            s.dataSource_ = std::move(*page);
            // A page of fewer than 8 rows is the last. With exactly 8 jobs the end is not yet
            // known, so one more drag is let through and its empty page closes the paging.
            s.paging_.setNoMore(s.dataSource_.size() != size_t(kPageSize));
            // Runs once, as loaded_ stops firstLoad from here on; a second run would put another
            // label and table over the first.
            s.drawView();
        });
}

void OtherJobViewController::drawView() {
    const double width = InitData::Width();
    // The total comes in the demo field of the first job, not from the rows held: with 8 rows
    // loaded and demo at 20, the line says 20.
    const int total = dataSource_.empty() ? 0 : int(dataSource_.front().demo);
    // The nine Chinese characters take 27 bytes in UTF-8 and an int at most 11, so 39 of the 64
    // are used with the terminator.
    char text[64];
    std::snprintf(text, sizeof text, "共有%d个职位正在招聘", total);
    countLabel_ = ui::makeLabel(ui::Rect(20, 0, width - 40, 30), text,
                                {gfx::Font::system(14), gfx::Color::rgb(56, 118, 173)},
                                {.background = gfx::Color::white()});
    view()->addSubview(countLabel_);
    view()->addSubview(
        ui::makeBox(ui::Rect(0, 30, width, 1), {.background = gfx::Color::rgb(201, 201, 201)}));
    mainTableView_ = ui::make<ui::TableView>(ui::Rect(0, 31, width, InitData::AllHeight() - 31));
    mainTableView_->setDataSource(ui::weak(this));
    mainTableView_->setDelegate(ui::weak(this));
    view()->addSubview(mainTableView_);
    paging_.attach(mainTableView_);
}

int OtherJobViewController::numberOfRows(ui::TableView&, int) {
    return int(dataSource_.size());
}

ui::TableViewCellPtr OtherJobViewController::cellForRow(ui::TableView& table,
                                                        const ui::IndexPath& indexPath) {
    auto cell = ui::dequeue<OtherJobViewCell>(table, OtherJobViewCell::kReuseIdentifier);
    if (indexPath.row < 0 || size_t(indexPath.row) >= dataSource_.size()) return cell;
    const T_AddJob& job = dataSource_[size_t(indexPath.row)];
    cell->lab_companyLable()->setText(job.companyname);
    cell->lab_jobName()->setText(job.jobs_name);
    cell->lab_date()->setText(job.refreshtime);
    cell->lab_eduAndLocal()->setText(job.district_cn + "|" + job.education_cn + "|" + job.experience_cn);
    return cell;
}

std::optional<double> OtherJobViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

void OtherJobViewController::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || size_t(indexPath.row) >= dataSource_.size()) return;
    auto stack = myNavigationController();
    if (!stack) return;
    // The shared id changes only once there is a stack to push on, so a tap that opens nothing
    // leaves it alone.
    InitData::setPid(dataSource_[size_t(indexPath.row)].ID);
    stack->pushAndDisplayViewController(ui::make<JobDetailViewController>());
}

void OtherJobViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    if (paging_.dragEnded(scrollView)) loadDataBegin();
}

// Every page before this one was whole, so the rows held make whole pages: their number is the index
// of the next page.
void OtherJobViewController::loadDataBegin() {
    if (!paging_.begin()) return;
    // With 16 rows held the index is 16 / 8 = 2, the third page.
    frame::load(
        this, frame::Overlay::None,
        [id = companyID_, jid = InitData::getPid(), page = int(dataSource_.size()) / kPageSize] {
            return ITF_Company().companyJobListByID(id, jid, page, kPageSize);
        },
        [](OtherJobViewController& s, Page page) {
            // A failed page ends nothing: the next drag asks again.
            if (!page) {
                s.paging_.end(false);
                return;
            }
            s.dataSource_.insert(s.dataSource_.end(), page->begin(), page->end());
            s.mainTableView_->reloadData();
            s.paging_.end(page->size() != size_t(kPageSize));
        });
}
