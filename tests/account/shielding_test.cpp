// Company shielding: the keywords listed, added (one typed at a time, at most five) and deleted
// after a long press and a confirmation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/ShieldingViewController.h"
#include "base/Json.h"
#include "frame/CustomAlertView.h"
#include "frame/LoadFailedNotice.h"
#include "support/CentreFixture.h"
#include "support/StackReading.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

namespace centretest {
namespace {

using base::Json;

// The ids start at 11, so an id is never equal to the row's position: "公司2" has id 12. A count of
// 0 is a successful reply with an empty list.
Service keywords(int count) {
    if (count == 0) return Service::status(1, Json::array());
    Json rows = Json::array();
    for (int i = 1; i <= count; ++i)
        rows.push_back({{"id", 10 + i}, {"pid", 3}, {"comkeyword", "公司" + std::to_string(i)}});
    return Service::status(1, rows);
}

class ShieldingTest : public CentreFixture {
  protected:
    // The pid is set before the screen opens because the first "get" already carries it. Each call
    // starts on a new stack.
    std::shared_ptr<ShieldingViewController> openScreen() {
        newStack();
        auto screen = ui::make<ShieldingViewController>();
        screen->setPid(3);
        return open(screen);
    }
    // ---- what the screen shows
    static constexpr const char* kNote =
        "如果不想让某家公司看到你的公开简历，可进行屏蔽设置，最多可以设置5个公司。";
    // Found by its full text; the result is nullptr while the label is not shown, so callers may
    // use it only where they expect it.
    static ui::Label* note(ShieldingViewController& screen) {
        return dynamic_cast<ui::Label*>(testsupport::findTextIn(kNote, screen.view().get()));
    }
    // nullptr as long as the screen has built no list, for instance after an empty or failed first
    // reply.
    static ui::TableView* table(ShieldingViewController& screen) {
        return testsupport::findIn<ui::TableView>(screen.view().get());
    }
    // The typing row's field; nullptr when the row does not show.
    static ui::TextField* typing(ShieldingViewController& screen) {
        return testsupport::findIn<ui::TextField>(screen.view().get());
    }
    // The keywords listed.
    static int keywordsShown(ShieldingViewController& screen) {
        // Without a table this gives 0 too, so 0 alone does not tell an empty table from a missing
        // one; tests that care look at table() as well.
        ui::TableView* list = table(screen);
        return list ? list->numberOfRows(0) : 0;
    }
    int alerts(ShieldingViewController& screen) const {
        int n = 0;
        // Each match adds 1, so an alert put up twice over the screen would be seen as 2.
        for (const auto& v : screen.view()->subviews()) n += v->tag() == ShieldingViewController::kAlertTag;
        return n;
    }
    std::vector<std::string> acts(size_t from) const {
        std::vector<std::string> found;
        for (const auto& r : sent(from, "shield_company")) {
            // Joins the act with the keyword and the id where the request has them, for example
            // "add 凯瓦罗", "delete 12" or plain "get".
            std::string a = r.act;
            if (r.field("comkeyword")) a += " " + *r.field("comkeyword");
            if (r.field("sid")) a += " " + *r.field("sid");
            found.push_back(a);
        }
        return found;
    }
};

TEST_F(ShieldingTest, ListShowsUnderTheBarWithTheLabelBelowIt) {
    struct Case {
        int count;
        bool table;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{5, true}}) {
        SCOPED_TRACE(c.count);
        service.on("shield_company", "get", keywords(c.count));
        const size_t from = mark();
        auto screen = openScreen();
        EXPECT_EQ(acts(from), std::vector<std::string>{"get"});
        EXPECT_EQ(sent(from, "shield_company")[0].field("pid"), "3");
        EXPECT_EQ(testsupport::barTitle(*stack), "设置屏蔽企业");
        EXPECT_EQ(rightButton(), "添加");
        EXPECT_EQ(keywordsShown(*screen), c.count);
        EXPECT_EQ(table(*screen) != nullptr, c.table);
        const double labelY = note(*screen)->frame().y();
        if (c.table) {
            // Rows are 40 high and the table is one less than their sum: five keywords give 199,
            // and the label follows 10 below at 209. Without a table the label stands at 20.
            EXPECT_EQ(table(*screen)->frame().height(), c.count * 40 - 1);
            EXPECT_EQ(labelY, c.count * 40 - 1 + 10);
            EXPECT_TRUE(shows("    公司" + std::to_string(c.count), screen->view().get()));
        } else {
            EXPECT_EQ(labelY, 20);
        }
        // A full list takes no more: the alert, no typing row, and the label gone.
        const size_t add = mark();
        ASSERT_TRUE(tapRightButton());
        EXPECT_EQ(alertMessage(), c.count == 5 ? "已经添加了5个屏蔽字段" : "");
        if (alert()) answerAlert("确定");
        EXPECT_EQ(typing(*screen) != nullptr, c.count < 5);
        EXPECT_EQ(note(*screen), nullptr);
        EXPECT_EQ(rightButton(), c.count < 5 ? "确定" : "添加");
        // The typing row takes the top of the screen, which moves the table down to 45.
        if (c.table && c.count < 5) EXPECT_EQ(table(*screen)->frame().y(), 45);
        EXPECT_TRUE(receivedSince(add).empty());
        // Each case gets a fresh fixture. SetUp comes last because GoogleTest calls TearDown once
        // more after the test body.
        TearDown();
        SetUp();
    }
}

TEST_F(ShieldingTest, AddSendsTheKeywordThenReadsTheListWhateverItGave) {
    struct Case {
        const char* what;
        int before;
        std::string typed;
        Service add;
        std::vector<std::string> acts;
        bool typing;
        std::string alert = "";
    };
    // A refused "add" is followed by a "get" as well, but the typing row and its text stay so that
    // the keyword can be sent again. Empty and blank texts are stopped before any request.
    const std::vector<Case> cases = {
        {"added", 1, "凯瓦罗", Service::status(1), {"add 凯瓦罗", "get"}, false},
        {"refused", 1, "凯瓦罗", Service::status(0), {"add 凯瓦罗", "get"}, true},
        {"refused, the list read filled meanwhile",
         0,
         "凯瓦罗",
         Service::status(0),
         {"add 凯瓦罗", "get"},
         true},
        {"empty", 1, "", Service::status(1), {}, true, "请输入屏蔽关键字"},
        {"blank", 1, "   ", Service::status(1), {}, true, "请输入屏蔽关键字"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("shield_company", "get", keywords(c.before));
        service.on("shield_company", "add", c.add);
        auto screen = openScreen();
        ASSERT_TRUE(tapRightButton());
        ASSERT_NE(typing(*screen), nullptr);
        tap(typing(*screen));
        // The empty case types a letter and then clears it, so the field has been edited and
        // emptied and not merely left untouched.
        type(c.typed.empty() ? "x" : c.typed);
        if (c.typed.empty())
            ASSERT_TRUE(tap(typing(*screen)->superview()->subviews().back().get()));  // clear
        // From here the service lists two keywords, whatever it listed before. Two rows afterwards
        // therefore prove that the list was read again, even after a refusal.
        service.on("shield_company", "get", keywords(2));
        const size_t from = mark();
        ASSERT_TRUE(tapRightButton());
        EXPECT_EQ(alertMessage(), c.alert);
        if (!c.alert.empty()) answerAlert("确定");
        EXPECT_EQ(acts(from), c.acts);
        EXPECT_EQ(typing(*screen) != nullptr, c.typing);
        EXPECT_EQ(rightButton(), c.typing ? "确定" : "添加");
        if (c.typing) EXPECT_EQ(typing(*screen)->text(), c.typed);
        // Without a request the list cannot change, and both such cases began with one keyword.
        EXPECT_EQ(keywordsShown(*screen), c.acts.empty() ? 1 : 2);
        // While typing, the list stands under the typing row.
        if (c.typing) EXPECT_EQ(table(*screen)->frame().y(), 45);
        if (!c.typing) {
            EXPECT_EQ(table(*screen)->frame().y(), 0);
            // Two rows give a table of 79, and the label stands 10 below it, at 89.
            EXPECT_EQ(note(*screen)->frame().y(), 2 * 40 - 1 + 10);
            EXPECT_NE(note(*screen), nullptr);
        }
        TearDown();
        SetUp();
    }
}

// A list that did not come is no empty list: the screen says that the load failed, "添加" cannot count
// to the limit until a tap on the notice has brought the list; a list read again after an added
// keyword that does not come keeps the keywords shown.
TEST_F(ShieldingTest, AListThatDidNotComeIsNoEmptyList) {
    // A missing reply and a refusal must lead to the same state: no table, and the notice in its
    // place.
    for (const Service& failed : {Service::noReply(), Service::status(0, nullptr, "出错了")}) {
        service.on("shield_company", "get", failed);
        auto screen = openScreen();
        dismissAlert();
        EXPECT_EQ(table(*screen), nullptr);
        EXPECT_TRUE(shows(frame::kLoadFailedText, screen->view().get()));
        const size_t add = mark();
        ASSERT_TRUE(tapRightButton());
        EXPECT_EQ(alertMessage(), frame::kLoadFirstText);
        dismissAlert();
        EXPECT_EQ(typing(*screen), nullptr);
        EXPECT_TRUE(receivedSince(add).empty());

        // The retry brings a full list, so the next tap on "添加" shows that the limit is counted
        // again from what was loaded.
        service.on("shield_company", "get", keywords(5));
        ASSERT_TRUE(tap(frame::kLoadFailedText));
        EXPECT_EQ(keywordsShown(*screen), 5);
        EXPECT_FALSE(shows(frame::kLoadFailedText, screen->view().get()));
        ASSERT_TRUE(tapRightButton());
        EXPECT_EQ(alertMessage(), "已经添加了5个屏蔽字段");
        dismissAlert();
    }

    service.on("shield_company", "get", keywords(1));
    service.on("shield_company", "add", Service::status(1));
    auto screen = openScreen();
    ASSERT_TRUE(tapRightButton());
    ASSERT_NE(typing(*screen), nullptr);
    tap(typing(*screen));
    type("凯瓦罗");
    // Replaced only after the screen has loaded its first list, so the add itself succeeds and
    // just the reading that follows it gets no reply.
    service.on("shield_company", "get", Service::noReply());
    ASSERT_TRUE(tapRightButton());
    dismissAlert();
    EXPECT_EQ(keywordsShown(*screen), 1);
    EXPECT_FALSE(shows(frame::kLoadFailedText, screen->view().get()));
}

TEST_F(ShieldingTest, HeldRowAsksOnceAndDeletesOnlyWhenConfirmed) {
    service.on("shield_company", "get", keywords(2));
    service.on("shield_company", "delete", Service::status(1));
    auto screen = openScreen();
    ui::View* row = text("    公司2", screen->view().get());
    ASSERT_NE(row, nullptr);
    // A short press is no long press.
    holdOn(*row, 0.5);
    EXPECT_EQ(alerts(*screen), 0);
    // Held on and on: one alert.
    holdOn(*row, 3.0);
    EXPECT_EQ(alerts(*screen), 1);
    EXPECT_TRUE(shows("消息确认"));
    EXPECT_TRUE(shows("你确定要删除当前屏蔽企业吗？"));
    size_t from = mark();
    ASSERT_TRUE(tap("取消"));
    EXPECT_EQ(alerts(*screen), 0);
    EXPECT_TRUE(receivedSince(from).empty());
    EXPECT_EQ(keywordsShown(*screen), 2);

    // The same row asks again, and "确认" deletes its keyword by its id.
    holdOn(*text("    公司2", screen->view().get()), 1.2);
    ASSERT_EQ(alerts(*screen), 1);
    from = mark();
    ASSERT_TRUE(tap("确认"));
    // The keyword is deleted by its id, 10 + 2 = 12, and not by its row index 1.
    EXPECT_EQ(acts(from), std::vector<std::string>{"delete 12"});
    ASSERT_EQ(keywordsShown(*screen), 1);
    EXPECT_TRUE(shows("    公司1", screen->view().get()));
    EXPECT_FALSE(shows("    公司2", screen->view().get()));
    // Every cell holds one long-press recogniser, however often it was filled.
    for (int i = 0; i < 3; ++i) table(*screen)->reloadData();
    settle();
    auto cell = screen->cellForRow(*table(*screen), ui::IndexPath{0, 0});
    int recognisers = 0;
    for (const auto& g : cell->gestureRecognizers())
        recognisers += g->className() == "LongPressGestureRecognizer";
    EXPECT_EQ(recognisers, 1);

    // A refused delete keeps the keyword; deleting the last leaves an empty list, and "添加" types again.
    service.on("shield_company", "delete", Service::status(0));
    holdOn(*text("    公司1", screen->view().get()), 1.2);
    ASSERT_TRUE(tap("确认"));
    EXPECT_EQ(keywordsShown(*screen), 1);
    service.on("shield_company", "delete", Service::status(1));
    holdOn(*text("    公司1", screen->view().get()), 1.2);
    ASSERT_TRUE(tap("确认"));
    EXPECT_EQ(keywordsShown(*screen), 0);
    // The table stays after the last delete, with no rows, while a screen that opens with an empty
    // list has no table at all.
    EXPECT_EQ(table(*screen)->numberOfRows(0), 0);
    ASSERT_TRUE(tapRightButton());
    EXPECT_NE(typing(*screen), nullptr);
}

}  // namespace
}  // namespace centretest
