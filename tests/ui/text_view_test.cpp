#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Text.h"
#include "gfx/Canvas.h"
#include "support/AppHarness.h"
#include "support/Drawn.h"
#include "support/FormHarness.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

using ui::make;
using ui::Rect;

// The long-text editor's delegate: Return closes the keyboard and is not inserted; everything else
// is taken, and each change updates a counter.
class EditorDelegate : public ui::TextViewDelegate {
  public:
    std::vector<std::string> events;
    std::string counter = "0/200";

    bool textViewShouldChangeText(ui::TextView& view, ui::TextRange, const std::string& text) override {
        if (text == "\n") {
            view.resignFirstResponder();
            return false;
        }
        return true;
    }
    void textViewDidChange(ui::TextView& view) override {
        events.push_back("change");
        counter = std::to_string(base::text::utf16Length(view.text())) + "/200";
    }
    void textViewDidBeginEditing(ui::TextView&) override { events.push_back("begin"); }
    void textViewDidEndEditing(ui::TextView&) override { events.push_back("end"); }
};

class TextViewTest : public ::testing::Test {
  protected:
    testsupport::AppHarness app;

    std::shared_ptr<ui::TextView> textView(Rect frame = Rect(10, 20, 300, 100)) {
        auto v = make<ui::TextView>(frame);
        v->setFont(gfx::Font::system(14));
        app.window()->addSubview(v);
        app.settle();
        return v;
    }
};

TEST_F(TextViewTest, AnEditorThatRefusesLineBreaksClosesTheKeyboardOnReturn) {
    auto delegate = std::make_shared<EditorDelegate>();
    auto view = textView();
    view->setDelegate(delegate);

    ASSERT_TRUE(testsupport::typeInto(app, *view, "第一行"));
    app.pressReturn();
    EXPECT_EQ(view->text(), "第一行");
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::isVisible());
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"begin", "change", "change", "change", "end"}));
    EXPECT_EQ(delegate->counter, "3/200");

    // A pasted text may still carry line breaks: only the single "\n" of Return is refused.
    ASSERT_TRUE(testsupport::focus(app, *view));
    app.type("\n第二行");
    EXPECT_EQ(view->text(), "第一行\n第二行");
    app.pressBackspace();
    EXPECT_EQ(delegate->counter, "6/200");
}

TEST_F(TextViewTest, WithoutADelegateReturnStartsANewLine) {
    auto view = textView();
    ASSERT_TRUE(testsupport::typeInto(app, *view, "a"));
    const double oneLine = view->caretRect().y();
    app.pressReturn();
    EXPECT_EQ(view->text(), "a\n");
    EXPECT_GT(view->caretRect().y(), oneLine) << "the caret moves to the new line";
    app.pressBackspace();
    EXPECT_EQ(view->text(), "a");
}

TEST_F(TextViewTest, LongTextWrapsAndScrollsToKeepTheEndInSight) {
    auto view = textView();
    ASSERT_TRUE(testsupport::focus(app, *view));
    EXPECT_EQ(view->contentOffset(), 0);
    std::string text;
    for (int i = 0; i < 12; ++i) text += "请简要叙述职位的功能及要求！";
    app.type(text);

    EXPECT_GT(view->textLayout().lineCount(), 5);
    EXPECT_GT(view->contentHeight(), view->bounds().height());
    EXPECT_EQ(view->contentOffset(), view->contentHeight() - view->bounds().height());
    const Rect visible = view->bounds();
    EXPECT_GE(view->caretRect().minY(), visible.minY());
    EXPECT_LE(view->caretRect().maxY(), visible.maxY());
    app.writePng("text_view_scrolled");

    // A drag scrolls back towards the top, not past it.
    app.drag(ui::Point(160, 40), ui::Point(160, 115));
    EXPECT_LT(view->contentOffset(), visible.minY());
    app.drag(ui::Point(160, 30), ui::Point(160, 115));
    app.drag(ui::Point(160, 30), ui::Point(160, 115));
    EXPECT_EQ(view->contentOffset(), 0);

    // Typing brings the end back.
    app.type("完");
    EXPECT_EQ(view->contentOffset(), view->contentHeight() - view->bounds().height());
}

// Whether any point of the area, in window points, shows text (a dark pixel; the blue caret is not).
bool textIn(const gfx::Canvas& screen, const Rect& area) {
    for (double y = area.minY() + 0.5; y < area.maxY(); y += 1) {
        for (double x = area.minX() + 0.5; x < area.maxX(); x += 1) {
            const ui::Color c = screen.pixel(ui::Point(x, y));
            if (c.r() < 0.6 && c.g() < 0.6 && c.b() < 0.6) return true;
        }
    }
    return false;
}

TEST_F(TextViewTest, TheTextShowsOnlyWithinThePaddingOfTheViewAsItScrolls) {
    // A view that does not clip its subviews (as a box style leaves it) and keeps a strip at its
    // bottom free for a counter.
    auto view = textView(Rect(10, 100, 300, 120));
    view->setClipsToBounds(false);
    view->setTextInsets(ui::EdgeInsets{8, 5, 30, 5});
    ASSERT_TRUE(testsupport::focus(app, *view));
    std::string text;
    for (int i = 0; i < 12; ++i) text += "请简要叙述职位的功能及要求！";
    app.type(text);
    ASSERT_GT(view->contentOffset(), 0) << "the text is longer than the view";

    const Rect above(10, 40, 300, 60), top(10, 100, 300, 8), shown(10, 108, 300, 82), strip(10, 190, 300, 30),
        below(10, 220, 300, 80);
    auto expectWithin = [&](const char* when) {
        const gfx::Canvas& screen = app.host().render();
        EXPECT_FALSE(textIn(screen, above)) << when << ": text above the view";
        EXPECT_FALSE(textIn(screen, top)) << when << ": text over the top padding";
        EXPECT_TRUE(textIn(screen, shown)) << when << ": no text shows";
        EXPECT_FALSE(textIn(screen, strip)) << when << ": text over the bottom strip";
        EXPECT_FALSE(textIn(screen, below)) << when << ": text below the view";
    };
    expectWithin("typed to the end");
    // The caret at the end shows above the strip.
    EXPECT_LE(view->caretRect().maxY(), view->bounds().maxY() - 30);
    EXPECT_GE(view->caretRect().minY(), view->bounds().minY() + 8);

    // Dragged half way back, lines pass under both paddings.
    app.drag(ui::Point(160, 130), ui::Point(160, 160));
    ASSERT_GT(view->contentOffset(), 0);
    expectWithin("scrolled half way");
}

// A text view that runs under the keyboard: while it is edited, the part the keyboard covers counts
// as gone, so the caret and the line being typed stay above the keyboard and a drag scrolls no
// further than the end shown there; once editing ends it is whole again. A view above the keyboard
// keeps all of itself.
TEST_F(TextViewTest, WhileEditedItsVisiblePartEndsAboveTheKeyboard) {
    auto view = textView(Rect(10, 100, 300, 440));
    ASSERT_TRUE(testsupport::focus(app, *view));
    const double covered = 540 - ui::Keyboard::shownFrame().y();
    ASSERT_GT(covered, 0);
    EXPECT_EQ(view->keyboardInset(), covered);
    EXPECT_EQ(view->visibleRect().height(), 440 - covered);
    std::string text;
    for (int line = 1; line <= 30; ++line) text += (line > 1 ? "\n第" : "第") + std::to_string(line) + "行";
    app.type(text);
    EXPECT_TRUE(testsupport::drawn::typedLineShows(*view, app.host()));
    EXPECT_EQ(view->contentOffset(), view->contentHeight() - (440 - covered));

    // Dragged back and up again, it stops with the end just above the keyboard.
    app.drag(ui::Point(160, 150), ui::Point(160, 300));
    EXPECT_LT(view->contentOffset(), view->contentHeight() - (440 - covered));
    for (int i = 0; i < 3; ++i) app.drag(ui::Point(160, 300), ui::Point(160, 120));
    EXPECT_EQ(view->contentOffset(), view->contentHeight() - (440 - covered));
    EXPECT_TRUE(testsupport::drawn::typedLineShows(*view, app.host()));

    view->resignFirstResponder();
    app.settle();
    EXPECT_EQ(view->keyboardInset(), 0);
    EXPECT_EQ(view->visibleRect(), view->bounds());
    EXPECT_EQ(view->contentOffset(), view->contentHeight() - 440);

    auto above = textView(Rect(10, 30, 300, 100));
    ASSERT_TRUE(testsupport::focus(app, *above));
    EXPECT_EQ(above->keyboardInset(), 0);
}

TEST_F(TextViewTest, ATapFocusesItEvenUnderTheScreensTapThatEndsEditing) {
    auto view = textView();
    int outsideTaps = 0;
    auto endEditing = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) {
        ++outsideTaps;
        app.window()->endEditing();
    });
    app.window()->addGestureRecognizer(endEditing);

    app.tap(view.get());
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_EQ(outsideTaps, 0);
    app.tapAt(ui::Point(160, 400));
    EXPECT_EQ(outsideTaps, 1);
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::isVisible());
}

TEST_F(TextViewTest, AViewThatIsNotEditableTakesNoKeyboard) {
    auto view = textView();
    view->setText("只读");
    view->setEditable(false);
    app.tap(view.get());
    EXPECT_FALSE(view->isFirstResponder());
    app.type("x");
    EXPECT_EQ(view->text(), "只读");

    // Made read-only while editing, it gives up the keyboard.
    view->setEditable(true);
    ASSERT_TRUE(testsupport::focus(app, *view));
    view->setEditable(false);
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::isVisible());
}

}  // namespace
