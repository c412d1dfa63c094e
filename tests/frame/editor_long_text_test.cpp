// The long-text editor: Return, the counter in UTF-16 units, the placeholders, preset text, the
// report and the bar button.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Text.h"
#include "frame/CustomNavigationController.h"
#include "frame/IntruduceViewController.h"
#include "frame/SuperViewController.h"
#include "support/Drawn.h"
#include "support/ScreenFixture.h"
#include "support/StackReading.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TextView.h"

using testsupport::ScreenFixture;

namespace {

// The root under the editor. A count of 1 means that the editor has gone, 2 that it is still
// there.
class Form : public SuperViewController {};

// Both lists grow together in one call, so entries with the same index belong to the same report.
struct Reports : IntruduceDelegate {
    void IntruduceGetContent(const std::string& text, int64_t length) override {
        texts.push_back(text);
        lengths.push_back(length);
    }
    std::vector<std::string> texts;
    std::vector<int64_t> lengths;
};

class LongTextEditorTest : public ScreenFixture {
  protected:
    void SetUp() override {
        stack_ = ui::make<CustomNavigationController>(ui::make<Form>());
        show(stack_);
    }
    // The wait lets the push end, so that the bar title, the bar button and the views can be read
    // and tapped straight after.
    void pushEditor(const std::shared_ptr<IntruduceViewController>& editor) {
        stack_->pushAndDisplayViewController(editor);
        advance(0.5);
    }
    // The editor's save button is the first on the right. Null means the bar has none, as after a
    // pop.
    ui::Button* saveButton() {
        auto buttons = stack_->getRightBtn();
        return buttons.empty() ? nullptr : buttons.front().get();
    }
    // The editor's text view, its count under the text ("N/200") and whether a placeholder shows.
    ui::TextView* textOf(IntruduceViewController& editor) { return one<ui::TextView>(editor.view().get()); }
    static std::string counterOf(IntruduceViewController& editor) {
        const ui::View* counter = testsupport::findTextContainingIn("/200", editor.view().get());
        return counter ? testsupport::shownText(*counter) : "<no counter>";
    }
    // Tries the three known hints and stops at the first one shown. The search is kept to the
    // editor's own view, so text elsewhere in the window can't count.
    bool placeholderShows(IntruduceViewController& editor) {
        for (const char* text :
             {"输入对公司的简要介绍。", "请简要叙述对自己的评价。避免使用一些空洞老套的话。",
              "请简要叙述职位的功能及要求！"}) {
            if (shows(text, editor.view().get())) return true;
        }
        return false;
    }

    std::shared_ptr<CustomNavigationController> stack_;
};

TEST_F(LongTextEditorTest, TypingCountsUtf16UnitsWithoutLimit) {
    struct Case {
        const char* name;
        std::string typed;
        std::string counter;
        int64_t length;
    };
    // 200 is only shown, not enforced: 250 letters are kept and reported whole. The six Chinese
    // characters are 18 bytes in UTF-8 but 6 units. The emoji lies outside the BMP and takes a
    // surrogate pair, so with the letter before it the count is 1 + 2 = 3.
    const std::vector<Case> cases = {
        {"250 characters pass 200", std::string(250, 'a'), "250/200", 250},
        {"Chinese counts one each", "公司规模很大", "6/200", 6},
        {"outside the BMP counts two", "a\xF0\x9F\x98\x80", "3/200", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = ui::make<IntruduceViewController>();
        auto reports = std::make_shared<Reports>();
        editor->setDelegate(reports);
        pushEditor(editor);
        // The counter is there from the start, before any change to the text.
        EXPECT_EQ(counterOf(*editor), "0/200");
        ASSERT_TRUE(tap(textOf(*editor)));
        type(c.typed);
        EXPECT_EQ(textOf(*editor)->text(), c.typed);
        EXPECT_EQ(counterOf(*editor), c.counter);
        EXPECT_FALSE(placeholderShows(*editor));
        ASSERT_TRUE(tap(saveButton()));
        // Comparing whole lists also proves that a save reports once only, with the text and its
        // length from the same call.
        EXPECT_EQ(reports->texts, std::vector<std::string>({c.typed}));
        EXPECT_EQ(reports->lengths, std::vector<int64_t>({c.length}));
        EXPECT_EQ(stack_->controllers().size(), 1u);
        EXPECT_TRUE(stack_->getRightBtn().empty());
    }
}

// Return is taken as "done": it closes editing, and the count of 3 for three characters shows that
// no line break slipped in. Shift with Return is the way to get a new line.
TEST_F(LongTextEditorTest, ReturnEndsEditingAndIsNotInserted) {
    auto editor = ui::make<IntruduceViewController>();
    pushEditor(editor);
    ASSERT_TRUE(tap(textOf(*editor)));
    type("第一行");
    pressReturn();
    EXPECT_EQ(textOf(*editor)->text(), "第一行");
    EXPECT_FALSE(textOf(*editor)->isEditing());
    EXPECT_EQ(counterOf(*editor), "3/200");
}

TEST_F(LongTextEditorTest, PlaceholderFollowsTheTitleAndComesBackWhenEmptied) {
    struct Case {
        const char* title;  // nullptr: none given
        const char* placeholder;
        const char* bar;
    };
    const std::vector<Case> cases = {
        {nullptr, "输入对公司的简要介绍。", "公司简介"},
        {"自我描述", "请简要叙述对自己的评价。避免使用一些空洞老套的话。", "自我描述"},
        {"职位描述", "请简要叙述职位的功能及要求！", "职位描述"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        auto editor = ui::make<IntruduceViewController>();
        pushEditor(editor);
        // The editor sets its own default title on the push, so this holds for each case until
        // setBarTitle replaces it.
        EXPECT_EQ(testsupport::barTitle(*stack_), "公司简介");
        if (c.title) editor->setBarTitle(c.title);
        EXPECT_EQ(testsupport::barTitle(*stack_), c.bar);
        // The title goes to the navigation bar alone. The controller's own title stays empty, so
        // it can't be used to learn which text is being edited.
        EXPECT_EQ(editor->title(), "");
        EXPECT_TRUE(shows(c.placeholder));
        // The whole hint reads, on two lines where it takes two.
        const auto cut = testsupport::drawn::cutLabels(editor->view().get());
        EXPECT_TRUE(cut.empty()) << testsupport::drawn::describe(cut);
        ASSERT_TRUE(tap(textOf(*editor)));
        type("ab");
        EXPECT_FALSE(shows(c.placeholder));
        // One backspace for each of the two letters typed. The hint must return once the text is
        // empty again, by way of ordinary editing.
        device->pressBackspace();
        device->pressBackspace();
        settle();
        EXPECT_EQ(textOf(*editor)->text(), "");
        EXPECT_TRUE(shows(c.placeholder));
        // Leaves the editor so that the next case starts from the root and shows() can't find this
        // case's hint.
        stack_->returnButtonClicked();
        advance(0.5);
    }
}

// The counterpart to the typing case above: once content has been preset, emptying the text does
// not bring the hint back.
TEST_F(LongTextEditorTest, PresetContentRemovesThePlaceholderForGood) {
    const std::string preset(120, 'x');
    auto editor = ui::make<IntruduceViewController>();
    auto reports = std::make_shared<Reports>();
    editor->setDelegate(reports);
    pushEditor(editor);
    editor->setContent(preset);
    settle();
    EXPECT_EQ(textOf(*editor)->text(), preset);
    EXPECT_EQ(counterOf(*editor), "120/200");
    EXPECT_FALSE(placeholderShows(*editor));
    EXPECT_FALSE(shows("输入对公司的简要介绍。"));
    textOf(*editor)->setText("");
    // The change is passed on by hand, so the editor reacts to the emptied text whether or not
    // setText tells it. The counter falling to 0/200 proves that it did, which gives the check for
    // the missing hint its meaning.
    editor->textViewDidChange(*textOf(*editor));
    EXPECT_FALSE(shows("输入对公司的简要介绍。"));
    EXPECT_EQ(counterOf(*editor), "0/200");
}

// Title and content may be given before the editor is on a stack, so it has to hold them until
// there is a bar and a view to put them in.
TEST_F(LongTextEditorTest, TitleAndContentGivenBeforeThePushAreKept) {
    auto editor = ui::make<IntruduceViewController>();
    editor->setBarTitle("自我描述");
    editor->setContent("我很踏实");
    pushEditor(editor);
    EXPECT_EQ(testsupport::barTitle(*stack_), "自我描述");
    EXPECT_EQ(textOf(*editor)->text(), "我很踏实");
    EXPECT_EQ(counterOf(*editor), "4/200");
    EXPECT_FALSE(placeholderShows(*editor));

    // With preset content no hint is shown, so the first editor can't tell whether an early title
    // picks the right one. This second editor gets the title alone.
    auto titled = ui::make<IntruduceViewController>();
    titled->setBarTitle("自我描述");
    stack_->returnButtonClicked();
    advance(0.5);
    pushEditor(titled);
    EXPECT_TRUE(shows("请简要叙述对自己的评价。避免使用一些空洞老套的话。"));
}

// Typing a long text line after line: the line being typed and the caret stay in sight above the
// keyboard, and so does the counter, clear of the text; when the keyboard goes the text view is whole
// again (its lower part shows text) and the counter is back at its foot.
TEST_F(LongTextEditorTest, TheLineBeingTypedAndTheCounterStayAboveTheKeyboard) {
    auto editor = ui::make<IntruduceViewController>();
    pushEditor(editor);
    editor->setBarTitle("职位描述");
    ui::TextView* text = textOf(*editor);
    const ui::View* counter = testsupport::findTextContainingIn("/200", editor->view().get());
    ASSERT_NE(counter, nullptr);
    // Taken before the keyboard comes up, as the place to which the counter has to return at the
    // end.
    const ui::Rect resting = testsupport::drawn::frameInWindow(*counter);
    ASSERT_TRUE(tap(text));
    advance(0.5);
    // Read only after the wait, when the keyboard has come to rest. Read earlier, it could give a
    // place the keyboard is still moving through.
    const double keyboardTop = ui::Keyboard::shownFrame().y();
    std::string typed;
    for (int line = 1; line <= 30; ++line) {
        SCOPED_TRACE(line);
        if (line > 1) {
            // A plain Return would end editing, so the line breaks are typed with Shift held.
            device->pressShiftReturn();
            typed += "\n";
        }
        const std::string words = "第" + std::to_string(line) + "行：负责服务端开发";
        type(words);
        // The expected text grows in step with the typing and serves as the reference for both the
        // text and the counter below.
        typed += words;
        // Checked after each line, as the text has to scroll along while it grows; a check at the
        // end alone would miss a line hidden on the way.
        EXPECT_TRUE(testsupport::drawn::typedLineShows(*text, *device));
    }
    EXPECT_EQ(text->text(), typed);
    // Nine lines of 11 units, 21 lines of 12 and 29 line breaks make 99 + 252 + 29 = 380, so the
    // counter reads 380/200.
    EXPECT_EQ(counterOf(*editor), std::to_string(base::text::utf16Length(typed)) + "/200");
    const ui::Rect shownCounter = testsupport::drawn::frameInWindow(*counter);
    EXPECT_LE(shownCounter.maxY(), keyboardTop);
    // Being above the keyboard is not enough, as a parent view could still clip the counter. The
    // visible part must equal the whole frame.
    EXPECT_EQ(testsupport::drawn::shownPart(*counter), shownCounter) << "the whole counter shows";
    // y grows downwards, so the caret's lower edge must not pass the counter's upper edge.
    EXPECT_LE(text->convertRect(text->caretRect(), nullptr).maxY(), shownCounter.minY())
        << "text under the counter";

    pressReturn();
    advance(0.5);
    EXPECT_FALSE(ui::Keyboard::isVisible());
    EXPECT_EQ(testsupport::drawn::frameInWindow(*counter), resting);
    const ui::Rect frame = testsupport::drawn::frameInWindow(*text);
    // The strip runs from 10 below the keyboard's former top down to the counter and stays 5 clear
    // of each side. The keyboard covered this area, so text drawn there shows that the text view
    // has grown back.
    EXPECT_TRUE(testsupport::drawn::inkIn(
        *device,
        ui::Rect(frame.x() + 5, keyboardTop + 10, frame.width() - 10, resting.minY() - keyboardTop - 10)))
        << "the lower part of the text view shows text again";
}

// Saving with nobody to report to ends editing but does not pop, so the text isn't lost. The count
// of 2 is the root and the editor.
TEST_F(LongTextEditorTest, WithoutDelegateSaveKeepsTheScreen) {
    auto editor = ui::make<IntruduceViewController>();
    pushEditor(editor);
    ASSERT_TRUE(tap(textOf(*editor)));
    type("abc");
    ASSERT_TRUE(tap(saveButton()));
    EXPECT_EQ(stack_->controllers().size(), 2u);
    EXPECT_FALSE(textOf(*editor)->isEditing());
    // The back button leaves without a report and takes the bar button away.
    stack_->returnButtonClicked();
    advance(0.5);
    EXPECT_EQ(stack_->controllers().size(), 1u);
    EXPECT_TRUE(stack_->getRightBtn().empty());
}

}  // namespace
