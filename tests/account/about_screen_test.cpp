// The about screen and the introduction: the load under the overlay, the header line, each row's
// action, a failed load said and retried by a tap or on the next appearance, and the introduction's
// body.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/AboutUsViewController.h"
#include "account/IntroduceViewController.h"
#include "app/GuideViewController.h"
#include "base/Json.h"
#include "base/Settings.h"
#include "core/InitData.h"
#include "frame/CustomNavigationController.h"
#include "frame/LoadFailedNotice.h"
#include "support/AppScreenFixture.h"
#include "support/ScreenStub.h"
#include "support/StackReading.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

using Service = testsupport::Reply;

// A full reply: each row of the screen has a value to act on, and the name "Site" with the version
// "v1.0" gives the header "Sitev1.0".
const base::Json kAbout = {{"sitename", "Site"},
                           {"website", "http://www.site.example/"},
                           {"introduce", "本站介绍"},
                           {"tel", "4001234567"}};

// Scripts the service's replies, so each test decides what the about screen gets to load and
// counts the requests it makes.
class AboutScreenTest : public testsupport::AppScreenFixture {
  protected:
    AboutScreenTest() { base::settings().set("version", "v1.0"); }

    // Every call starts over with a new stack and a new screen. The reply must be set before the
    // call, because the load has already landed when it returns.
    std::shared_ptr<AboutUsViewController> openAbout() {
        stack_ = ui::make<CustomNavigationController>(ui::make<ScreenStub>());
        host(stack_);
        auto about = ui::make<AboutUsViewController>();
        stack_->pushAndDisplayViewController(about);
        settle();
        return about;
    }

    std::shared_ptr<CustomNavigationController> stack_;
};

TEST_F(AboutScreenTest, HeaderRunsTheSiteNameAndVersionTogether) {
    struct Case {
        const char* what;
        base::Json data;
        std::string line;
    };
    // When the data is a string and not an object there is no site name to read, so the header is
    // the stored version alone.
    const std::vector<Case> cases = {
        {"the site's data", kAbout, "Sitev1.0"},
        {"a plain text instead", "1.3.0", "v1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("about_us", "about", Service::status(1, c.data));
        // Marked before the screen opens, so the count covers this case's load and not those of
        // earlier cases.
        const size_t start = mark();
        auto about = openAbout();
        const auto sent = receivedSince(start);
        // Stops here when the count is wrong, since the next line reads the first entry.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].act, "about");
        EXPECT_EQ(testsupport::barTitle(*stack_), "关于我们");
        EXPECT_TRUE(shows(c.line, about->view().get()));
        // The rows do not depend on the reply: they must be there in both cases.
        for (const char* row : {"欢迎页", "网站介绍", "客服电话", "官方网站"}) EXPECT_TRUE(shows(row)) << row;
    }
}

TEST_F(AboutScreenTest, RowsOpenTheGuideTheIntroductionThePhoneAndTheSite) {
    struct Case {
        const char* what;
        base::Json data;
        const char* row;
        const char* pushed;  // the class of the new top screen, or nullptr for none
        std::vector<std::string> opened;
    };
    // Copies the full reply and empties three values, one as an empty string and two as null, so
    // both forms of a missing value are covered.
    base::Json noValues = kAbout;
    noValues["tel"] = "";
    noValues["website"] = nullptr;
    noValues["introduce"] = nullptr;
    const std::vector<Case> cases = {
        {"guide", kAbout, "欢迎页", "GuideViewController", {}},
        {"introduction", kAbout, "网站介绍", "IntroduceViewController", {}},
        {"phone", kAbout, "客服电话", nullptr, {"tel://4001234567"}},
        {"web site", kAbout, "官方网站", nullptr, {"http://www.site.example/"}},
        {"no introduction", noValues, "网站介绍", nullptr, {}},
        {"no phone", noValues, "客服电话", nullptr, {}},
        {"no web site", noValues, "官方网站", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the list of opened addresses, which would otherwise carry the phone link of one
        // case into the comparison of the next.
        ui::Application::shared().reset();
        service.on("about_us", "about", Service::status(1, c.data));
        auto about = openAbout();
        ASSERT_TRUE(tap(text(c.row, about->view().get())));
        if (c.pushed) {
            // Three controllers are the root stub, the about screen and the one just pushed.
            ASSERT_EQ(stack_->controllers().size(), 3u);
            ui::ViewController* top = stack_->topViewController();
            if (std::string(c.pushed) == "GuideViewController") {
                EXPECT_NE(dynamic_cast<GuideViewController*>(top), nullptr);
            } else {
                auto* intro = dynamic_cast<IntroduceViewController*>(top);
                ASSERT_NE(intro, nullptr);
                EXPECT_EQ(testsupport::barTitle(*stack_), "网站介绍");
                // The body shows the application's own text, not the "本站介绍" of the reply; the
                // reply's value only decides whether the row opens anything.
                EXPECT_TRUE(shows(IntroduceViewController::introductionText(), intro->view().get()));
            }
        } else {
            EXPECT_EQ(stack_->topViewController(), about.get());
        }
        // Compared in every case, so a row that pushes a screen or lacks its value must also open
        // no address.
        EXPECT_EQ(ui::Application::shared().openedURLs(), c.opened);
        // The row is a plain C string, so one side is made a std::string to compare the characters
        // and not the pointers.
        if (c.row == std::string("客服电话") && !c.opened.empty()) EXPECT_TRUE(shows("4001234567"));
    }
}

TEST_F(AboutScreenTest, AFailedLoadSaysSoUntilItsTapOrTheNextAppearanceLoadsAgain) {
    service.on("about_us", "about", Service::status(0, nullptr, "站点维护中"));
    auto about = openAbout();
    EXPECT_EQ(alertMessage(), "站点维护中");
    answerAlert("确定");
    EXPECT_TRUE(shows(frame::kLoadFailedText, about->view().get()));
    // The notice stands in place of the rows, not above them.
    EXPECT_FALSE(shows("官方网站", about->view().get()));
    // A tap on the notice asks again (refused again: the notice stays).
    const size_t tapped = mark();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(receivedSince(tapped).size(), 1u);
    // The second refusal brings its own alert, which has to be answered before the screen can be
    // used again.
    answerAlert("确定");
    EXPECT_TRUE(shows(frame::kLoadFailedText, about->view().get()));

    service.on("about_us", "about", Service::status(1, kAbout));
    // Covering the screen with a stub and taking the stub away makes it appear again without
    // building a new one, so its failed state is still there.
    stack_->pushAndDisplayViewController(ui::make<ScreenStub>());
    settle();
    // Marked after the stub is up, so the one request counted comes from the reappearance.
    const size_t start = mark();
    stack_->dismissViewController();
    settle();
    EXPECT_EQ(receivedSince(start).size(), 1u);
    EXPECT_TRUE(shows("Sitev1.0", about->view().get()));
    EXPECT_FALSE(shows(frame::kLoadFailedText, about->view().get()));

    // Loaded once: later appearances ask nothing.
    stack_->pushAndDisplayViewController(ui::make<ScreenStub>());
    settle();
    // The same round trip after a successful load: the screen keeps its data and sends no request.
    const size_t later = mark();
    stack_->dismissViewController();
    settle();
    EXPECT_TRUE(receivedSince(later).empty());
}

TEST_F(AboutScreenTest, IntroductionShowsTheBuiltInTextFittedInItsBody) {
    auto intro = ui::make<IntroduceViewController>();
    // Checked first because the body is then fetched by its index.
    ASSERT_EQ(intro->view()->subviews().size(), 3u);
    // The body: the view's third subview.
    auto* body = dynamic_cast<ui::Label*>(intro->view()->subviews()[2].get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->text(), IntroduceViewController::companyName());
    // A copy of the frame the layout gave the body, kept to compare with the fitted one.
    const ui::Rect before = body->frame();

    // The text passed in is ignored; the call only switches the body from the company name to the
    // built-in introduction.
    intro->setIntroduce("服务器的介绍不会显示");
    EXPECT_EQ(body->text(), IntroduceViewController::introductionText());
    const ui::Rect after = body->frame();
    // Fitting keeps the corner in place and may only shrink the body, so the text never reaches
    // beyond the space laid out for it.
    EXPECT_EQ(after.origin, before.origin);
    EXPECT_LE(after.width(), before.width());
    EXPECT_GT(after.height(), 20);
    EXPECT_LE(after.height(), before.height());
}

}  // namespace
