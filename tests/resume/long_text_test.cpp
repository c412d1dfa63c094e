// The self-evaluation editor and the entries' long-text editor: the hint, Return, loading once,
// saving (empty text too), "保存" before the load or during a save, saves without a result, and the
// editor's title, hint, preset text and report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/Form.h"
#include "resume/AchievementViewController.h"
#include "resume/HintedTextArea.h"
#include "resume/ResumeScreens.h"
#include "resume/SelfEvaluationViewController.h"
#include "support/Drawn.h"
#include "support/StackReading.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace resumetest {
namespace {

// The long text a screen shows, with its hint: the area that answers for the screen's text view.
HintedTextArea* area(ui::ViewController& screen) {
    // Gets to the area through the text view's delegate, so it finds nothing on a screen without a
    // text view or with a delegate of another type, and then returns null.
    auto* text = testsupport::findIn<ui::TextView>(screen.view().get());
    return text ? dynamic_cast<HintedTextArea*>(text->delegate().get()) : nullptr;
}
// The bar's "保存" pressed twice before anything settles is the button's action sent twice.
void pressSave(CustomNavigationController& stack) {
    stack.getRightBtn().at(0)->sendActions(ui::ControlEvent::TouchUpInside);
}

class SelfEvaluationTest : public ResumeScreenTest {
  protected:
    // Pushed first, then given its resume, as the overview does.
    std::shared_ptr<SelfEvaluationViewController> openEditor(const std::string& stored) {
        service.on("edit_resume_specialty", "get",
                   Service::status(1, {{"id", 7}, {"uid", 3}, {"specialty", stored}}));
        auto editor = ui::make<SelfEvaluationViewController>();
        stack_->pushAndDisplayViewController(editor);
        editor->setPid(7);
        advance(0.5);
        return editor;
    }
    std::vector<RecordedRequest> saves(size_t from) const {
        std::vector<RecordedRequest> found;
        for (const auto& r : sent(from, "edit_resume_specialty")) {
            if (r.act == "save") found.push_back(r);
        }
        return found;
    }
    void tapSave() { ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get())); }
    bool hintShows(SelfEvaluationViewController& editor) const {
        return area(editor)->hint() && !area(editor)->hint()->isHidden();
    }
};

// Return ends the typing instead of adding a line, so the text stays 好 and the view gives up the
// focus. The hint has to follow the text both ways: hidden by the first character, back when the
// last one is erased.
TEST_F(SelfEvaluationTest, HintShowsExactlyWhileEmptyAndReturnIsNotInserted) {
    auto editor = openEditor("");
    EXPECT_EQ(testsupport::barTitle(*stack_), "自我评价");
    EXPECT_TRUE(hintShows(*editor));
    ASSERT_TRUE(tap(area(*editor)->textView().get()));
    type("好");
    EXPECT_FALSE(hintShows(*editor));
    pressReturn();
    EXPECT_EQ(area(*editor)->text(), "好");
    EXPECT_FALSE(area(*editor)->textView()->isFirstResponder());
    ASSERT_TRUE(tap(area(*editor)->textView().get()));
    device->pressBackspace();
    settle();
    EXPECT_EQ(area(*editor)->text(), "");
    EXPECT_TRUE(hintShows(*editor));
}

// A self-evaluation typed line after line keeps the line being typed and the caret in sight above the
// keyboard; when the keyboard goes the text area is whole again, its lower part showing text.
TEST_F(SelfEvaluationTest, TheLineBeingTypedStaysAboveTheKeyboard) {
    auto editor = openEditor("");
    ui::TextView& text = *area(*editor)->textView();
    ASSERT_TRUE(tap(&text));
    advance(0.5);
    // Read while the keyboard is up, as the last check needs this edge after the keyboard has
    // gone.
    const double keyboardTop = ui::Keyboard::shownFrame().y();
    for (int line = 1; line <= 30; ++line) {
        SCOPED_TRACE(line);
        // Shift with Return starts a new line, since Return alone ends the typing; the first line
        // needs no break before it.
        if (line > 1) device->pressShiftReturn();
        type("第" + std::to_string(line) + "行：踏实肯干，善于沟通");
        EXPECT_TRUE(testsupport::drawn::typedLineShows(text, *device));
    }
    pressReturn();
    advance(0.5);
    EXPECT_FALSE(ui::Keyboard::isVisible());
    const ui::Rect frame = testsupport::drawn::frameInWindow(text);
    // The strip looked at is the part the keyboard covered, drawn in by 10 at top and bottom and 5
    // at the sides. With the keyboard's top at 400 and the area's end at 600 it would run from 410
    // to 590, a height of 600 - 400 - 20 = 180; text there shows that the area has its full height
    // back.
    EXPECT_TRUE(testsupport::drawn::inkIn(
        *device,
        ui::Rect(frame.x() + 5, keyboardTop + 10, frame.width() - 10, frame.maxY() - keyboardTop - 20)))
        << "the lower part of the text area shows text again";
}

TEST_F(SelfEvaluationTest, StoredTextComesBackIntactAndAnEmptyTextIsSavedToo) {
    struct Case {
        std::string stored;
        bool clear;
        std::string saved;
    };
    // The first text holds characters that separate and escape form fields, so it could come back
    // cut or changed if it were sent raw. The other two end up empty, one by erasing and one from
    // the start, and neither may be held back as unfilled.
    for (const Case& c : std::vector<Case>{{"a&&b=c%", false, "a&&b=c%"}, {"x", true, ""}, {"", false, ""}}) {
        SCOPED_TRACE(c.stored);
        service.on("edit_resume_specialty", "save", Service::status(1));
        const size_t start = mark();
        auto editor = openEditor(c.stored);
        EXPECT_EQ(area(*editor)->text(), c.stored);
        EXPECT_EQ(hintShows(*editor), c.stored.empty());
        if (c.clear) {
            ASSERT_TRUE(tap(area(*editor)->textView().get()));
            device->pressBackspace();
            settle();
        }
        tapSave();
        const auto sentSaves = saves(start);
        ASSERT_EQ(sentSaves.size(), 1u);
        EXPECT_EQ(sentSaves[0].field("pid"), "7");
        // The text goes escaped for the wire, every character kept.
        EXPECT_EQ(sentSaves[0].field("specialty"), Form::encodeValue(c.saved));
        EXPECT_EQ(top(), root.get());
    }
}

TEST_F(SelfEvaluationTest, SaveWaitsForTheLoadAndRunsOnceAtATime) {
    service.on("edit_resume_specialty", "get", Service::status(1, {{"id", 7}, {"specialty", "原来的评价"}}));
    service.on("edit_resume_specialty", "save", Service::status(1));
    auto editor = ui::make<SelfEvaluationViewController>();
    // Opened by hand, since openEditor waits for the load, and the first press has to come while
    // it is still running.
    stack_->pushAndDisplayViewController(editor);
    editor->setPid(7);
    size_t start = mark();
    pressSave(*stack_);  // the load has not answered
    advance(0.5);
    EXPECT_TRUE(saves(start).empty());
    EXPECT_EQ(area(*editor)->text(), "原来的评价");
    // A second setPid loads nothing more.
    start = mark();
    editor->setPid(8);
    advance(0.5);
    EXPECT_TRUE(sent(start, "edit_resume_specialty").empty());
    start = mark();
    pressSave(*stack_);
    pressSave(*stack_);
    advance(0.5);
    // No time passes between the two presses, so the second meets a save still running; a count of
    // 1 shows that it was dropped, not queued.
    EXPECT_EQ(saves(start).size(), 1u);
    EXPECT_EQ(top(), root.get());
}

// One failure, one alert: the service's refusal says why and nothing follows it.
TEST_F(SelfEvaluationTest, SaveWithoutAResultKeepsTheScreenAndTheTextUnderOneAlert) {
    struct Case {
        const char* name;
        testsupport::Reply reply;
        bool online;
        std::vector<std::string> alerts;
    };
    // A refusal shows the service's own words, and a fixed text stands in when they are empty.
    // Without a reply or a network the alert is about the connection. Offline, the scripted reply
    // would accept, so the alert and the count of 0 requests show that nothing went out.
    const std::vector<Case> cases = {
        {"refused", Service::status(0, nullptr, "保存出错"), true, {"保存出错"}},
        {"refused as empty", Service::status(0, nullptr, "请填写自我评价"), true, {"请填写自我评价"}},
        {"refused without a reason", Service::status(0, nullptr, ""), true, {"资料保存失败!"}},
        {"no reply", Service::noReply(), true, {"网络请求超时，请稍后重试!"}},
        {"offline", Service::status(1), false, {"当前网络不可用，请检查网络连接！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading needs the network, so it is on before the editor opens and takes the case's
        // state only after the typing.
        network->set(true);
        auto editor = openEditor("旧");
        service.on("edit_resume_specialty", "save", c.reply);
        ASSERT_TRUE(tap(area(*editor)->textView().get()));
        type("新");
        network->set(c.online);
        const size_t start = mark();
        tapSave();
        EXPECT_EQ(saves(start).size(), c.online ? 1u : 0u);
        // The alerts are answered and their texts collected, so comparing the whole list also
        // fails on a second alert.
        EXPECT_EQ(testsupport::drawn::answerAlerts([this](const ui::View* v) { return tap(v); }), c.alerts);
        EXPECT_EQ(top(), editor.get());
        EXPECT_EQ(area(*editor)->text(), "旧新");
        stack_->dismissViewController();
        advance(0.5);
    }
}

// Keeps the reported texts in order, so a test can tell an empty report from no report at all.
struct Scans : AchievementDelegate {
    void achievementScanf(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

class EntryTextEditorTest : public ResumeScreenTest {
  protected:
    // The editors of a test all report to the one scans object, so its list grows over them.
    std::shared_ptr<AchievementViewController> pushEditor() {
        auto editor = ui::make<AchievementViewController>();
        editor->setDelegate(scans);
        stack_->pushAndDisplayViewController(editor);
        settle();
        return editor;
    }
    std::shared_ptr<Scans> scans = std::make_shared<Scans>();
};

TEST_F(EntryTextEditorTest, TitleHintAndContentInTheCallersOrder) {
    struct Case {
        const char* name;
        bool training;
        const char* content;  // null: none given
        std::string bar, hint;
        bool hintAfterClearing;
    };
    const std::vector<Case> cases = {
        {"work", false, nullptr, "职责介绍", "输入你对自己工作职责的简短描述", true},
        {"training", true, nullptr, "培训描述", "请对你的培训内容做一个简短的描述", true},
        {"work, written", false, "带领团队", "职责介绍", "", false},
        {"training, written", true, "急救课程", "培训描述", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = pushEditor();
        // The call replaces both the title and the hint the editor starts with; the work cases
        // skip it and so check those defaults.
        if (c.training) editor->setTitle("培训描述", "请对你的培训内容做一个简短的描述");
        // Handing over a text removes the hint object, even one just set by setTitle, so the order
        // here is title first and content second.
        if (c.content) editor->setContent(c.content);
        settle();
        EXPECT_EQ(testsupport::barTitle(*stack_), c.bar);
        EXPECT_EQ(area(*editor)->text(), c.content ? c.content : "");
        if (c.hint.empty()) {
            EXPECT_EQ(area(*editor)->hint(), nullptr);
        } else {
            ASSERT_NE(area(*editor)->hint(), nullptr);
            EXPECT_EQ(area(*editor)->hint()->text(), c.hint);
            EXPECT_FALSE(area(*editor)->hint()->isHidden());
        }
        // Emptied, the text shows the hint again only when no text was handed over.
        area(*editor)->setText("");
        EXPECT_EQ(area(*editor)->hint() != nullptr && !area(*editor)->hint()->isHidden(),
                  c.hintAfterClearing);
        stack_->dismissViewController();
        advance(0.5);
    }
    // Content handed over before the view is built.
    auto early = ui::make<AchievementViewController>();
    // The text is kept until the push builds the view, with the same result as content given
    // afterwards: the text is there and no hint exists.
    early->setContent("先写好的");
    stack_->pushAndDisplayViewController(early);
    settle();
    EXPECT_EQ(area(*early)->text(), "先写好的");
    EXPECT_EQ(area(*early)->hint(), nullptr);
}

TEST_F(EntryTextEditorTest, SaveReportsTheTextAndBackDiscardsIt) {
    auto editor = pushEditor();
    editor->setContent("a&&b=c%");
    ASSERT_TRUE(tap(area(*editor)->textView().get()));
    type("!");
    pressReturn();
    EXPECT_EQ(area(*editor)->text(), "a&&b=c%!");
    ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    advance(0.5);
    EXPECT_EQ(scans->texts, std::vector<std::string>{"a&&b=c%!"});
    EXPECT_EQ(top(), root.get());

    // Empty text is reported as it is; back reports nothing.
    auto empty = pushEditor();
    ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    advance(0.5);
    auto discarded = pushEditor();
    ASSERT_TRUE(tap(area(*discarded)->textView().get()));
    type("不要了");
    // Back takes the other way out: the typed text goes with the screen, so the list below still
    // ends with the empty report of the editor before.
    stack_->returnButtonClicked();
    advance(0.5);
    EXPECT_EQ(scans->texts, (std::vector<std::string>{"a&&b=c%!", ""}));
    EXPECT_EQ(top(), root.get());
}

}  // namespace
}  // namespace resumetest
