// The simulated keyboard's keys, tapped with a finger (the mouse in the window): letters, capitals,
// digits and signs, the space bar, Backspace, Return, the digit pad's "完成", and a line break in a
// text of several lines with ⇧ then Return (or Shift and Return on the host's keyboard).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/AppHarness.h"
#include "support/KeyboardDriver.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

using testsupport::tapKeys;
using ui::Keyboard;
using ui::make;
using ui::Rect;

// Return ends editing, as the forms' fields do.
struct ResignOnReturn : ui::TextFieldDelegate {
    int returns = 0;
    bool textFieldShouldReturn(ui::TextField& field) override {
        ++returns;
        field.resignFirstResponder();
        return true;
    }
};

// Return ends editing in a text of several lines, as the long-text editors do; Shift and Return
// breaks the line.
struct CloseOnReturn : ui::TextViewDelegate {
    bool textViewShouldChangeText(ui::TextView& view, ui::TextRange,
                                  const std::string& replacement) override {
        if (replacement == "\n" && view.isReturnKeyChange()) {
            view.resignFirstResponder();
            return false;
        }
        return true;
    }
};

class KeyboardKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        name->setDelegate(nameDelegate);
        phone->setKeyboardType(ui::KeyboardType::NumberPad);
        notes->setDelegate(notesDelegate);
        for (const auto& v : std::vector<ui::ViewPtr>{name, phone, notes}) app.window()->addSubview(v);
        app.settle();
    }

    testsupport::AppHarness app;
    std::shared_ptr<ui::TextField> name = make<ui::TextField>(Rect(20, 60, 280, 30));
    std::shared_ptr<ui::TextField> phone = make<ui::TextField>(Rect(20, 100, 280, 30));
    std::shared_ptr<ui::TextView> notes = make<ui::TextView>(Rect(20, 140, 280, 100));
    std::shared_ptr<ResignOnReturn> nameDelegate = std::make_shared<ResignOnReturn>();
    std::shared_ptr<CloseOnReturn> notesDelegate = std::make_shared<CloseOnReturn>();
};

TEST_F(KeyboardKeysTest, TappedKeysTypeIntoTheFieldBeingEdited) {
    struct Case {
        const char* what;
        std::vector<std::string_view> keys;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"letters", {"h", "i"}, "hi"},
        {"a capital for one key (the keys show capitals)", {"⇧", "H", "i"}, "Hi"},
        {"shift twice is off again", {"⇧", "⇧", "o", "k"}, "ok"},
        {"digits and signs, then back to letters", {"123", "2", "0", "@", "ABC", "x"}, "20@x"},
        {"the space bar", {"a", "空格", "b"}, "a b"},
        {"Backspace", {"a", "b", "c", "⌫", "⌫"}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        name->setText("");
        ASSERT_TRUE(app.tap(name.get()));
        ASSERT_TRUE(tapKeys(app, c.keys));
        EXPECT_EQ(name->displayedText(), c.shown);
        EXPECT_TRUE(name->isFirstResponder());
        app.window()->endEditing();
        app.settle();
    }
}

TEST_F(KeyboardKeysTest, ReturnAndTheDigitPadsDoneEndEditing) {
    ASSERT_TRUE(app.tap(name.get()));
    ASSERT_TRUE(tapKeys(app, {"o", "k", ui::textinput::returnKeyTitle(name->returnKeyType())}));
    EXPECT_EQ(nameDelegate->returns, 1);
    EXPECT_FALSE(name->isFirstResponder());
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_EQ(name->displayedText(), "ok");

    // The digit pad: digits, Backspace and "完成", where the letters' Return was.
    ASSERT_TRUE(app.tap(phone.get()));
    EXPECT_FALSE(testsupport::keyFrame("q"));
    ASSERT_TRUE(tapKeys(app, {"1", "3", "⌫", "8", "0", "0"}));
    EXPECT_EQ(phone->displayedText(), "1800");
    EXPECT_TRUE(Keyboard::isVisible());
    ASSERT_TRUE(tapKeys(app, {"完成"}));
    EXPECT_FALSE(phone->isFirstResponder());
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_EQ(phone->displayedText(), "1800");
}

TEST_F(KeyboardKeysTest, ShiftThenReturnBreaksTheLineAndReturnEndsEditing) {
    const std::string_view returnKey = ui::textinput::returnKeyTitle(notes->returnKeyType());
    ASSERT_TRUE(app.tap(notes.get()));
    ASSERT_TRUE(tapKeys(app, {"a", "⇧", returnKey, "b"}));
    EXPECT_EQ(notes->text(), "a\nb");
    EXPECT_TRUE(notes->isFirstResponder());

    // The host's keyboard: Shift and Return breaks the line too.
    app.host().pressShiftReturn();
    app.type("c");
    EXPECT_EQ(notes->text(), "a\nb\nc");

    // Return alone ends editing and adds nothing.
    ASSERT_TRUE(tapKeys(app, {returnKey}));
    EXPECT_FALSE(notes->isFirstResponder());
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_EQ(notes->text(), "a\nb\nc");
}

TEST_F(KeyboardKeysTest, AKeyActsWhereTheFingerLifts) {
    ASSERT_TRUE(app.tap(name.get()));
    const auto q = testsupport::keyFrame("q");
    const auto p = testsupport::keyFrame("p");
    ASSERT_TRUE(q && p);
    // Down on "q", slid over to "p": "p" is typed, once.
    app.drag(q->center(), p->center());
    EXPECT_EQ(name->displayedText(), "p");
    // Down on a key, lifted on the panel between the rows: nothing.
    app.drag(q->center(), ui::Point(q->center().x, q->maxY() + 5));
    EXPECT_EQ(name->displayedText(), "p");
}

}  // namespace
