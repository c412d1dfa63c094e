/*
 * Shows the member's site messages in a paged table, with a picture when there are none and a
 * button that deletes the loaded ones. list_ holds the rows and the load state: the head and foot
 * views lead to its page requests, and its change callback runs listChanged, which puts up or
 * removes the picture. The table is built on the first showing, and list_ has to be attached to it
 * before the first refresh starts. A tapped row opens the detail screen; coming back reloads, so a
 * message deleted there drops out.
 */
#include "account/MessageViewController.h"

#include <algorithm>

#include "account/MessageDetailViewController.h"
#include "account/MessageTableViewCell.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/T_Interface.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Make.h"

MessageViewController::MessageViewController() : list_(kPageSize, frame::PageStart::RowOffset, nullptr) {
    list_.setNextPageDelay(2);
    list_.setEmptyView(nullptr);  // the picture is this screen's
}

void MessageViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    // Set before drawView starts the first load, so that load's changes are heard too. A plain
    // this will do, as the list keeping the callback is the screen's own member.
    list_.setOnChange([this] { listChanged(); });
}

void MessageViewController::viewCanBeSee() {
    if (!mainTableView_) {
        // drawView starts the first refresh itself, so only later showings need the other branch.
        drawView();
    } else {
        head_->beginRefreshing();  // back on top: the list again from the start
    }
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("消息提醒");
    auto clean = ui::makeButton(ui::Rect(0, 0, 40, 40), "清空", {gfx::Font::system(14), gfx::Color::white()});
    clean->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                     &MessageViewController::cleanButClick);
    stack->setRightBtn({clean});
}

void MessageViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void MessageViewController::drawView() {
    mainTableView_ = ui::make<ui::TableView>(ui::Rect(0, 0, InitData::Width(), InitData::Height()));
    mainTableView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    mainTableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    mainTableView_->setSeparatorInset({});
    mainTableView_->setDataSource(ui::shared(this));
    mainTableView_->setDelegate(ui::shared(this));
    view()->addSubview(mainTableView_);
    // The screen holds both refresh views, so they get a weak reference back; a strong one would
    // form a cycle that keeps them all alive.
    head_ = KSDefaultHeadRefreshView::make(ui::weak(this));
    foot_ = KSDefaultFootRefreshView::make(ui::weak(this));
    mainTableView_->setHeader(head_);
    mainTableView_->setFooter(foot_);
    list_.attach(mainTableView_, head_, foot_);
    // Comes last because the refresh leads to refreshViewDidLoading, which compares against head_
    // and loads through list_.
    head_->beginRefreshing();
}

void MessageViewController::refreshViewDidLoading(KSRefreshView& view) {
    if (&view == head_.get()) {
        // Read anew at each reload, so a change of member takes effect with the next refresh from
        // the top.
        const T_User member = InitData::getUser().value_or(T_User{});
        // The closing 0 makes this a page request; the same call with a message id deletes that
        // message.
        list_.reload([member](frame::PageQuery q) {
            return T_Interface().pmsByUsername(member.username, member.userpwd, q.start, q.size, 0);
        });
    } else if (&view == foot_.get()) {
        // Takes no query of its own: further pages go on with the one given to reload, and so with
        // the same member.
        list_.loadNextPage();
    }
}

void MessageViewController::listChanged() {
    const frame::ListState state = list_.state();
    // The picture says the service has none; a load that failed says so itself (the list's notice).
    const bool none =
        list_.rows().empty() && (state == frame::ListState::Empty || state == frame::ListState::Shown);
    // While an empty list is loading neither branch runs, so a picture already up stays until rows
    // come, and a second one is never added.
    if (none && !picture_ && mainTableView_) {
        // On a screen 350 wide the picture is 150 wide and about 172 high, with 100 free on either
        // side.
        const double width = InitData::Width() * 3 / 7;
        const double height = width * 70 / 61;
        picture_ = ui::makeImageView(
            ui::Rect(InitData::Width() * 2 / 7, (InitData::Height() - height) / 2, width, height),
            gfx::Image::named("noMessage.png"));
        picture_->setUserInteractionEnabled(false);  // a pull on the list still reloads
        view()->insertSubviewAbove(picture_, mainTableView_.get());
    } else if (!list_.rows().empty() && picture_) {
        picture_->removeFromSuperview();
        picture_ = nullptr;
    }
}

int MessageViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(list_.rows().size());
}

std::optional<double> MessageViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return kCellHeight;
}

ui::TableViewCellPtr MessageViewController::cellForRow(ui::TableView& table, const ui::IndexPath& at) {
    auto cell = ui::dequeue<MessageTableViewCell>(table, "message");
    const auto& rows = list_.rows();
    // A row outside the list gets its cell back unfilled instead of reading past the end of the
    // vector.
    if (at.row < 0 || static_cast<size_t>(at.row) >= rows.size()) return cell;
    const T_Pms& pms = rows[static_cast<size_t>(at.row)];
    cell->setTitle("系统消息");
    cell->setMessage(pms.message);
    cell->setTime(pms.dateline);
    return cell;
}

void MessageViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& at) {
    const auto& rows = list_.rows();
    if (at.row < 0 || static_cast<size_t>(at.row) >= rows.size()) return;
    // Copied out first: the rows belong to the list, and a reload may replace them.
    const int pmid = rows[static_cast<size_t>(at.row)].pmid;
    table.deselectRow(at, true);
    auto stack = myNavigationController();
    if (!stack) return;
    auto detail = ui::make<MessageDetailViewController>();
    stack->pushAndDisplayViewController(detail);
    // This starts the request at once, so it follows the push, when the screen already has its
    // place on the stack.
    detail->setMessageId(pmid);
}

void MessageViewController::cleanButClick() {
    std::vector<int> pmids;
    // Only the rows loaded so far are taken. The ids are copied, so the requests don't depend on
    // the list while it may change.
    for (const T_Pms& pms : list_.rows()) pmids.push_back(pms.pmid);
    if (pmids.empty()) {
        listChanged();
        return;
    }
    const T_User member = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [member, pmids] {
            std::vector<int> deleted;
            // One request per message, from the last row up. A failure doesn't stop the rest: with
            // ids 9, 8, 7 and 8 failing, deleted is 7, 9 and row 8 stays in the list.
            for (auto it = pmids.rbegin(); it != pmids.rend(); ++it) {
                if (T_Interface().pmsByUsername(member.username, member.userpwd, 0, 0, *it))
                    deleted.push_back(*it);
            }
            return deleted;
        },
        [](MessageViewController& s, const std::vector<int>& deleted) { s.removeDeleted(deleted); });
}

// Matches by id and not by position, as the list may have been reloaded while the requests ran; an
// id no longer in it is passed over.
void MessageViewController::removeDeleted(const std::vector<int>& deleted) {
    list_.edit([&](std::vector<T_Pms>& rows) {
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const T_Pms& p) {
                                      return std::find(deleted.begin(), deleted.end(), p.pmid) !=
                                             deleted.end();
                                  }),
                   rows.end());
    });
}
