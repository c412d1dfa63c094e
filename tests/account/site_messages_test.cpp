// Site messages: the list's paging and reloads, "清空" and the message screen with its delete.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "account/MessageDetailViewController.h"
#include "account/MessageTableViewCell.h"
#include "account/MessageViewController.h"
#include "base/Json.h"
#include "frame/KSRefreshView.h"
#include "frame/LoadFailedNotice.h"
#include "gfx/Image.h"
#include "support/CentreFixture.h"
#include "support/Drawn.h"
#include "support/StackReading.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace centretest {
namespace {

using base::Json;

// An empty text becomes "消息" plus the id, so a test can name a row by its number. The day is the
// id's last digit behind a fixed "0": id 17 gives "2026-07-07". The date is plain text to these
// tests, so ids 10 and 20 may give "2026-07-00".
Json message(int pmid, const std::string& text = "") {
    return {{"pmid", pmid},
            {"message", text.empty() ? "消息" + std::to_string(pmid) : text},
            {"dateline", "2026-07-0" + std::to_string(pmid % 10)}};
}

// Answers with status 1 and the rows in the order given. No ids give an empty array, which is a
// successful answer without messages and differs from Service::noReply().
Service messages(const std::vector<int>& pmids) {
    Json rows = Json::array();
    for (int id : pmids) rows.push_back(message(id));
    return Service::status(1, rows);
}

// Helpers read the list through its view tree and through the requests the fake service recorded.
// Request helpers take a position from mark(), so a test counts what was sent after that point.
class SiteMessagesTest : public CentreFixture {
  protected:
    std::shared_ptr<MessageViewController> openList() { return open(ui::make<MessageViewController>()); }
    // ---- what the list shows
    static ui::TableView& table(MessageViewController& list) {
        return *testsupport::findIn<ui::TableView>(list.view().get());
    }
    static KSDefaultFootRefreshView& footer(MessageViewController& list) {
        return *testsupport::findIn<KSDefaultFootRefreshView>(list.view().get());
    }
    // The no-message picture, while it shows.
    static const ui::ImageView* noMessagePicture(MessageViewController& list) {
        return testsupport::findImageIn("noMessage.png", list.view().get());
    }
    // The messages listed, in row order.
    static std::vector<std::string> messagesShown(MessageViewController& list) {
        // Asks the controller for the cell of each row instead of reading the labels on screen, so
        // rows scrolled out of sight count too. A cell of another type yields "?", which keeps the
        // row count right and makes the comparison fail with a readable value.
        std::vector<std::string> shown;
        ui::TableView& rows = table(list);
        for (int row = 0; row < rows.numberOfRows(0); ++row) {
            auto cell =
                std::dynamic_pointer_cast<MessageTableViewCell>(list.cellForRow(rows, ui::IndexPath{0, row}));
            shown.push_back(cell ? cell->message()->text() : "?");
        }
        return shown;
    }
    // Turns the list requests sent since the mark into "start/row" texts, so "8/8" asks for eight
    // rows after the first eight. A field left out of the request reads "?".
    std::vector<std::string> pages(size_t from) const {
        std::vector<std::string> found;
        for (const auto& r : sent(from, "pms"))
            if (r.act == "get")
                found.push_back(r.field("start").value_or("?") + "/" + r.field("row").value_or("?"));
        return found;
    }
    // The ids of the delete requests since the mark, in sending order, which is what the clearing
    // test compares.
    std::vector<std::string> deletes(size_t from) const {
        std::vector<std::string> found;
        for (const auto& r : sent(from, "pms"))
            if (r.act == "delete") found.push_back(r.field("pmid").value_or("?"));
        return found;
    }
    // Returns while the footer is loading. The request for the next page goes out as the caller
    // advances time further, so a caller that needs the rows must advance again.
    void pullForMore(MessageViewController& list) {
        ui::TableView& rows = table(list);
        advance(0.5);  // the refresh views come to rest
        // Read down to just above the last row's end, then pull on past it.
        rows.setContentOffset(
            ui::Point(0, std::max(0.0, rows.contentSize().height - rows.frame().height() - 10)));
        pullUp(rows, 200);
        advance(0.5);  // the pull-up view lands in its loading state
    }
    // The pull has to start at the very top, since a drag from further down would first scroll the
    // rows.
    void pullToReload(MessageViewController& list) {
        ui::TableView& rows = table(list);
        advance(0.5);  // the refresh views come to rest
        rows.setContentOffset(rows.minContentOffset());
        pullDown(rows, 200);
        advance(0.5);  // the list springs back and the pull-down view starts its load
    }
};

TEST_F(SiteMessagesTest, PagesOfEightFromTheMessagesHeldAndAReloadOnEveryReturn) {
    // Replies are handed out in order, one for each request: two whole pages of eight, then a page
    // with one message, 17 in all.
    service.sequence(
        "pms", "get",
        {messages({1, 2, 3, 4, 5, 6, 7, 8}), messages({9, 10, 11, 12, 13, 14, 15, 16}), messages({17})});
    const size_t from = mark();
    auto list = openList();
    EXPECT_EQ(testsupport::barTitle(*stack), "消息提醒");
    EXPECT_EQ(rightButton(), "清空");
    EXPECT_FALSE(footer(*list).isLastPage());  // a whole page: another may follow
    pullForMore(*list);
    // The pull has shown the footer but no second request has gone out yet, so the first load is
    // still the one page counted.
    EXPECT_EQ(pages(from).size(), 1u);
    advance(2);
    pullForMore(*list);
    advance(2);
    // The start of a page is the number of messages already held: 0, then 8, then 16.
    EXPECT_EQ(pages(from), (std::vector<std::string>{"0/8", "8/8", "16/8"}));
    EXPECT_EQ(table(*list).numberOfRows(0), 17);
    // One row out of eight asked for is a short page, which ends the list.
    EXPECT_EQ(footer(*list).titleLabel().text(), "已无更新的数据");
    // Every row shows the fixed title, the message and its date, with one label of each after reuse.
    for (int row : {0, 16, 0}) {
        auto cell = std::dynamic_pointer_cast<MessageTableViewCell>(
            list->cellForRow(table(*list), ui::IndexPath{0, row}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->title()->text(), "系统消息");
        EXPECT_EQ(cell->message()->text(), "消息" + std::to_string(row + 1));
        // Row 0 is asked for a second time after row 16. A cell that added its labels again on
        // being filled would hold more than four subviews here.
        EXPECT_EQ(cell->contentView().subviews().size(), 4u);
    }

    // Back from a message: the list from the start.
    service.on("pms", "get", messages({1, 2}));
    service.on("pms", "detail", Service::status(1, message(1)));
    // After two pulls the list stands near its end, so it goes back to the top to have the first
    // row on screen for the tap.
    table(*list).setContentOffset(table(*list).minContentOffset());
    ASSERT_TRUE(tap("消息1"));
    EXPECT_NE(dynamic_cast<MessageDetailViewController*>(top()), nullptr);
    EXPECT_EQ(rightButton(), "删除");
    stack->returnButtonClicked();
    settle();
    // The reload on return asks from 0 although 17 messages were held, and its two rows replace
    // them instead of being added.
    EXPECT_EQ(pages(from).back(), "0/8");
    EXPECT_EQ(table(*list).numberOfRows(0), 2);
    EXPECT_EQ(rightButton(), "清空");
}

// The picture says that the service has no message; a first load that did not come says that it
// failed instead, and one that fails later keeps the messages shown.
TEST_F(SiteMessagesTest, NoMessagesShowThePictureAndAPullDownOrAReturnReloads) {
    // Both first loads leave the list without rows, and picture tells which of the two views
    // explains it. Exactly one of them shows, as the checks use picture and its opposite.
    struct Case {
        const char* what;
        Service first;
        bool picture;  // else the failed notice
    };
    for (const Case& c : {Case{"none", messages({}), true}, Case{"no reply", Service::noReply(), false}}) {
        SCOPED_TRACE(c.what);
        service.on("pms", "get", c.first);
        auto list = openList();
        // A load without a reply may raise an alert. It is answered before going on, as it would
        // otherwise stand over the screen.
        if (alert()) answerAlert("确定");
        EXPECT_EQ(noMessagePicture(*list) != nullptr, c.picture);
        EXPECT_EQ(shows(frame::kLoadFailedText, list->view().get()), !c.picture);
        // The table has to stay on screen beneath the picture or the notice, because the pull-down
        // that follows acts on it.
        EXPECT_TRUE(table(*list).isVisibleOnScreen());
        service.on("pms", "get", messages({4}));
        pullToReload(*list);
        EXPECT_EQ(noMessagePicture(*list), nullptr);
        EXPECT_FALSE(shows(frame::kLoadFailedText, list->view().get()));
        EXPECT_TRUE(shows("消息4", list->view().get()));

        service.on("pms", "get", Service::noReply());
        // Covering the list with a stub screen and uncovering it again is what makes the list
        // reload, here with no reply, so the message loaded before has to survive.
        stack->pushAndDisplayViewController(ui::make<ScreenStub>());
        stack->dismissViewController();
        settle();
        if (alert()) answerAlert("确定");
        EXPECT_TRUE(shows("消息4", list->view().get()));
        EXPECT_EQ(noMessagePicture(*list), nullptr);
        EXPECT_FALSE(shows(frame::kLoadFailedText, list->view().get()));

        service.on("pms", "get", messages({}));
        stack->pushAndDisplayViewController(ui::make<ScreenStub>());
        stack->dismissViewController();
        settle();
        // An empty answer on a return does clear the list, unlike the failed load above: the
        // service has said that nothing is left.
        EXPECT_NE(noMessagePicture(*list), nullptr);
        service.on("pms", "get", messages({5}));
        stack->pushAndDisplayViewController(ui::make<ScreenStub>());
        stack->dismissViewController();
        settle();
        EXPECT_TRUE(shows("消息5", list->view().get()));
        // Closes the list so that the next case opens a new one, with nothing held from this case.
        stack->dismissViewController();
        settle();
    }
}

TEST_F(SiteMessagesTest, ClearingDeletesTheLastLoadedFirstAndKeepsWhatWasRefused) {
    struct Case {
        const char* what;
        bool secondRefused;
        std::vector<std::string> left;  // the messages listed after the clearing
    };
    // Both cases start from ids 1, 2 and 3 and expect the same three requests; a refusal in the
    // middle must not stop the rest.
    for (const Case& c : {Case{"all deleted", false, {}}, Case{"second refused", true, {"消息2"}}}) {
        SCOPED_TRACE(c.what);
        service.on("pms", "get", messages({1, 2, 3}));
        service.on("pms", "delete", Service::status(1));
        if (c.secondRefused) {
            // Replaces the single reply above. Deletes go out as 3, 2, 1, so the second reply,
            // status 0, falls on id 2 and "消息2" is what stays.
            service.sequence("pms", "delete", {Service::status(1), Service::status(0), Service::status(1)});
        }
        auto list = openList();
        const size_t from = mark();
        ASSERT_TRUE(tapRightButton());
        EXPECT_EQ(deletes(from), (std::vector<std::string>{"3", "2", "1"}));
        // The list is brought up to date from the delete replies alone, without asking the service
        // for the messages again.
        EXPECT_TRUE(pages(from).empty());
        EXPECT_EQ(messagesShown(*list), c.left);
        EXPECT_EQ(noMessagePicture(*list) != nullptr, c.left.empty());
        if (!c.left.empty()) {
            // What stays is the message itself and it opens.
            service.on("pms", "detail", Service::status(1, message(2)));
            const size_t opened = mark();
            // With rows removed from around it, the remaining message now sits in row 0. Opening
            // it shows that the row still leads to id 2 and not to a message that was deleted.
            ASSERT_TRUE(tap("消息2"));
            auto* detail = dynamic_cast<MessageDetailViewController*>(top());
            ASSERT_NE(detail, nullptr);
            // It loads the message tapped.
            std::vector<std::string> loaded;
            for (const auto& r : sent(opened, "pms")) {
                if (r.act == "detail") loaded.push_back(r.field("pmid").value_or(""));
            }
            EXPECT_EQ(loaded, std::vector<std::string>{"2"});
            stack->dismissViewController();
            settle();
        }
        // Clearing an empty list asks nothing.
        service.on("pms", "get", messages({}));
        // In the refused case a message is still listed, so an empty reload brings both cases to
        // the same empty list before the second clearing.
        pullToReload(*list);
        const size_t again = mark();
        ASSERT_TRUE(tapRightButton());
        // Checks requests of any kind since the mark, not just deletes.
        EXPECT_TRUE(receivedSince(again).empty());
        EXPECT_NE(noMessagePicture(*list), nullptr);
        stack->dismissViewController();
        settle();
    }
}

// The service sends "yyyy-MM-dd HH:mm": the whole date shows, its label ending where it always ends
// and growing leftwards.
TEST_F(SiteMessagesTest, DatesShowWholeInTheListAndOnTheMessageScreen) {
    newStack();
    Json row = message(9, "面试通知");
    row["dateline"] = "2026-12-13 14:30";
    service.on("pms", "get", Service::status(1, Json::array({row})));
    auto list = openList();
    const ui::View* inList = text("2026-12-13 14:30", list->view().get());
    // The cast also yields null when no view with that text was found, so this one check guards
    // the static_cast below.
    ASSERT_NE(dynamic_cast<const ui::Label*>(inList), nullptr);
    const auto& date = static_cast<const ui::Label&>(*inList);
    EXPECT_TRUE(testsupport::drawn::wholeTextShows(date));
    // The right edge is compared, not the left: a longer date must take its extra width on the
    // left and still end 20 short of the screen's edge.
    EXPECT_EQ(date.frame().maxX(), InitData::Width() - 20);
    EXPECT_TRUE(testsupport::drawn::cutLabels(list->view().get()).empty())
        << testsupport::drawn::describe(testsupport::drawn::cutLabels(list->view().get()));

    service.on("pms", "detail", Service::status(1, row));
    auto detail = ui::make<MessageDetailViewController>();
    stack->pushAndDisplayViewController(detail);
    // The id is given after the screen is pushed, and settle() then lets the load it starts
    // finish.
    detail->setMessageId(9);
    settle();
    const ui::View* onScreen = text("2026-12-13 14:30", detail->view().get());
    ASSERT_NE(dynamic_cast<const ui::Label*>(onScreen), nullptr);
    const auto& shown = static_cast<const ui::Label&>(*onScreen);
    EXPECT_TRUE(testsupport::drawn::wholeTextShows(shown));
    EXPECT_EQ(shown.frame().maxX(), InitData::Width() - 20);
}

TEST_F(SiteMessagesTest, MessageScreenGrowsWithItsTextAndDeletesByTheIdGiven) {
    newStack();
    const std::string longText(600, 'x');
    struct Case {
        const char* what;
        Service detail;
        Service remove;
        bool sent;
        bool closes;
        // Empty stands for a message that did not load; the loop then expects the failed notice
        // and skips the measurements of the box.
        std::string text;
    };
    // The status 0 row carries a message all the same and expects its text on screen, so the
    // screen goes by the message and not by the status. The failed load still expects a delete
    // that succeeds, since the id is known without the message.
    const std::vector<Case> cases = {
        {"deleted", Service::status(1, message(9, "短消息")), Service::status(1), true, true, "短消息"},
        {"long", Service::status(1, message(9, longText)), Service::status(1), true, true, longText},
        {"refused", Service::status(1, message(9, "短消息")), Service::status(0), true, false, "短消息"},
        {"status 0 still shows", Service::status(0, message(9, "旧消息")), Service::status(1), true, true,
         "旧消息"},
        {"failed load", Service::noReply(), Service::status(1), true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("pms", "detail", c.detail);
        service.on("pms", "delete", c.remove);
        auto detail = ui::make<MessageDetailViewController>();
        stack->pushAndDisplayViewController(detail);
        // Taken before the id is set, so the requests counted below are the detail load followed
        // by the delete.
        const size_t from = mark();
        detail->setMessageId(9);
        settle();
        if (alert()) answerAlert("确定");
        EXPECT_EQ(testsupport::barTitle(*stack), "消息提醒");
        // A message that did not come: no empty message box, but the failed notice.
        EXPECT_EQ(shows(frame::kLoadFailedText, detail->view().get()), c.text.empty());
        if (!c.text.empty()) {
            // The white box of the message: the screen view's front subview.
            ASSERT_FALSE(detail->view()->subviews().empty());
            const ui::View& box = *detail->view()->subviews().back();
            // The text is measured at the screen's width less 34, and the box adds 55 to its
            // height: a text 17 high makes a box of 72.
            const double textHeight =
                ui::measureText(c.text, gfx::Font::system(14), {InitData::Width() - 34, 2000}).height;
            EXPECT_EQ(box.frame().height(), textHeight + 55);
            // Sizes are in bytes and the short texts have nine, so this concerns the 600 letters.
            // A height above 40 proves that they wrapped over several lines, without which the
            // growth would go untested.
            if (c.text.size() > 100) EXPECT_GT(textHeight, 40);
        }
        ASSERT_TRUE(tapRightButton());
        const auto got = sent(from, "pms");
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1].act, "delete");
        EXPECT_EQ(got[1].field("pmid"), "9");
        // A refused delete shows no message, for which alertMessage() gives an empty text.
        EXPECT_EQ(alertMessage(), c.closes ? "删除成功" : "");
        if (alert()) answerAlert("确定");
        // The screen goes away once the success alert has been answered, so the check comes after
        // the answer. A refused delete leaves it on top, and it is then closed by hand for the
        // next case.
        EXPECT_EQ(top() == detail.get(), !c.closes);
        if (!c.closes) stack->dismissViewController();
        settle();
    }
    // No id to delete by: nothing is sent.
    auto detail = ui::make<MessageDetailViewController>();
    stack->pushAndDisplayViewController(detail);
    service.on("pms", "detail", Service::noReply());
    detail->setMessageId(0);
    settle();
    if (alert()) answerAlert("确定");
    // Marked after the load has settled, so a request made for id 0 would not count; what matters
    // is that the tap on the right button adds none.
    const size_t from = mark();
    ASSERT_TRUE(tapRightButton());
    EXPECT_TRUE(receivedSince(from).empty());
    EXPECT_EQ(top(), detail.get());
}

}  // namespace
}  // namespace centretest
