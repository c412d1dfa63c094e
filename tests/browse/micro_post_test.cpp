// The micro job post page: what it shows, its call button, its edit button, failed loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BrowseFixture.h"
#include "browse/MicroZhaoPinViewController.h"
#include "browse/PublicJobViewController.h"
#include "frame/LoadFailedNotice.h"
#include "support/StackReading.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

namespace browsetest {
namespace {

// Runs the micro post page against canned service replies. A test registers the reply for
// simple_show first and then calls openPost, because opening the page is what sends the request.
// It then reads the page's scrolling content, dials through the call button, or goes through the
// bar's button to the edit form and back. Positions taken with mark() let sent() count only the
// requests made after a given step, which is how the tests tell a reload from a page merely shown
// again. This reply is the common starting point, and tests that need another one change a copy of
// it.
base::Json post() {
    return {{"id", 12},
            {"jobname", "服务员"},
            {"comname", "鲁菜馆"},
            {"district_cn", "济南"},
            {"sdistrict_cn", "历下区"},
            {"amount", 3},
            {"deadline", "2026-06-30"},
            {"refreshtime", "2026-05-20"},
            {"click", 41},
            {"detailed", "吃苦耐劳"},
            {"contact", "王经理"},
            {"tel", "13800000000"},
            {"is_edit_tel", 1}};
}

class MicroPostTest : public BrowseFixture {
  protected:
    // The page's scrolling content and the call button beside the number.
    static ui::ScrollView* content(MicroZhaoPinViewController& page) {
        return testsupport::findIn<ui::ScrollView>(page.view().get());
    }
    // Found by its picture, so the result is null when the page shows no such button. The table
    // test uses that null to mean that there is nothing to dial.
    static ui::Button* callButton(MicroZhaoPinViewController& page) {
        return testsupport::findButtonWithImageIn("man_phone.png", page.view().get());
    }
    // The id has to be set before the page is opened, since the request sent on opening already
    // carries it.
    std::shared_ptr<MicroZhaoPinViewController> openPost(int id) {
        auto page = ui::make<MicroZhaoPinViewController>();
        page->setMID(id);
        return open(page);
    }
};

TEST_F(MicroPostTest, ThePageShowsTheLoadedPostOrNoValuesAtAll) {
    // Without a refresh date the page falls back to the deadline, so 2026-06-30 is the date
    // expected in this case.
    base::Json closingOnly = post();
    closingOnly.erase("refreshtime");
    // The key stays and only its value is empty, which must count as having no number at all.
    base::Json noNumber = post();
    noNumber["tel"] = "";
    struct Case {
        const char* name;
        Service reply;
        std::vector<std::string> shown;
        std::vector<std::string> dialled;
    };
    const Case cases[] = {
        {"full",
         Service::status(1, post()),
         {"服务员", "2026-05-20", "浏览41次", "鲁菜馆", "济南/历下区", "3人", "吃苦耐劳", "王经理",
          "13800000000"},
         {"tel://13800000000"}},
        {"closing date only", Service::status(1, closingOnly), {"2026-06-30"}, {"tel://13800000000"}},
        {"no number", Service::status(1, noNumber), {"服务员"}, {}},
        {"failed", Service::status(0, nullptr, "信息不存在"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The opened addresses are compared as a whole list, so a number dialled in an earlier
        // case must not still be in it.
        ui::Application::shared().reset();
        service.on("simple_show", c.reply);
        const size_t start = mark();
        auto page = openPost(12);
        // Takes away the message of the failed case; the text itself is checked in the test of the
        // notice further down.
        alerts();
        const auto asked = sent(start, "simple_show");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(value(asked[0], "id"), "12");
        EXPECT_EQ(testsupport::barTitle(*stack_), "微招聘");
        ASSERT_EQ(rightButtons().size(), 1u);
        for (const auto& text : c.shown) EXPECT_TRUE(shows(text, content(*page))) << text;
        // A page filled from an empty record would read as a post with 0 views and 0 openings.
        // After a failed load neither these values nor the company caption may appear.
        if (c.shown.empty()) {
            EXPECT_FALSE(shows("浏览0次", content(*page)));
            EXPECT_FALSE(shows("0人", content(*page)));
            EXPECT_FALSE(shows("公司名称：", content(*page)));
        }
        // The call button shows beside a number only, and dials it.
        if (callButton(*page)) ASSERT_TRUE(tap(callButton(*page)));
        // Compared in every case, so a button that appeared without a number and dialled something
        // would fail here too.
        EXPECT_EQ(ui::Application::shared().openedURLs(), c.dialled);
    }
}

// A requirements text longer than the screen: the page scrolls, so the contact rows and the call
// button can be reached and used.
TEST_F(MicroPostTest, ALongRequirementsTextScrollsToTheContactAndItsCallButton) {
    base::Json longPost = post();
    std::string requirements;
    // Sixty numbered sentences make the text taller than the screen, which pushes the contact rows
    // below its lower edge.
    for (int i = 1; i <= 60; ++i) requirements += std::to_string(i) + "．吃苦耐劳，服从安排，能适应倒班。";
    longPost["detailed"] = requirements;
    service.on("simple_show", Service::status(1, longPost));
    ui::Application::shared().reset();
    auto page = openPost(12);
    auto* scroll = dynamic_cast<ui::ScrollView*>(content(*page));
    ASSERT_NE(scroll, nullptr) << "the page is a fixed box";
    ASSERT_NE(callButton(*page), nullptr);
    // Both edges count: a view cut off at the top or the bottom is not on screen. The frame is
    // converted out of the scroll view first, as its own coordinates do not change with scrolling.
    const auto onScreen = [&](const ui::View& v) {
        const ui::Rect frame = v.convertRect(v.bounds(), nullptr);
        return frame.maxY() <= InitData::AllHeight() && frame.y() >= 0;
    };
    // Makes sure there is something to scroll for. If the button were visible from the start, the
    // loop below would not run and the test would prove nothing.
    EXPECT_FALSE(onScreen(*callButton(*page)));
    // Stops at the first pull that brings the button into view. The limit of 20 ends the loop on a
    // page that does not scroll, and the checks after it then fail.
    for (int pull = 0; pull < 20 && !onScreen(*callButton(*page)); ++pull) {
        pullUp(*scroll, 300);
        advance(1);  // comes to rest
    }
    EXPECT_TRUE(onScreen(*text("联系电话:", scroll)));
    ASSERT_TRUE(tap(callButton(*page)));
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"tel://13800000000"});
}

TEST_F(MicroPostTest, ThePostLoadsOnceAndAfterAFailureItsNoticeLoadsAgain) {
    // The first request gets the failure and the second the post, so the tap on the notice is what
    // brings the good reply.
    service.sequence("simple_show", "",
                     {Service::status(0, nullptr, "网络繁忙"), Service::status(1, post())});
    auto page = openPost(12);
    EXPECT_EQ(alerts(), std::vector<std::string>{"网络繁忙"});
    EXPECT_TRUE(shows(frame::kLoadFailedText, page->view().get()));
    size_t start = mark();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(sent(start, "simple_show").size(), 1u);
    EXPECT_TRUE(shows("服务员"));
    // Shown again after a screen above it: not asked again.
    start = mark();
    // Covering the page and uncovering it makes it appear a second time without being rebuilt.
    stack_->pushAndDisplayViewController(ui::make<ScreenStub>());
    settle();
    stack_->dismissViewController();
    settle();
    EXPECT_TRUE(sent(start, "simple_show").empty());
    // Appearing again must not add a second edit button to the bar.
    EXPECT_EQ(rightButtons().size(), 1u);
}

// Back from the form after a save, the page shows the post as saved (its name, its new refresh
// date); back without a save, nothing is asked again.
TEST_F(MicroPostTest, ThePostLoadsAgainWhenItWasSavedInTheForm) {
    // Three replies are needed: one for the page itself, one that fills the form, and one that
    // accepts the save.
    service.on("simple_show", Service::status(1, post()));
    service.on("simple_operation", "get", Service::status(1, post()));
    service.on("simple_operation", "save", Service::status(1));
    auto page = openPost(12);
    EXPECT_TRUE(shows("服务员", content(*page)));
    // First round: the form is opened and left without saving, so the page must send no request on
    // its return.
    size_t start = mark();
    ASSERT_TRUE(tap(rightButtons()[0].get()));
    ASSERT_NE(dynamic_cast<PublicJobViewController*>(top()), nullptr);
    stack_->dismissViewController();
    settle();
    EXPECT_TRUE(sent(start, "simple_show").empty());

    ASSERT_TRUE(tap(rightButtons()[0].get()));
    ASSERT_NE(dynamic_cast<PublicJobViewController*>(top()), nullptr);
    ui::TextField* password = field("请输入管理密码");
    ASSERT_NE(password, nullptr);
    ASSERT_TRUE(tap(password));
    type("pw");
    pressReturn();
    // The changed reply is registered only now, after the page has loaded the old one. The new
    // name and date can therefore reach the page only through a fresh request.
    base::Json saved = post();
    saved["jobname"] = "厨师";
    saved["refreshtime"] = "2026-06-02";
    service.on("simple_show", Service::status(1, saved));
    start = mark();
    // The form is on top, so the first bar button is now its save button and no longer the page's
    // edit button.
    ASSERT_TRUE(tap(rightButtons().at(0).get()));
    settle();
    EXPECT_EQ(alerts(), std::vector<std::string>{});
    // The save closes the form and uncovers the same page object, not a new one.
    ASSERT_EQ(top(), page.get());
    EXPECT_EQ(sent(start, "simple_show").size(), 1u);
    EXPECT_TRUE(shows("厨师", content(*page)));
    EXPECT_TRUE(shows("2026-06-02", content(*page)));
    // The old name must be gone, which rules out new values being added beside the old ones.
    EXPECT_FALSE(shows("服务员", content(*page)));
}

TEST_F(MicroPostTest, EditOpensTheFormOnThePostAlsoAfterAFailedLoad) {
    // In the second pass the reply to simple_show holds no post, so the id 12 found in the form
    // cannot have come from the page's loaded data.
    for (const Service& reply : {Service::status(1, post()), Service::status(0, nullptr, "网络繁忙")}) {
        service.on("simple_show", reply);
        service.on("simple_operation", "get", Service::status(1, post()));
        openPost(12);
        // Clears the message of the failed load before the edit button is tapped.
        alerts();
        ASSERT_TRUE(tap(rightButtons()[0].get()));
        auto* form = dynamic_cast<PublicJobViewController*>(top());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->mid(), 12);
        EXPECT_EQ(testsupport::barTitle(*stack_), "发布微招聘");
    }
}

}  // namespace
}  // namespace browsetest
