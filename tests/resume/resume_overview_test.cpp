// The resume overview: the section rows and the screens they open, the completeness bar, the title
// edited in place, the photo, and what a failed load leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/LoadFailedNotice.h"
#include "frame/ScreenEntries.h"
#include "resume/ChangeResumeViewController.h"
#include "resume/EducationArrayViewController.h"
#include "resume/InfoViewController.h"
#include "resume/IntentionCenterViewController.h"
#include "resume/ResumeScreens.h"
#include "resume/SelfEvaluationViewController.h"
#include "resume/VideoPlayViewController.h"
#include "support/Drawn.h"
#include "support/ScreenStub.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace resumetest {
namespace {

// Drives the resume overview screen through its visible controls and checks both the screens it
// opens and the requests the stubbed service receives. A record built here answers "edit_resume",
// with one flag marking all eight sections as filled or empty. Two ids are kept apart: 7, set in
// InitData before each test, goes out with "edit_resume" and the photo upload, while 9, from the
// record, goes to the editors and the title save. Looping tests dismiss what they opened and
// advance the clock, so that the next case opens its own overview.
base::Json overview(bool filled, int percent = 40, const std::string& title = "我的简历一",
                    const std::string& video = "http://video.test/v.mp4") {
    // The flags are the numbers 1 and 0. The video address is passed on its own, so a case can
    // mark the video as filled and still give no playable address.
    const int flag = filled ? 1 : 0;
    // The values for "id", "uid" and the pid of InitData all differ (9, 3 and 7), so a check on
    // one of them fails if another was used.
    return {{"id", 9},
            {"uid", 3},
            {"title", title},
            {"refreshtime", "2026-03-01"},
            {"complete_percent", percent},
            {"photo", 0},
            {"photo_img", ""},
            {"info", flag},
            {"hope", flag},
            {"specialty", flag},
            {"education", flag},
            {"work", flag},
            {"training", flag},
            {"skill", flag},
            {"video", flag},
            {"video_url", video}};
}

class OverviewTest : public ResumeScreenTest {
  protected:
    void SetUp() override {
        ResumeScreenTest::SetUp();
        // This is the id the load and the photo upload are expected to carry; the record's own id
        // is 9.
        InitData::setPid(7);
    }
    // The reply is registered before the screen is opened, because opening it already sends the
    // request.
    std::shared_ptr<ChangeResumeViewController> openOverview(const base::Json& record) {
        service.on("edit_resume", Service::status(1, record));
        return open(ui::make<ChangeResumeViewController>());
    }
    // ---- the overview as it shows
    ui::View* row(ChangeResumeViewController& screen, int tag) { return tagged(tag, screen.view().get()); }
    // The same button starts the editing and, tapped again, ends it. It is found by its picture,
    // so changing the picture breaks this lookup.
    ui::Button* pencilButton(ChangeResumeViewController& screen) {
        return pictured("edit.jpg", screen.view().get());
    }
    ui::TextField* titleField(ChangeResumeViewController& screen) {
        return one<ui::TextField>(screen.view().get());
    }
    // The fill of the completeness bar whose label reads `percent`.
    ui::View* fill(ChangeResumeViewController& screen, const std::string& percent) {
        // The fill has no text or tag to search for, so it is reached from the label: the first
        // subview of the view both sit in. This holds only while the fill is added before the
        // label.
        ui::View* label = text(percent, screen.view().get());
        return label && !label->superview()->subviews().empty() ? label->superview()->subviews().front().get()
                                                                : nullptr;
    }
    // The title the preview takes for its bar: the one the screen holds for the resume.
    std::string titleHeld(ChangeResumeViewController& screen) {
        // The held title is not visible on the overview itself, so the preview is opened just to
        // read its bar. If the tap opened nothing, the stack is left alone; dismissing then would
        // remove the overview under test.
        if (!tap(stack_->getRightBtn().at(0).get())) return "";
        std::string title = testsupport::drawn::barTitle();
        if (top() != &screen) {
            stack_->dismissViewController();
            advance(0.5);
        }
        return title;
    }
    // The stub's calls, or the id a resume editor of this folder was given.
    std::string handedOver() const {
        // Editors that are real classes here are asked for the id they hold. Other screens are
        // stubs that record their calls, so those are read further down.
        if (auto* info = dynamic_cast<InfoViewController*>(top()))
            return "pid " + std::to_string(info->pid());
        if (auto* hope = dynamic_cast<IntentionCenterViewController*>(top()))
            return "pid " + std::to_string(hope->pid());
        if (auto* self = dynamic_cast<SelfEvaluationViewController*>(top()))
            return "pid " + std::to_string(self->pid());
        // The type tells the list screen which section it shows: row 203 gives "setPid 9 3".
        if (auto* list = dynamic_cast<EducationArrayViewController*>(top()))
            return "setPid " + std::to_string(list->pid()) + " " + std::to_string(list->type());
        if (auto* review = dynamic_cast<VideoPlayViewController*>(top()))
            return "url " + review->videoFileURL();
        std::string calls;
        if (auto* stub = dynamic_cast<ScreenStub*>(top())) {
            for (const auto& c : stub->calls()) {
                // Calls that start with "viewCan" are left out, so a stub that was given nothing
                // yields an empty string. The rest are joined with "; " in the order they came.
                if (c.rfind("viewCan", 0) != 0) calls += (calls.empty() ? "" : "; ") + c;
            }
        }
        return calls;
    }
};

// Each case opens a new overview, taps one row and compares the class of the screen on top and
// what it was handed.
TEST_F(OverviewTest, RowsOpenTheirEditorsByFlag) {
    struct Case {
        bool filled;
        std::string video;
        int tag;
        const char* screen;
        std::string handed;
    };
    // Rows 200 to 202 open the same editor whether filled or not. Rows 203, 204, 206 and 207 open
    // an entry form when empty and the list when filled, with the tag less 200 as the type. Row
    // 205 plays only when the flag is set and the address is neither "0" nor empty; otherwise it
    // opens the recorder.
    const std::vector<Case> cases = {
        {false, "0", 200, "InfoViewController", "pid 9"},
        {false, "0", 201, "IntentionCenterViewController", "pid 9"},
        {false, "0", 202, "SelfEvaluationViewController", "pid 9"},
        {false, "0", 203, "AddLeisureSkillViewController", ""},
        {false, "0", 204, "WordViewController", ""},
        {false, "0", 205, "VideoRecoderViewController", ""},
        {false, "0", 206, "EducationViewController", ""},
        {false, "0", 207, "TrainViewController", ""},
        {true, "x", 200, "InfoViewController", "pid 9"},
        {true, "x", 201, "IntentionCenterViewController", "pid 9"},
        {true, "x", 202, "SelfEvaluationViewController", "pid 9"},
        {true, "x", 203, "EducationArrayViewController", "setPid 9 3"},
        {true, "x", 204, "EducationArrayViewController", "setPid 9 4"},
        {true, "http://video.test/v.mp4", 205, "VideoPlayViewController", "url http://video.test/v.mp4"},
        {true, "0", 205, "VideoRecoderViewController", ""},
        {true, "", 205, "VideoRecoderViewController", ""},
        {true, "x", 206, "EducationArrayViewController", "setPid 9 6"},
        {true, "x", 207, "EducationArrayViewController", "setPid 9 7"},
    };
    // A filled section lists one entry.
    const base::Json entry = base::Json::array({{{"id", 1}, {"skill_name", "a"}, {"starttime", "2010-9"}}});
    // One entry answers all four sections, so it carries a skill name as well as a start time.
    for (const char* section :
         {"edit_resume_skill", "edit_resume_work", "edit_resume_education", "edit_resume_training"})
        service.on(section, "get", Service::status(1, entry));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tag) + (c.filled ? " filled " : " empty ") + c.video);
        // Taken before opening, so that requests of earlier cases do not count towards the single
        // load expected.
        const size_t start = mark();
        auto screen = openOverview(overview(c.filled, 40, "我的简历一", c.video));
        ASSERT_EQ(sent(start, "edit_resume").size(), 1u);
        EXPECT_EQ(sent(start, "edit_resume")[0].field("pid"), "7");
        // The search stays inside the tapped row, since the other rows show the same word. The
        // word follows the flag alone: a filled video with address "0" still reads as complete
        // although its row opens the recorder.
        EXPECT_EQ(
            dynamic_cast<ui::Label*>(text(c.filled ? "完整" : "不完整", row(*screen, c.tag))) != nullptr,
            true);
        ASSERT_TRUE(tap(row(*screen, c.tag)));
        // Compared by registered class name, which works for the stubs as well as for the real
        // controllers.
        ASSERT_TRUE(ui::ClassRegistry::isKindOf(*top(), c.screen)) << dump();
        EXPECT_EQ(handedOver(), c.handed);
        stack_->dismissViewController();
        advance(0.5);
        EXPECT_EQ(top(), screen.get());
        stack_->dismissViewController();
        advance(0.5);
    }
}

// The full bar is 80 points wide, so 50 percent gives 40. At 130 percent the fill stops at 80
// while the label still shows the number as it came.
TEST_F(OverviewTest, CompletenessBarFillsByPercent) {
    struct Case {
        int percent;
        double width;
        std::string label;
    };
    for (const Case& c :
         std::vector<Case>{{0, 0, "0%"}, {50, 40, "50%"}, {100, 80, "100%"}, {130, 80, "130%"}}) {
        SCOPED_TRACE(c.percent);
        auto screen = openOverview(overview(false, c.percent));
        ASSERT_NE(fill(*screen, c.label), nullptr);
        EXPECT_DOUBLE_EQ(fill(*screen, c.label)->frame().width(), c.width);
        EXPECT_TRUE(shows(c.label, screen->view().get()));
        stack_->dismissViewController();
        advance(0.5);
    }
}

// Covers both ways to end the editing, the pencil and the return key, against an accepted, a
// refused and an unanswered save.
TEST_F(OverviewTest, TitleIsSavedWhenEditingEndsAndComesBackWhenRefused) {
    struct Case {
        const char* name;
        std::string typed;
        bool returnKey;
        testsupport::Reply reply;
        std::string sentTitle;
        std::string shown;
        std::string alert;
    };
    // Typed text is added after the existing title, so "二" turns "我的简历一" into "我的简历一二". Ending
    // without typing still sends the unchanged title. After a refusal or no reply the old title is
    // shown again.
    const std::vector<Case> cases = {
        {"two taps", "", false, Service::status(1), "我的简历一", "我的简历一", ""},
        {"return", "二", true, Service::status(1), "我的简历一二", "我的简历一二", ""},
        {"refused", "二", false, Service::status(0, nullptr, "标题已存在"), "我的简历一二", "我的简历一",
         "标题已存在"},
        {"no reply", "二", true, Service::noReply(), "我的简历一二", "我的简历一",
         "网络请求超时，请稍后重试!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = openOverview(overview(true));
        service.on("edit_resume_title", c.reply);
        ASSERT_TRUE(tap(pencilButton(*screen)));
        EXPECT_TRUE(titleField(*screen)->isUserInteractionEnabled());
        if (!c.typed.empty()) {
            // The pencil only unlocks the field; the tap on it gives it the focus that the typing
            // goes to.
            ASSERT_TRUE(tap(titleField(*screen)));
            type(c.typed);
        }
        const size_t start = mark();
        if (c.returnKey) {
            pressReturn();
        } else {
            ASSERT_TRUE(tap(pencilButton(*screen)));
        }
        const auto titles = sent(start, "edit_resume_title");
        // Exactly one save per edit: the return key must not send once for itself and once more
        // for the end of editing.
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_EQ(titles[0].act, "save");
        EXPECT_EQ(titles[0].field("pid"), "9");
        EXPECT_EQ(titles[0].field("title"), c.sentTitle);
        EXPECT_EQ(alertMessage(), c.alert);
        // An open alert has to be answered before the preview button can be tapped further down.
        if (alert()) answerAlert("确定");
        EXPECT_EQ(titleField(*screen)->text(), c.shown);
        EXPECT_FALSE(titleField(*screen)->isUserInteractionEnabled());
        // The field and the title handed to the preview are checked separately, as a refused save
        // must restore both.
        EXPECT_EQ(titleHeld(*screen), c.shown);
        stack_->dismissViewController();
        advance(0.5);
    }
}

TEST_F(OverviewTest, WithoutARecordTheNoticeLoadsAgainAndAFailedReloadKeepsTheRecord) {
    // The replies are used in order: opening gets the refusal, the first tap on the notice gets no
    // reply, and the second tap gets the record.
    service.sequence(
        "edit_resume", "",
        {Service::status(0, nullptr, "简历不存在"), Service::noReply(), Service::status(1, overview(true))});
    auto screen = open(ui::make<ChangeResumeViewController>());
    EXPECT_EQ(alertMessage(), "简历不存在");
    answerAlert("确定");
    // Refused, then no reply: no resume with nothing filled in, nothing to tap that needs the record.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const ui::View* shown = screen->view().get();
        EXPECT_TRUE(shows(frame::kLoadFailedText, shown)) << dump(shown);
        // These are texts an overview drawn from an empty record would show.
        for (const char* wrong : {"0%", "不完整", "完整", "刷新时间  "})
            EXPECT_FALSE(shows(wrong, shown)) << wrong;
        EXPECT_EQ(testsupport::findButtonWithImageIn("edit.jpg", shown), nullptr);
        EXPECT_EQ(testsupport::findTagIn(200, shown), nullptr);
        // "预览" cannot title the preview: it says so and opens nothing.
        ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
        EXPECT_EQ(alertMessage(), frame::kLoadFirstText);
        answerAlert("确定");
        EXPECT_EQ(top(), screen.get());
        const size_t start = mark();
        ASSERT_TRUE(tap(frame::kLoadFailedText));
        EXPECT_EQ(sent(start, "edit_resume").size(), 1u);
        // The first retry goes unanswered and can raise an alert; the second brings the record.
        if (alert()) answerAlert("确定");
    }
    EXPECT_FALSE(shows(frame::kLoadFailedText, screen->view().get()));
    // Now it came; a row opens its editor; coming back while the service fails keeps the record.
    ASSERT_TRUE(tap(row(*screen, 200)));
    ASSERT_NE(dynamic_cast<InfoViewController*>(top()), nullptr);
    // Replaces the used-up sequence, and does so before the dismissal because the overview loads
    // again when it reappears.
    service.on("edit_resume", Service::noReply());
    stack_->dismissViewController();
    advance(0.5);
    if (alert()) answerAlert("确定");
    EXPECT_EQ(titleField(*screen)->text(), "我的简历一");
    EXPECT_TRUE(shows("完整", row(*screen, 201)));
    // Text left on the screen would not prove that the record was kept; the editor receiving id 9
    // does.
    ASSERT_TRUE(tap(row(*screen, 201)));
    auto* hope = dynamic_cast<IntentionCenterViewController*>(top());
    ASSERT_NE(hope, nullptr);
    EXPECT_EQ(hope->pid(), 9);
}

TEST_F(OverviewTest, PreviewAndPhoto) {
    auto screen = openOverview(overview(true));
    ASSERT_EQ(stack_->getRightBtn().size(), 1u);
    ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    // The cast goes to the entry type, so the check does not depend on which controller implements
    // the preview.
    auto* preview = dynamic_cast<frame::ResumeShowEntry*>(top());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(testsupport::drawn::barTitle(), "我的简历一");
    stack_->dismissViewController();
    advance(0.5);

    // A cut photo goes up for the current resume; the button shown then takes it.
    service.on("avatar_photo", Service::status(1));
    const size_t start = mark();
    const gfx::Image image = gfx::Image::named("go.png");
    // Called directly with the finished image, so no photo picking or cutting is needed here.
    screen->getCutImage(image);
    advance(0.5);
    const auto uploads = sent(start, "avatar_photo");
    ASSERT_EQ(uploads.size(), 1u);
    // The upload carries the pid of InitData, not the record's id 9 that the title save uses.
    EXPECT_EQ(uploads[0].field("pid"), "7");
    EXPECT_NE(testsupport::findButtonWithImageIn("go.png", screen->view().get()), nullptr);
    // A missing image sends nothing.
    const size_t none = mark();
    // The new mark is needed because the upload above would otherwise be counted as well.
    screen->getCutImage(gfx::Image());
    advance(0.5);
    EXPECT_TRUE(sent(none, "avatar_photo").empty());
}

}  // namespace
}  // namespace resumetest
