/*
 * Shows the company's jobs in a paged table, unfolds an action row under one job at a time and
 * carries out the tapped action. Table and list are built at each showing and dropped when the
 * screen is left, so coming back loads the jobs afresh. The shared state is open_, the index of
 * the job whose actions show at table row open_ + 1; row count, heights, cells and taps are all
 * worked out from it. It must therefore be changed before the table is told of a row added or
 * removed.
 */
#include "employer/ManageViewController.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/Queue.h"
#include "core/InitData.h"
#include "employer/CompanyScreenEntries.h"
#include "employer/PublishViewController.h"
#include "frame/CustomNavigationController.h"
#include "frame/ScreenEntries.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Company.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Make.h"

namespace {

// The standard alert with the message as it is, also without one.
void alertAsIs(const std::string& message) {
    if (!message.empty()) {
        InitData::netAlert(message);
        return;
    }
    InitData::standardAlert({"提示", "", "确定"});
}

}  // namespace

ManageViewController::ManageViewController() = default;
ManageViewController::~ManageViewController() = default;

void ManageViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}

void ManageViewController::viewCanBeSee() {
    drawView();
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("职位管理");
    // Made anew at each showing, because viewCannotBeSee clears the bar's right side.
    publishBut_ =
        ui::makeButton(ui::Rect(0, 0, 40, 40), "发布", {gfx::Font::system(14), gfx::Color::white()});
    publishBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &ManageViewController::save);
    stack->setRightBtn({publishBut_});
}

void ManageViewController::viewCannotBeSee() {
    dropTable();
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

const std::vector<T_AddJob>& ManageViewController::jobs() const {
    // A lasting empty list, so that a reference can be returned while there is no list_.
    static const std::vector<T_AddJob> none;
    return list_ ? list_->rows() : none;
}

void ManageViewController::drawView() {
    // Clears an earlier table first, so that a second showing never leaves two on the screen.
    dropTable();
    // Copied into the page loader: all pages of this list are asked for the same member, and a
    // changed login counts from the next drawView.
    const T_User member = InitData::getUser().value_or(T_User{});
    // A new list with the table: whatever the old one still awaited (a page, the delayed next page)
    // goes with it.
    list_ = std::make_unique<frame::PagedList<T_AddJob>>(
        kPageSize, frame::PageStart::RowOffset,
        [member](frame::PageQuery q) { return ITF_Company().jobListByUser(member, q.start, q.size); });
    list_->setNextPageDelay(2);
    list_->setEmptyView(nullptr);  // the picture is this screen's: only over a list that is empty
    list_->setOnChange([this] { listChanged(); });

    table_ = ui::make<ui::TableView>(ui::Rect(0, 0, InitData::Width(), InitData::Height()));
    table_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    table_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table_->setDataSource(ui::shared(this));
    table_->setDelegate(ui::shared(this));
    head_ = KSDefaultHeadRefreshView::make(ui::weak(this));
    foot_ = KSDefaultFootRefreshView::make(ui::weak(this));
    table_->setHeader(head_);
    table_->setFooter(foot_);
    list_->attach(table_, head_, foot_);
    view()->addSubview(table_);
    // This comes last because refreshViewDidLoading needs list_ and compares the view it is given
    // with head_.
    head_->setState(KSRefreshView::Loading);  // the first page loads at once
}

void ManageViewController::dropTable() {
    // The open row and the list go before the table, so jobs() is already empty and listChanged
    // returns early if either is still called. With no table left the method ends early, so it may
    // be called repeatedly.
    open_ = kNoneOpen;
    list_.reset();
    if (picture_) picture_->removeFromSuperview();
    picture_ = nullptr;
    if (!table_) return;
    table_->removeFromSuperview();
    // The table may be in the middle of telling one of its cells' taps: it goes on the next turn.
    base::releaseOnNextTurn(std::move(table_), std::move(head_), std::move(foot_));
}

void ManageViewController::refreshViewDidLoading(KSRefreshView& view) {
    if (!list_) return;
    if (&view == head_.get()) {
        // open_ is an index into the rows about to be replaced, and after the reload it could
        // point at another job.
        closeActionRow(false);
        list_->reload();
    } else if (&view == foot_.get()) {
        list_->loadNextPage();
    }
}

void ManageViewController::listChanged() {
    if (!list_ || !table_) return;
    const frame::ListState state = list_->state();
    // Shown without rows counts as empty too, as when the last listed job has been deleted.
    const bool empty =
        state == frame::ListState::Empty || (state == frame::ListState::Shown && list_->rows().empty());
    if (empty && !picture_) {
        picture_ = frame::noDataView();
        picture_->setUserInteractionEnabled(false);  // a pull on the table still reloads
        view()->insertSubviewAbove(picture_, table_.get());
    } else if (!empty && picture_ && state == frame::ListState::Shown) {
        picture_->removeFromSuperview();
        picture_ = nullptr;
    }
}

int ManageViewController::numberOfRows(ui::TableView&, int) {
    // Ten jobs with one of them open make eleven rows.
    return static_cast<int>(jobs().size()) + (open_ != kNoneOpen ? 1 : 0);
}

std::optional<double> ManageViewController::heightForRow(ui::TableView&, const ui::IndexPath& at) {
    if (open_ != kNoneOpen && at.row == open_ + 1) return ManageTableViewCell::kActionHeight;
    return ManageTableViewCell::kJobHeight;
}

ui::TableViewCellPtr ManageViewController::cellForRow(ui::TableView&, const ui::IndexPath& at) {
    // A new cell is made for each request, so a job row never carries leftovers of an action row.
    auto cell = ui::make<ManageTableViewCell>();
    if (open_ != kNoneOpen && at.row == open_ + 1) {
        cell->subMenu();
        cell->setDelegate(ui::weak(this));
        return cell;
    }
    // With open_ at 2, row 2 is job 2, row 3 the action row and row 4 job 3.
    const int index = open_ != kNoneOpen && at.row > open_ ? at.row - 1 : at.row;
    const auto& held = jobs();
    // A row beyond the held jobs gets a blank cell.
    if (index < 0 || static_cast<size_t>(index) >= held.size()) return cell;
    const T_AddJob& job = held[static_cast<size_t>(index)];
    cell->setTitle(job.jobs_name);
    cell->setMessage(job.nature_cn + "|" + job.district_cn + "|浏览" + std::to_string(job.click) + "次");
    cell->setTime(job.addtime);
    cell->setNum(job.countresume);
    return cell;
}

void ManageViewController::closeActionRow(bool animated) {
    if (open_ == kNoneOpen) return;
    const int row = open_ + 1;
    // Cleared before the table is told, since numberOfRows must already be one less when the table
    // counts its rows for the deletion.
    open_ = kNoneOpen;
    if (!table_) return;
    if (animated)
        table_->deleteRows({ui::IndexPath{0, row}}, ui::TableViewRowAnimation::Bottom);
    else
        table_->reloadData();
}

void ManageViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& at) {
    table.deselectRow(at, false);
    int r = at.row;
    const int s = open_;
    // With job 2 open its actions are at row 3. A tap on row 5 closes them, r becomes 4, and job 4
    // opens with its actions inserted at row 5.
    if (s != kNoneOpen) {
        if (r == s + 1) return;  // the action row itself
        closeActionRow(true);
        if (r == s) return;  // a second tap on the job closes its actions
        if (r > s) --r;      // the job moved up into the closed row's place
    }
    if (r < 0 || static_cast<size_t>(r) >= jobs().size()) return;
    // Set before the insertion, so that numberOfRows already includes the new row.
    open_ = r;
    table.insertRows({ui::IndexPath{0, r + 1}}, ui::TableViewRowAnimation::Bottom);
}

// Returns a copy, because a push can drop the list while the caller still needs the job, as for
// the title of the applications screen.
std::optional<T_AddJob> ManageViewController::openJob() const {
    if (open_ == kNoneOpen || open_ < 0 || static_cast<size_t>(open_) >= jobs().size()) return std::nullopt;
    return jobs()[static_cast<size_t>(open_)];
}

void ManageViewController::managetableViewCellSelected(int action) {
    const std::optional<T_AddJob> job = openJob();
    auto stack = myNavigationController();
    if (!job || !stack) return;
    // The detail page is given no id below, so the job's id is left in InitData before any action
    // starts.
    InitData::setPid(job->ID);
    auto keep = ui::shared(this);  // the pushes below let the table go
    const T_User member = InitData::getUser().value_or(T_User{});
    switch (action) {
        case View:
            if (auto page = ui::ClassRegistry::make("JobDetailViewController"))
                stack->pushAndDisplayViewController(page);
            return;
        case Refresh:
            // Only the answer's message is shown; the list is not reloaded, so the row keeps its
            // present facts.
            frame::load(
                this, [member, jid = job->ID] { return ITF_Company().refreshJobByUser(member, jid); },
                [](ManageViewController&, const std::optional<std::string>& message) {
                    alertAsIs(message.value_or(std::string()));
                });
            return;
        case Edit: {
            // The screen is made by its registered name and reached through an interface, so its
            // class is not needed here. An unregistered name opens nothing, and the id is set
            // before the push because the form requires it by then.
            auto form = ui::ClassRegistry::make("EditJobViewController");
            if (!form) return;
            if (auto* entry = dynamic_cast<JobEditEntry*>(form.get())) entry->setJid(job->ID);
            stack->pushAndDisplayViewController(form);
            return;
        }
        case Applications: {
            auto list = ui::ClassRegistry::make("ColloctionViewController");
            if (!list) return;
            if (auto* entry = dynamic_cast<frame::RecordListEntry*>(list.get())) entry->setType(4, 0);
            stack->pushAndDisplayViewController(list);
            list->setTitle("应聘:" + job->jobs_name);
            return;
        }
        case Delete:
            // The id is captured and not the row's index, as the rows may have changed when the
            // answer comes. If the deletion is not confirmed, the row stays.
            frame::load(
                this, [member, jid = job->ID] { return ITF_Company().deleteJobsBy(member, jid); },
                [jid = job->ID](ManageViewController& s, bool done) {
                    if (done) s.jobDeleted(jid);
                });
            return;
        default:
            return;
    }
}

void ManageViewController::jobDeleted(int jid) {
    // The list may have been reloaded or dropped meanwhile: the job goes only if it is still listed.
    if (!list_ || jid == 0) return;
    const auto& held = list_->rows();
    if (std::none_of(held.begin(), held.end(), [jid](const T_AddJob& j) { return j.ID == jid; })) return;
    // The rows below the deleted job move up, so an index kept here would name the wrong job. This
    // also closes the actions of another job opened while waiting.
    open_ = kNoneOpen;
    list_->edit([jid](std::vector<T_AddJob>& rows) {
        rows.erase(std::remove_if(rows.begin(), rows.end(), [jid](const T_AddJob& j) { return j.ID == jid; }),
                   rows.end());
    });
}

// Saves nothing itself: it sends no job, and a positive answer is the mode in which the publishing
// form then opens.
void ManageViewController::save() {
    const T_User member = InitData::getUser().value_or(T_User{});
    frame::load(
        this, [member] { return ITF_Company().companyAddJobsByUser(member, std::nullopt); },
        [](ManageViewController& s, int mode) {
            if (mode <= 0) return;  // a refusal has alerted
            auto* stack = dynamic_cast<CustomNavigationController*>(s.myNavigationController().get());
            // The answer arrives later, when the user may have moved on. It also means that after
            // two quick taps the second answer finds the form on top and opens no other.
            if (!stack || stack->topViewController() != &s) return;  // only over the list
            auto form = ui::make<PublishViewController>();
            form->setMode(mode);
            stack->pushAndDisplayViewController(form);
        });
}
