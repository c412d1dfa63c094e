// The micro resume page: what it shows and where the contact stands, the call button, the bar's
// "编辑", a reload only after the notice was saved, and a failed load that a tap loads again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/LoadFailedNotice.h"
#include "resume/EditResumeViewController.h"
#include "resume/MicroResumeFixture.h"
#include "resume/MicroResumeViewController.h"
#include "support/ScreenStub.h"
#include "support/StackReading.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace resumetest {
namespace {

// Plays the micro resume page against scripted replies: a test sets what simple_resume_show
// answers, opens the page on the fixture's stack with an id, then reads the drawn texts, the bar
// and the recorded requests. mark() taken before an action and shows() given that mark afterwards
// limit the count to the requests that action caused. The reload test also scripts
// simple_resume_operation, since the editing form behind "编辑" loads and saves through it.
class MicroResumeDetailTest : public MicroResumeTest {
  protected:
    std::shared_ptr<MicroResumeViewController> openPage(int id = 31) {
        auto page = ui::make<MicroResumeViewController>();
        page->setMID(id);
        return open(page);
    }
    std::vector<RecordedRequest> shows(size_t since) const { return sent(since, "simple_resume_show"); }
    // The call button beside the number, none while no notice shows.
    static ui::Button* callButton(MicroResumeViewController& page) {
        // Found by its image, since the button carries no text to look for; null when the page
        // draws none, which the refused case relies on.
        return testsupport::findButtonWithImageIn("man_phone.png", page.view().get());
    }
    // Nothing is drawn on the page.
    static bool blank(MicroResumeViewController& page) {
        // The failed notice may stand on the page while this holds: the failed load below expects
        // both, so blank() speaks of the resume's own labels and button and not of an empty view.
        return testsupport::findAllIn<ui::Label>(page.view().get()).empty() && !callButton(page);
    }
};

TEST_F(MicroResumeDetailTest, ThePageShowsTheNoticeAndTheContactBelowTheDescription) {
    // Two runs of 60 letters force the text over several lines at font 13. In UTF-8 the whole is
    // 15 + 60 + 3 + 60 = 138 bytes, while "持证上岗" takes 12, so the size() > 100 test further down
    // picks out this case alone.
    const std::string longText(60, 'x');
    base::Json longer = microResume();
    longer["detailed"] = "会开叉车，" + longText + "，" + longText;
    struct Case {
        const char* name;
        Service reply;
        std::vector<std::string> shown;
        std::string description;           // "<none>": nothing drawn
        std::vector<std::string> dialled;  // what the system opened ("tel://" alone opens nothing)
    };
    const Case cases[] = {
        {"full",
         Service::status(1, microResume()),
         {"李明", "更新于2026-05-20", "男|28岁|1-3年", "意向职位：", "叉车司机", "济南/历下区", "自我描述",
          "持证上岗", "联系方式", "13800000000"},
         "持证上岗",
         {"tel://13800000000"}},
        {"a description over several lines",
         Service::status(1, longer),
         {"李明", "联系方式"},
         longer["detailed"].get<std::string>(),
         {"tel://13800000000"}},
        {"missing texts",
         Service::status(1, {{"id", 31}}),
         {"更新于", "|岁|", "联系人:", "联系电话:"},
         "",
         {}},
        {"refused", Service::status(0, nullptr, "该微简历不存在或已删除"), {}, "<none>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The opened URLs are compared as a whole list, so the number dialled in the case before
        // must be gone first.
        ui::Application::shared().reset();
        service.on("simple_resume_show", c.reply);
        // Taken before the page opens, so that the load made on opening is counted.
        const size_t start = mark();
        auto page = openPage();
        // Reading the alerts also takes them away. The refused case raises one here, and it is
        // taken so that it doesn't stand over the checks that follow.
        alerts();
        const auto asked = shows(start);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(value(asked[0], "id"), "31");
        EXPECT_EQ(testsupport::barTitle(*stack_), "微简历");
        ASSERT_EQ(rightButtons().size(), 1u);
        EXPECT_EQ(rightButtons()[0]->title(ui::StateNormal), "编辑");
        for (const auto& t : c.shown)
            EXPECT_TRUE(testsupport::ScreenFixture::shows(t, page->view().get())) << t;
        if (c.description == "<none>") {
            EXPECT_TRUE(blank(*page));
            EXPECT_EQ(callButton(*page), nullptr);
        } else {
            // The description in full, as tall as its lines; the contact 10 below it.
            const double width = InitData::Width() - 40;
            // The expected height is measured with the font and width the label is held to, the
            // screen's width less 40, so the check follows the text and no fixed number has to be
            // kept up.
            const double height = ui::measureText(c.description, gfx::Font::system(13), {width, 0}).height;
            const double line = ui::measureText("持证上岗", gfx::Font::system(13), {width, 0}).height;
            // Proves that the long text really wraps; otherwise the positions below would be
            // checked with one-line descriptions only.
            if (c.description.size() > 100) EXPECT_GT(height, 2 * line);
            ui::View* contact = text("联系方式", page->view().get());
            ASSERT_NE(contact, nullptr);
            EXPECT_NEAR(contact->frame().y(), 140 + height + 10, 1e-6);
            EXPECT_NEAR(text("联系电话:", page->view().get())->frame().y(), 140 + height + 50, 1e-6);
            // With missing texts there is no description to look up by its words; the positions
            // above are still checked with the height measured for an empty text.
            if (!c.description.empty()) {
                auto* label = dynamic_cast<ui::Label*>(text(c.description, page->view().get()));
                ASSERT_NE(label, nullptr);
                // 0 sets no limit on the lines; a fixed count would cut the long description
                // short.
                EXPECT_EQ(label->numberOfLines(), 0);
                EXPECT_NEAR(label->frame().height(), height, 1e-6);
            }
            ui::View* phone = tagged(MicroResumeViewController::kPhoneTag, page->view().get());
            ASSERT_NE(phone, nullptr);
            ASSERT_NE(callButton(*page), nullptr);
            // Sharing a superview with the number keeps the two together when a longer description
            // moves the contact down.
            EXPECT_EQ(callButton(*page)->superview(), phone->superview());
            ASSERT_TRUE(tap(callButton(*page)));
            // Without a number the button is still drawn and takes the tap, but the list of opened
            // URLs stays empty.
            EXPECT_EQ(ui::Application::shared().openedURLs(), c.dialled);
        }
        // The stack drops a second screen of the class on top, so this page has to go before the
        // next case opens its own; the half second lets the transition end.
        stack_->dismissViewController();
        advance(0.5);
    }
}

TEST_F(MicroResumeDetailTest, LoadedAgainOnlyWhenBackFromASavedForm) {
    service.on("simple_resume_show", Service::status(1, microResume()));
    service.on("simple_resume_operation", "get", Service::status(1, microResume()));
    // The form's load and its save share one method name and differ by the act, so each gets its
    // own reply.
    service.on("simple_resume_operation", "save", Service::status(1, {{"id", 31}}, "保存成功"));
    auto page = openPage();
    EXPECT_TRUE(testsupport::ScreenFixture::shows("更新于2026-05-20", page->view().get()));
    size_t start = mark();
    // Opened and left without a save: nothing asked again.
    ASSERT_TRUE(tap(rightButtons().at(0).get()));
    ASSERT_NE(dynamic_cast<EditResumeViewController*>(top()), nullptr);
    stack_->dismissViewController();
    advance(0.5);
    EXPECT_TRUE(shows(start).empty());

    ASSERT_TRUE(tap(rightButtons().at(0).get()));
    auto* form = dynamic_cast<EditResumeViewController*>(top());
    ASSERT_NE(form, nullptr);
    // The page hands its own id to the form; the save and the reload further down depend on it
    // being 31.
    EXPECT_EQ(form->mid(), 31);
    EXPECT_EQ(testsupport::barTitle(*stack_), "编辑微简历");
    // fill() finds a field by the text it shows, a typed value or a placeholder, hence the old
    // name as the first argument.
    fill("李明", "王强");
    // The loaded age is no day and the password is never filled in by the load, so without these
    // two entries the form's checks would stop the save.
    pickBirth({1996, 4, 2});
    fill("请输入管理密码", "pw12");
    base::Json saved = microResume();
    saved["uname"] = "王强";
    saved["refreshtime"] = "2026-06-01";
    // Changed before the save is tapped: the reload follows the save within the next half second
    // and would otherwise be answered with the old notice.
    service.on("simple_resume_show", Service::status(1, saved));
    start = mark();
    tapSave();
    advance(0.5);
    // Saved: back on the page, which loads the notice again and shows what was saved.
    EXPECT_EQ(alerts(), std::vector<std::string>{});
    ASSERT_EQ(top(), page.get());
    // The form's own load came before the mark, so the single request counted here is the save.
    EXPECT_EQ(sent(start, "simple_resume_operation").size(), 1u);
    const auto asked = shows(start);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(value(asked[0], "id"), "31");
    EXPECT_TRUE(testsupport::ScreenFixture::shows("王强", page->view().get()));
    // The old texts must be gone as well: a reload that drew over the first labels would pass the
    // check for the new name alone.
    EXPECT_FALSE(testsupport::ScreenFixture::shows("李明", page->view().get()));
    EXPECT_TRUE(testsupport::ScreenFixture::shows("更新于2026-06-01", page->view().get()));
    EXPECT_FALSE(testsupport::ScreenFixture::shows("更新于2026-05-20", page->view().get()));
    ASSERT_NE(callButton(*page), nullptr);
    EXPECT_EQ(testsupport::barTitle(*stack_), "微简历");
    ASSERT_EQ(rightButtons().size(), 1u);
    EXPECT_EQ(rightButtons()[0]->title(ui::StateNormal), "编辑");
    // Left for another screen: its button goes; back again, it comes back, no request.
    start = mark();
    stack_->pushAndDisplayViewController(ui::make<ScreenStub>());
    advance(0.5);
    EXPECT_TRUE(rightButtons().empty());
    stack_->dismissViewController();
    advance(0.5);
    EXPECT_EQ(rightButtons().size(), 1u);
    // The save counts for one reload only; coming back a second time, from a screen that saved
    // nothing, asks nothing.
    EXPECT_TRUE(shows(start).empty());
}

TEST_F(MicroResumeDetailTest, AFailedLoadShowsTheFailedNoticeWhoseTapLoadsAgain) {
    // The replies are used in turn: the first load is refused, and the one started by the tap gets
    // the notice.
    service.sequence("simple_resume_show", "",
                     {Service::status(0, nullptr, "网络繁忙"), Service::status(1, microResume())});
    auto page = openPage();
    EXPECT_EQ(alerts(), std::vector<std::string>{"网络繁忙"});
    EXPECT_TRUE(blank(*page));
    EXPECT_TRUE(testsupport::ScreenFixture::shows(frame::kLoadFailedText, page->view().get()));
    const size_t start = mark();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    advance(0.5);
    EXPECT_EQ(shows(start).size(), 1u);
    EXPECT_TRUE(testsupport::ScreenFixture::shows("李明", page->view().get()));
    // Shown: a tap on the page asks nothing more.
    ASSERT_TRUE(tap(text("自我描述", page->view().get())));
    advance(0.5);
    EXPECT_EQ(shows(start).size(), 1u);
}

}  // namespace
}  // namespace resumetest
