/*
 * Shows one of eight paged lists, chosen by a type from 0 to 7, through a single table. The type
 * decides the title, the request, how a cell is filled and which page a tap opens. Records of four
 * kinds share one variant, so the list can hold any of them. The first showing builds the table
 * and starts the head refresh, which gives the list its page source; the foot then asks for more
 * from that source. The list reports its changes to listChanged, which puts up or removes the
 * picture for an empty result.
 */
#include "account/ColloctionViewController.h"

#include "base/OwnedTimer.h"
#include "core/Changes.h"
#include "core/InitData.h"
#include "frame/CollectionTableViewCell.h"
#include "net/ITF_Company.h"
#include "net/T_Interface.h"
#include "ui/ClassRegistry.h"
#include "ui/Make.h"

namespace {

// Turns a reply of one record kind into rows of the common variant. A missing reply stays nullopt
// and does not become an empty page, because a failed load and a list without entries are shown
// differently. The page is taken by value, so its records can be moved out.
template <class T>
frame::PagedList<ColloctionViewController::Record>::Page records(std::optional<std::vector<T>> page) {
    if (!page) return std::nullopt;
    std::vector<ColloctionViewController::Record> rows;
    rows.reserve(page->size());
    for (auto& r : *page) rows.emplace_back(std::move(r));
    return rows;
}

// "name (sex age education experience)": the resume rows of a company's lists.
std::string personLine(const T_ApplyJob& r) {
    // The unit is appended to birthdate as it stands: "28" shows as "28岁".
    return r.fullname + " (" + r.sex_cn + " " + r.birthdate + "岁 " + r.education_cn + " " + r.experience_cn +
           ")";
}

}  // namespace

// The list starts without a source because the type is not known yet; the first head refresh
// supplies it.
ColloctionViewController::ColloctionViewController()
    : list_(kPageSize, frame::PageStart::RowOffset, nullptr) {
    list_.setNextPageDelay(2);
    list_.setEmptyView(nullptr);  // the picture is this screen's
}

std::string ColloctionViewController::titleOf(int type) {
    static const char* const titles[] = {"申请的职位", "谁关注我",     "面试邀请",       "我的收藏",
                                         "应聘简历",   "已下载的简历", "发起的面试邀请", "收藏的简历"};
    // The range is tested before the table is read. The empty string for any other type also
    // serves as the sign that no list exists, which the refresh and listChanged rely on.
    return type >= 0 && type <= 7 ? titles[type] : "";
}

void ColloctionViewController::setType(int type, int pid) {
    // Belongs before the first showing. The request copies both values at a head refresh, while
    // the cells and taps read type_ directly, so a change with rows on screen would treat old
    // records by the new type's rules.
    type_ = type;
    pid_ = pid;
}

void ColloctionViewController::setTitle(const std::string& title) {
    if (auto stack = myNavigationController()) stack->setBarTitle(title);
}

void ColloctionViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    list_.setOnChange([this] { listChanged(); });
    // The received applications show each one's remark.
    remarked_ = base::NotificationCenter::defaultCenter().add(
        changes::kApplicationRemarked, nullptr,
        base::whileAlive(ui::shared(this), [](ColloctionViewController& s, const base::Notification&) {
            // Only marks the list; the reload waits until the screen is seen again. Other types
            // show no received applications and are left alone.
            if (s.type_ == 4) s.stale_ = true;
        }));
}

void ColloctionViewController::viewCanBeSee() {
    // Without a table this is the first showing, and drawView starts the load itself; the else
    // keeps a second one from starting beside it.
    if (!mainTableView_) {
        drawView();
    } else if (stale_) {
        stale_ = false;
        list_.reload();  // the first page again, the rows shown until it comes
    }
    const std::string title = titleOf(type_);
    // A type without a title leaves the bar as it stands.
    if (auto stack = myNavigationController(); stack && !title.empty()) stack->setBarTitle(title);
}

void ColloctionViewController::drawView() {
    mainTableView_ = ui::make<ui::TableView>(ui::Rect(0, 0, InitData::Width(), InitData::Height()));
    mainTableView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    mainTableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    mainTableView_->setDataSource(ui::shared(this));
    mainTableView_->setDelegate(ui::shared(this));
    view()->addSubview(mainTableView_);
    head_ = KSDefaultHeadRefreshView::make(ui::weak(this));
    foot_ = KSDefaultFootRefreshView::make(ui::weak(this));
    mainTableView_->setHeader(head_);
    mainTableView_->setFooter(foot_);
    // The list must know the table and both refresh views before the refresh starts, and head_
    // must be set, since the refresh callback recognises its view by address.
    list_.attach(mainTableView_, head_, foot_);
    head_->beginRefreshing();  // the first load is a reload
}

void ColloctionViewController::refreshViewDidLoading(KSRefreshView& view) {
    if (&view == head_.get()) {
        if (titleOf(type_).empty()) {
            // No list of that type: nothing to ask for.
            head_->endRefreshing();
            // No load takes place here, so the list has no change to report; the call puts up the
            // picture directly.
            listChanged();
            return;
        }
        const T_User member = InitData::getUser().value_or(T_User{});
        // The source copies all it needs, so pages fetched from the foot use the same type and
        // member as the first page, until the next head refresh makes a new source.
        list_.reload([type = type_, pid = pid_, job = InitData::getPid(), member](frame::PageQuery q) {
            switch (type) {
                case 0:
                    return records(T_Interface().resumeApplyJobsByUsername(member.username, member.userpwd,
                                                                           pid, q.start, q.size));
                case 1:
                    return records(T_Interface().resumeAttentionMeByUsername(member.username, member.userpwd,
                                                                             pid, q.start, q.size));
                case 2:
                    return records(T_Interface().resumeInterviewByUsername(member.username, member.userpwd,
                                                                           pid, q.start, q.size));
                case 3:
                    return records(T_Interface().resumeFavoritesByUsername(member.username, member.userpwd,
                                                                           q.start, q.size));
                case 4:
                    // This list goes by InitData::getPid(), read at the head refresh, and not by
                    // the pid given to setType.
                    return records(ITF_Company().jobsApplyByUser(member, job, q.start, q.size));
                case 5:
                    return records(ITF_Company().downResumeByUser(member, q.start, q.size));
                case 6:
                    return records(ITF_Company().interviewByUser(member, q.start, q.size));
                case 7:
                    return records(ITF_Company().favoritesByUser(member, q.start, q.size));
                default:
                    // An empty optional, the same as a failed page. It is written out because
                    // every branch of the lambda must return one type.
                    return frame::PagedList<Record>::Page{};
            }
        });
    } else if (&view == foot_.get()) {
        list_.loadNextPage();
    }
}

void ColloctionViewController::listChanged() {
    const frame::ListState state = list_.state();
    // The picture says the service has none; a load that failed says so itself (the list's notice).
    const bool nothing = titleOf(type_).empty() || state == frame::ListState::Empty;
    // Not the opposite of nothing: in the remaining states both are false and the picture stays as
    // it is. When an empty list is pulled again, for example, the picture remains until rows
    // arrive.
    const bool rows = state == frame::ListState::Shown;
    // The table is needed as the view to insert above, and the test of picture_ keeps repeated
    // reports from stacking pictures.
    if (nothing && !picture_ && mainTableView_) {
        picture_ = frame::noDataView();
        picture_->setUserInteractionEnabled(false);  // a pull on the list still reloads
        view()->insertSubviewAbove(picture_, mainTableView_.get());
    } else if (rows && picture_) {
        picture_->removeFromSuperview();
        picture_ = nullptr;
    }
}

int ColloctionViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(list_.rows().size());
}

std::optional<double> ColloctionViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return kCellHeight;
}

ui::TableViewCellPtr ColloctionViewController::cellForRow(ui::TableView&, const ui::IndexPath& at) {
    // A new cell per row: its labels are made by its setters, once.
    auto cell = ui::make<CollectionTableViewCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const auto& rows = list_.rows();
    // A row outside the current list gets a blank cell instead of a read past the end.
    if (at.row >= 0 && static_cast<size_t>(at.row) < rows.size())
        fill(*cell, type_, rows[static_cast<size_t>(at.row)]);
    return cell;
}

void ColloctionViewController::fill(CollectionTableViewCell& cell, int type, const Record& record) {
    // The record kind alone does not settle the layout: T_ApplyJob serves types 0 and 4 to 7, so
    // the type is asked as well. The other three kinds have one layout each.
    if (const auto* r = std::get_if<T_ApplyJob>(&record)) {
        if (type == 0) {
            cell.setTitle(r->jobs_name);
            cell.setMessage(r->companyname);
            cell.setTime(r->apply_addtime);
            cell.setValue(r->replay_status);
            cell.setStyle(1);
            return;
        }
        cell.setTitle(personLine(*r));
        // Types 4 and 6 put the reply status in the time's place and the date in the value's
        // place, the reverse of type 0. Types 5 and 7 set no value.
        switch (type) {
            case 4:
                cell.setMessage("应聘: " + r->intention_jobs);
                cell.setTime(r->replay_status);
                cell.setValue(r->apply_addtime);
                cell.setTimeColorType(r->is_reply != 0 ? 1 : 2);
                cell.setValueColorType(0);
                break;
            case 6:
                cell.setMessage("面试职位:" + r->intention_jobs);
                cell.setTime(r->replay_status);
                cell.setValue(r->apply_addtime);
                cell.setValueColorType(r->is_reply != 0 ? 0 : 1);
                cell.setStyle(1);
                break;
            default:  // 5 and 7
                cell.setMessage(r->intention_jobs);
                cell.setTime(r->down_addtime);
                break;
        }
    } else if (const auto* careMe = std::get_if<T_CareMe>(&record)) {
        cell.setTitle(careMe->companyname);
        cell.setMessage(careMe->trade_cn + " | " + careMe->district_cn);
        cell.setTime(careMe->addtime);
        cell.setValue(careMe->is_down);
    } else if (const auto* interview = std::get_if<T_Interview>(&record)) {
        cell.setTitle(interview->jobs_name);
        cell.setMessage(interview->company_name);
        cell.setTime(interview->interview_addtime);
    } else if (const auto* collection = std::get_if<T_Collection>(&record)) {
        cell.setTitle(collection->jobs_name);
        cell.setMessage(collection->company_name);
        cell.setTime(collection->addtime);
        cell.setValue(collection->wage_cn);
    }
}

void ColloctionViewController::didSelectRow(ui::TableView&, const ui::IndexPath& at) {
    const auto& rows = list_.rows();
    if (at.row < 0 || static_cast<size_t>(at.row) >= rows.size()) return;
    // A copy, because a reference into the list would dangle if the rows were replaced while a
    // page is being pushed.
    const Record record = rows[static_cast<size_t>(at.row)];
    auto stack = myNavigationController();
    if (!stack) return;
    // Keeps this screen alive until the push and the calls after it are done.
    auto keep = ui::shared(this);
    if (type_ == 1) {
        const auto* r = std::get_if<T_CareMe>(&record);
        auto page = ui::ClassRegistry::make("JobDetailViewController");
        // Checked before anything is pushed, so a record of another kind or an unregistered page
        // leaves the screen as it is.
        if (!r || !page) return;
        // The registry returns a general controller; the cast finds out whether it takes a
        // company. If not, the page is still pushed, without the ids.
        if (auto* entry = dynamic_cast<frame::CompanyPageEntry*>(page.get())) {
            entry->setJid(1);
            entry->setCompanyId(r->companyid);
        }
        stack->pushAndDisplayViewController(page);
        return;
    }
    if (type_ >= 4 && type_ <= 7) {
        const auto* r = std::get_if<T_ApplyJob>(&record);
        auto preview = ui::ClassRegistry::make("Preview2ViewController");
        if (!r || !preview) return;
        auto* entry = dynamic_cast<frame::ResumePreviewEntry*>(preview.get());
        // The job id is given before the push and only when positive; the name and the resume id
        // follow after it. The entry pointer stays valid there because preview still owns the
        // page.
        if (entry && r->jobs_id > 0) entry->setJid(r->jobs_id);
        stack->pushAndDisplayViewController(preview);
        if (!entry) return;
        if (!r->fullname.empty()) entry->setTitle(r->fullname);
        entry->setPid(r->resume_id);
        return;
    }
    // Types 0, 2 and 3 get here. The variant holds one kind at a time, so at most one of the three
    // tests sets the id.
    int jid = 0;
    if (const auto* r = std::get_if<T_ApplyJob>(&record)) jid = r->jobs_id;
    if (const auto* r = std::get_if<T_Interview>(&record)) jid = r->jobs_id;
    if (const auto* r = std::get_if<T_Collection>(&record)) jid = r->jobs_id;
    stack->setBarTitle("职位详情");
    auto page = ui::ClassRegistry::make("DetailJobViewController");
    if (!page) return;
    if (auto* entry = dynamic_cast<frame::JobPageEntry*>(page.get())) entry->initWithJid(jid);
    stack->pushAndDisplayViewController(page);
}
