/*
 * Exercises a single-line text field inside a test app and checks its text, the events it sends,
 * the questions it puts to its delegate, and what it draws. The fixture's helper puts a field in
 * the window; a test then gives it focus, sends keys, commits or taps through the app harness, and
 * compares the results. A recording delegate with a length limit shows what the field asked before
 * it changed. Tests that build a field per case remove it before the next case, while drawing
 * tests compare rectangles of the rendered screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Text.h"
#include "gfx/Canvas.h"
#include "support/AppHarness.h"
#include "support/Drawn.h"
#include "support/FormHarness.h"
#include "support/KeyboardDriver.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

using ui::Color;
using ui::ControlEvent;
using ui::make;
using ui::Point;
using ui::Rect;
using ui::TextRange;

// A length limit as screens write it, counted in UTF-16 units.
class LimitDelegate : public ui::TextFieldDelegate {
  public:
    explicit LimitDelegate(size_t limit) : limit_(limit) {}
    // Holds the range of each change asked about, in order and parallel to the replacements.
    // Refused changes are listed too, because recording comes before the answer.
    std::vector<TextRange> ranges;
    std::vector<std::string> replacements;
    bool allowClear = true;
    int clearAsked = 0;

    bool textFieldShouldChangeCharacters(ui::TextField& field, TextRange range,
                                         const std::string& text) override {
        ranges.push_back(range);
        replacements.push_back(text);
        // Works out the length the text would have after the change. With a limit of 5 and "😀😀" in
        // the field, a third emoji gives 4 - 0 + 2 = 6 and is refused. A deletion adds nothing, so
        // it passes whenever the current text is within the limit.
        return base::text::utf16Length(field.text()) - range.length + base::text::utf16Length(text) <= limit_;
    }
    bool textFieldShouldClear(ui::TextField&) override {
        ++clearAsked;
        return allowClear;
    }

  private:
    size_t limit_;
};

class TextFieldTest : public ::testing::Test {
  protected:
    testsupport::AppHarness app;

    // The field goes straight into the window, so the frame is also its place on screen and can be
    // handed to pixels() as it is. The placeholder doubles as the name by which typeInto() finds
    // the field.
    std::shared_ptr<ui::TextField> field(const std::string& placeholder,
                                         Rect frame = Rect(20, 100, 280, 40)) {
        auto f = make<ui::TextField>(frame);
        f->setPlaceholder(placeholder);
        f->setFont(gfx::Font::system(15));
        app.window()->addSubview(f);
        app.settle();
        return f;
    }
    // The screen's pixels inside a rectangle (points), row by row.
    std::vector<Color> pixels(Rect r) {
        // Asks for a render on each call, so a test can change the field and read the same
        // rectangle again.
        const gfx::Canvas& canvas = app.host().render();
        const double s = canvas.scale();
        std::vector<Color> out;
        // Points become pixels by multiplying by the scale, and the far edges are left out. At a
        // scale of 2, a 280 by 40 rectangle at (20, 100) gives x 40 to 599 and y 200 to 279, which
        // is 44800 colours.
        for (int y = int(r.minY() * s); y < int(r.maxY() * s); ++y)
            for (int x = int(r.minX() * s); x < int(r.maxX() * s); ++x) out.push_back(canvas.pixelAt(x, y));
        return out;
    }
    static int darkPixels(const std::vector<Color>& px) {
        int n = 0;
        // Each comparison adds 0 or 1. The three components must sum to less than 0.6, so a grey
        // of 0.19 counts (0.57) and one of 0.25 does not (0.75); pale placeholder ink stays out of
        // the count.
        for (const Color& c : px) n += c.r() + c.g() + c.b() < 0.6;
        return n;
    }
};

TEST_F(TextFieldTest, ALengthLimitCountsUtf16UnitsWhateverIsTyped) {
    struct Case {
        const char* what;
        size_t limit;
        std::string typed;
        bool keyByKey;  // else committed at once, as an input method does
        std::string expected;
    };
    // Single keys fill the field until one no longer fits, while a commit is taken or refused as a
    // unit. Three emoji against 5 units stop at two, leaving one unit unused; the eight-character
    // commit against 4 leaves nothing, not its first four characters.
    const std::vector<Case> cases = {
        {"mobile number: the twelfth digit is refused", 11, "138001380001", true, "13800138000"},
        {"Chinese characters are one unit each", 5, "请输入您的联系方式", true, "请输入您的"},
        {"an emoji outside the basic plane is two units", 5, "😀😀😀", true, "😀😀"},
        {"a committed word that does not fit is refused whole", 4, "联系方式不能为空", false, ""},
        {"a committed word that fits is taken whole", 11, "联系方式", false, "联系方式"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto delegate = std::make_shared<LimitDelegate>(c.limit);
        auto f = field("请输入手机号");
        f->setDelegate(delegate);
        int changes = 0;
        f->addTarget(ControlEvent::EditingChanged, [&] { ++changes; });
        ASSERT_TRUE(testsupport::focus(app, *f));
        if (c.keyByKey)
            testsupport::typeKeys(app, c.typed);
        else
            app.type(c.typed);
        EXPECT_EQ(f->text(), c.expected);
        // A refused key sends no event. Accepted keys send one per character, so "😀😀" gives 2
        // although it is 4 units long; an accepted commit gives 1 whatever its length.
        EXPECT_EQ(changes, int(c.expected.empty() ? 0
                               : c.keyByKey       ? ui::textinput::characterCount(c.expected)
                                                  : 1));
        // Deleting is never refused by a length limit.
        app.pressBackspace();
        // The cut is a byte position: "😀😀" is 8 bytes and its last character starts at byte 4, so
        // the first emoji stays. The check for a character first covers the case where everything
        // was refused and backspace meets an empty field.
        EXPECT_EQ(f->text(), ui::textinput::characterCount(c.expected) > 0
                                 ? c.expected.substr(0, ui::textinput::lastCharacterStart(c.expected))
                                 : "");
        // The cases share one frame and one placeholder, so a field left behind would overlap the
        // next one and answer to the same name.
        f->removeFromSuperview();
    }
}

// A field with a pad of digits takes what its pad types, whatever keyboard types into it: the
// window's keys one by one, a pasted or committed text, the on-screen pad. What else comes is left
// out; a text with nothing it takes changes nothing and tells nobody.
TEST_F(TextFieldTest, APadFieldTakesOnlyWhatItsPadTypesFromAnyKeyboard) {
    struct Case {
        const char* what;
        ui::KeyboardType type;
        std::string typed;
        bool keyByKey;  // else sent at once, as a paste or an input method's commit
        std::string expected;
        int changes;
    };
    // The same input "12a-5😀" appears keyed and pasted: three accepted keys make three changes,
    // one paste makes one. Full-width digits are turned into plain ones rather than dropped. The
    // phone pad keeps "+" and "#" but loses spaces, brackets and hyphens.
    const std::vector<Case> cases = {
        {"number pad, key by key", ui::KeyboardType::NumberPad, "12a-5😀", true, "125", 3},
        {"number pad, pasted", ui::KeyboardType::NumberPad, "12a-5😀", false, "125", 1},
        {"number pad, a pasted phone number", ui::KeyboardType::NumberPad, "138 0013-8000", false,
         "13800138000", 1},
        {"number pad, full-width digits", ui::KeyboardType::NumberPad, "１２３", false, "123", 1},
        {"number pad, nothing it takes", ui::KeyboardType::NumberPad, "abc 人数 +-", false, "", 0},
        {"phone pad", ui::KeyboardType::PhonePad, "+86 (571) 8888-6666#", false, "+8657188886666#", 1},
        {"decimal pad", ui::KeyboardType::DecimalPad, "1.5 万", false, "1.5", 1},
        {"letters everywhere else", ui::KeyboardType::Default, "12a-5😀", false, "12a-5😀", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A limit of 100 is far above these texts, so the delegate refuses nothing here and only
        // records.
        auto delegate = std::make_shared<LimitDelegate>(100);
        auto f = field("请输入人数");
        f->setKeyboardType(c.type);
        f->setDelegate(delegate);
        int changes = 0;
        f->addTarget(ControlEvent::EditingChanged, [&] { ++changes; });
        ASSERT_TRUE(testsupport::focus(app, *f));
        if (c.keyByKey)
            testsupport::typeKeys(app, c.typed);
        else
            app.type(c.typed);
        EXPECT_EQ(f->text(), c.expected);
        EXPECT_EQ(changes, c.changes);
        // The delegate is asked about what the field takes, not about what was left out.
        std::string asked;
        // Joining the pieces lets one check serve both ways of typing: keys are asked about as
        // "1", "2", "5", and a paste may arrive as "125".
        for (const std::string& r : delegate->replacements) asked += r;
        EXPECT_EQ(asked, c.expected);
        f->removeFromSuperview();
    }
    // The on-screen pad types its digits.
    auto f = field("请输入人数");
    // The type is set before focus, so the pad that comes up is already the digit pad whose keys
    // are tapped next.
    f->setKeyboardType(ui::KeyboardType::NumberPad);
    ASSERT_TRUE(testsupport::focus(app, *f));
    ASSERT_TRUE(testsupport::tapKeys(app, {"1", "2", "0"}));
    EXPECT_EQ(f->text(), "120");
}

TEST_F(TextFieldTest, TheDelegateSeesUtf16RangesAndTheReplacement) {
    auto delegate = std::make_shared<LimitDelegate>(100);
    auto f = field("联系方式");
    f->setDelegate(delegate);
    ASSERT_TRUE(testsupport::typeInto(app, "联系方式", "a中😀"));
    app.pressBackspace();
    app.pressBackspace();
    // Insertions have length 0 and start at the end of the text: 0, 1, then 2. The emoji takes
    // units 2 and 3, so the first backspace asks about {2, 2}; the second removes "中" at {1, 1},
    // one unit although it is three bytes in UTF-8.
    EXPECT_EQ(delegate->ranges, (std::vector<TextRange>{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 1}}));
    // A deletion reaches the delegate as an empty replacement.
    EXPECT_EQ(delegate->replacements, (std::vector<std::string>{"a", "中", "😀", "", ""}));
    EXPECT_EQ(f->text(), "a");
}

TEST_F(TextFieldTest, BackspaceRemovesAWholeCharacter) {
    struct Case {
        std::string text, expected;
    };
    // One press must remove everything the user sees as one character, however many code points it
    // has. Each flag is two code points of four bytes, so "🇨🇳🇯🇵" loses its last 8 bytes. The
    // cut-off sequence has no whole character to remove, so only its last byte goes.
    const std::vector<Case> cases = {
        {"ab中", "ab"},
        {"xe\u0301", "x"},            // e with a combining accent
        {"a👍🏽", "a"},           // skin-tone modifier
        {"🇨🇳🇯🇵", "🇨🇳"},               // two flags
        {"家👨\u200D👩\u200D👧", "家"},  // a joined family
        {"1\uFE0F\u20E3", ""},        // keycap
        {"ok\r\n", "ok"},
        {std::string("ab\xE4\xB8", 4), "ab\xE4"},  // a broken byte is one character
        {"", ""},
    };
    auto f = field("x");
    ASSERT_TRUE(testsupport::focus(app, *f));
    int changes = 0;
    f->addTarget(ControlEvent::EditingChanged, [&] { ++changes; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        f->setText(c.text);
        // Reset after the text is set, so the count covers the backspace alone. On an empty text
        // the press must send no event.
        changes = 0;
        app.pressBackspace();
        EXPECT_EQ(f->text(), c.expected);
        EXPECT_EQ(changes, c.text.empty() ? 0 : 1);
    }
}

TEST_F(TextFieldTest, TypingIgnoresTextThatIsNotUtf8AndSettingTextTellsNobody) {
    auto delegate = std::make_shared<LimitDelegate>(100);
    auto f = field("x");
    f->setDelegate(delegate);
    int changes = 0;
    f->addTarget(ControlEvent::EditingChanged, [&] { ++changes; });
    ASSERT_TRUE(testsupport::focus(app, *f));
    // 0xC3 opens a two-byte sequence, but 0x28 cannot continue one, so the text is invalid UTF-8.
    // The text set next would hide bytes wrongly accepted here; the event count and the delegate's
    // empty list would still show them.
    app.type(std::string("\xC3\x28", 2));
    f->setText("张三");
    EXPECT_EQ(f->text(), "张三");
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(delegate->ranges.empty());
}

TEST_F(TextFieldTest, SecureEntryDrawsBulletsInsteadOfTheText) {
    auto secure = field("请输入密码", Rect(20, 100, 280, 40));
    secure->setSecureTextEntry(true);
    ASSERT_TRUE(testsupport::typeInto(app, "请输入密码", "pa密码"));
    secure->resignFirstResponder();  // no caret in the picture
    EXPECT_EQ(secure->text(), "pa密码");
    // One bullet stands for each character, not each byte: "pa密码" is 8 bytes but 4 characters. The
    // real text stays available through text().
    EXPECT_EQ(secure->displayedText(), "••••");

    // Drawn exactly as a plain field showing four bullets, and unlike one showing the text.
    auto bullets = field("", Rect(20, 160, 280, 40));
    // Same size and same x as the secure field, only lower down, so the two colour lists can be
    // compared element by element.
    bullets->setText("••••");
    auto plain = field("", Rect(20, 220, 280, 40));
    plain->setText("pa密码");
    app.writePng("secure_field");
    const auto securePx = pixels(Rect(20, 100, 280, 40));
    const auto bulletPx = pixels(Rect(20, 160, 280, 40));
    const auto plainPx = pixels(Rect(20, 220, 280, 40));
    // Without this, two blank fields would also compare equal and the next check would prove
    // nothing.
    EXPECT_GT(darkPixels(securePx), 20);
    EXPECT_EQ(securePx, bulletPx);
    EXPECT_NE(securePx, plainPx);
}

TEST_F(TextFieldTest, ThePlaceholderIsGreyAndGivesWayToTheText) {
    auto f = field("请输入关键字");
    const Rect area(20, 100, 280, 40);
    const auto empty = pixels(area);
    // Taken together, no dark pixel and at least one that is not white mean that pale ink was
    // drawn.
    EXPECT_EQ(darkPixels(empty), 0) << "the placeholder is light grey";
    EXPECT_LT(std::count(empty.begin(), empty.end(), Color::white()), int(empty.size())) << "but it shows";
    f->setText("关键字");
    EXPECT_GT(darkPixels(pixels(area)), 20);
}

TEST_F(TextFieldTest, TheClearButtonShowsWhileEditingAndAsksBeforeClearing) {
    for (const bool allow : {true, false}) {
        SCOPED_TRACE(allow ? "allowed" : "refused");
        auto delegate = std::make_shared<LimitDelegate>(100);
        delegate->allowClear = allow;
        auto f = field("请输入学校");
        f->setClearButtonMode(ui::ViewMode::WhileEditing);
        f->setDelegate(delegate);
        f->setText("清华大学");
        int changes = 0;
        f->addTarget(ControlEvent::EditingChanged, [&] { ++changes; });
        // The field already has text, so it is the lack of focus that keeps the button hidden.
        EXPECT_FALSE(f->isClearButtonShown());
        const Rect textBefore = f->textRect();

        // The first tap, even where the button will be, only focuses.
        const Point button = f->convertPoint(f->clearButtonRect().center(), nullptr);
        // Both taps use one window point, computed before the field has focus, so the second lands
        // on the button that the first tap made appear.
        app.tapAt(button);
        ASSERT_TRUE(f->isFirstResponder());
        ASSERT_TRUE(f->isClearButtonShown());
        EXPECT_LT(f->textRect().width(), textBefore.width()) << "the text makes room for the button";
        EXPECT_EQ(f->text(), "清华大学");

        app.tapAt(button);
        // A count of 1 after two taps shows that the first did not ask to clear.
        EXPECT_EQ(delegate->clearAsked, 1);
        EXPECT_EQ(f->text(), allow ? "" : "清华大学");
        EXPECT_EQ(changes, allow ? 1 : 0);
        EXPECT_TRUE(f->isFirstResponder());
        // Focus alone does not keep the button up: after an allowed clear the field is still being
        // edited, but its text is empty, so the button goes.
        EXPECT_EQ(f->isClearButtonShown(), !allow);
        f->removeFromSuperview();
    }
}

TEST_F(TextFieldTest, ReturnAsksTheDelegateAndResignsOnlyWhenTold) {
    auto f = field("x");
    std::vector<std::string> events;
    f->addTarget(ControlEvent::EditingDidBegin, [&] { events.push_back("begin"); });
    f->addTarget(ControlEvent::EditingDidEnd, [&] { events.push_back("end"); });
    ASSERT_TRUE(testsupport::focus(app, *f));
    // No target listens for EditingDidEndOnExit yet, so Return leaves the field focused. Adding
    // one below, even one that only records, is enough for the next Return to end editing.
    app.pressReturn();
    EXPECT_TRUE(f->isFirstResponder()) << "nobody asked it to resign";
    f->addTarget(ControlEvent::EditingDidEndOnExit, [&] { events.push_back("exit"); });
    app.pressReturn();
    EXPECT_FALSE(f->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::isVisible());
    // The exit event comes before the end event, and the first Return added nothing to the list.
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "exit", "end"}));
}

TEST_F(TextFieldTest, ADisabledFieldTakesNoKeyboard) {
    auto f = field("x");
    ASSERT_TRUE(testsupport::focus(app, *f));
    // Disabling takes focus away at once and closes the keyboard. Afterwards neither a tap nor a
    // direct request may bring it back.
    f->setEnabled(false);
    EXPECT_FALSE(f->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::isVisible());
    app.tap(f.get());
    EXPECT_FALSE(f->becomeFirstResponder());
    EXPECT_FALSE(f->isFirstResponder());
}

TEST_F(TextFieldTest, ALongTextKeepsItsEndAndTheCaretInViewWhileEditing) {
    auto f = field("x", Rect(20, 100, 120, 40));
    f->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    ASSERT_TRUE(testsupport::focus(app, *f));
    app.type("请简要叙述职位的功能及要求请简要叙述");
    // This is in the field's own coordinates. The pixel check below adds the field's x of 20 to
    // reach the window, and reads an 18-point strip ending 2 points short of the text area's right
    // edge.
    const Rect area = f->textRect();
    EXPECT_LE(f->caretRect().maxX(), area.maxX());
    EXPECT_GT(f->caretRect().x(), area.midX());
    // The ink reaches the right end of the text area (the start has scrolled out).
    EXPECT_GT(darkPixels(pixels(Rect(20 + area.maxX() - 20, 100, 18, 40))), 10);
}

// A field not being edited whose text does not fit shows the start of its text ending in "…", never a
// character cut at its edge; while it is edited the whole line scrolls so its end and the caret show;
// once editing ends the start shows again. A text that fits shows whole, and so does a short
// placeholder; a long placeholder ends in "…" too.
TEST_F(TextFieldTest, ATextLongerThanTheFieldShowsItsStartEndingInAnEllipsisUntilEdited) {
    struct Case {
        const char* what;
        gfx::TextAlign align;
        bool rounded;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"left-aligned in a box", gfx::TextAlign::Left, true, "高级软件开发工程师（后端方向）"},
        {"right-aligned, as a form row's field", gfx::TextAlign::Right, false,
         "高级软件开发工程师（后端方向）"},
        {"words", gfx::TextAlign::Left, false, "Senior backend engineer, payments"},
    };
    using testsupport::drawn::showsStartEndingInEllipsis;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = field("x", Rect(20, 100, 130, 40));
        f->setTextAlignment(c.align);
        if (c.rounded) f->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        f->setText(c.text);
        app.settle();
        // The result is a snapshot, so the line has to be read again after each change of text or
        // focus.
        auto line = testsupport::drawn::fieldLine(*f);
        EXPECT_TRUE(showsStartEndingInEllipsis(line, c.text)) << line.text;

        ASSERT_TRUE(testsupport::focus(app, *f));
        app.type("招");
        line = testsupport::drawn::fieldLine(*f);
        // While editing, the line holds the whole text with no ellipsis; what does not fit is cut
        // off on the left, whichever way the field is aligned.
        EXPECT_EQ(line.text, c.text + "招");
        EXPECT_TRUE(line.cutAtLeft) << "the start scrolls out of sight";
        EXPECT_FALSE(line.cutAtRight);
        EXPECT_LE(f->caretRect().maxX(), f->textRect().maxX());
        EXPECT_GE(f->caretRect().minX(), f->textRect().minX());

        f->resignFirstResponder();
        app.settle();
        line = testsupport::drawn::fieldLine(*f);
        // The typed character is part of the text but sits at its end, so it falls behind the
        // ellipsis once editing stops.
        EXPECT_TRUE(showsStartEndingInEllipsis(line, c.text + "招")) << line.text;

        f->setText("后端");
        app.settle();
        line = testsupport::drawn::fieldLine(*f);
        EXPECT_EQ(line.text, "后端");
        EXPECT_FALSE(line.cutAtRight);
        f->removeFromSuperview();
    }
    const std::string longHint = "请输入您的详细联系地址以便我们联系您";
    auto hinted = field(longHint, Rect(20, 100, 130, 40));
    const auto line = testsupport::drawn::fieldLine(*hinted);
    EXPECT_TRUE(showsStartEndingInEllipsis(line, longHint)) << line.text;
    // Uses the default 280-point width, where this short placeholder fits and must be drawn
    // without an ellipsis.
    EXPECT_EQ(testsupport::drawn::fieldLine(*field("请输入人数")).text, "请输入人数");
}

TEST_F(TextFieldTest, TheLeftViewFollowsItsModeAndPushesTheText) {
    auto f = field("x");
    f->setLeftView(make<ui::View>(Rect(0, 0, 30, 20)));
    f->setLeftViewMode(ui::ViewMode::UnlessEditing);
    app.settle();
    EXPECT_FALSE(f->leftView()->isHidden());
    // The text starts where the 30-point left view ends. Once editing hides that view, its space
    // is given back and the text starts at 0.
    EXPECT_EQ(f->textRect().x(), 30);
    ASSERT_TRUE(testsupport::focus(app, *f));
    // Focus changes which views show, so layout is brought up to date before they are read.
    f->layoutIfNeeded();
    EXPECT_TRUE(f->leftView()->isHidden());
    EXPECT_EQ(f->textRect().x(), 0);
}

}  // namespace
