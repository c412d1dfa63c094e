/*
 * Checks what the on-screen keyboard posts, draws and does to touches as focus comes, moves and
 * goes. The tests drive inputs in a simulated app by taps, keys or direct first-responder calls,
 * while field delegates and three notification observers write into one shared list, so the order
 * between the two sources can be compared. Reading that list empties it, so a comparison covers
 * only what came since the last reading. Frames and durations are kept beside it for the test that
 * checks what the notifications carry.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "support/AppHarness.h"
#include "support/FormHarness.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

using ui::Keyboard;
using ui::make;
using ui::Rect;
using Events = std::vector<std::string>;

// One log for the keyboard's notifications and the inputs' delegate calls, in the order they come.
struct Log {
    Events events;
    // One entry per notification, at the same index in begins, ends and durations. Delegate calls
    // add nothing here, so these indexes do not match those of events.
    std::vector<Rect> begins, ends;
    std::vector<double> durations;
    // Keeps what add() returned for as long as the log exists.
    std::vector<base::NotificationCenter::Token> tokens;

    Log() {
        const std::pair<const char*, const char*> names[] = {
            {ui::kKeyboardWillShowNotification, "show"},
            {ui::kKeyboardWillHideNotification, "hide"},
            {ui::kKeyboardWillChangeFrameNotification, "frame"}};
        for (const auto& [name, label] : names) {
            // The handlers capture this, so a Log has to stay at the same address while they are
            // registered; copying or moving one would leave them writing into the old object.
            tokens.push_back(base::NotificationCenter::defaultCenter().add(
                name, nullptr, [this, label = std::string(label)](const base::Notification& n) {
                    events.push_back(label);
                    const Rect* begin = n.get<Rect>(ui::kKeyboardFrameBeginUserInfoKey);
                    const Rect* end = n.get<Rect>(ui::kKeyboardFrameEndUserInfoKey);
                    const double* duration = n.get<double>(ui::kKeyboardAnimationDurationUserInfoKey);
                    // A missing key is recorded as -1 values instead of being skipped. The lists
                    // stay equally long, and the gap shows up as a failed comparison with a real
                    // frame or duration.
                    begins.push_back(begin ? *begin : Rect(-1, -1, -1, -1));
                    ends.push_back(end ? *end : Rect(-1, -1, -1, -1));
                    durations.push_back(duration ? *duration : -1);
                }));
        }
    }
    // Hands over the events so far and starts afresh. The frames and durations are dropped too, so
    // a test that wants them must read them before calling this.
    Events take() {
        Events out;
        out.swap(events);
        begins.clear();
        ends.clear();
        durations.clear();
        return out;
    }
};

// A screen's delegate: logs, may refuse to begin, resigns its field on Return.
class FieldDelegate : public ui::TextFieldDelegate {
  public:
    // Keeps a reference to the log, which therefore has to outlive any call made to the delegate.
    FieldDelegate(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    bool allowBegin = true;
    bool textFieldShouldBeginEditing(ui::TextField&) override {
        // Logged before the answer is given, so a refused field still leaves this one entry.
        log_.events.push_back(name_ + ":should-begin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(ui::TextField&) override { log_.events.push_back(name_ + ":did-begin"); }
    void textFieldDidEndEditing(ui::TextField&) override { log_.events.push_back(name_ + ":did-end"); }
    bool textFieldShouldReturn(ui::TextField& field) override {
        log_.events.push_back(name_ + ":return");
        // Resigning inside the callback puts did-end and the keyboard's hide after "return" in the
        // log.
        field.resignFirstResponder();
        return true;
    }

  private:
    Log& log_;
    std::string name_;
};

class KeyboardTest : public ::testing::Test {
  protected:
    // Built before the log and destroyed after it, as members go in reverse order of declaration.
    testsupport::AppHarness app;
    Log log;

    std::shared_ptr<ui::TextField> field(Rect frame, const std::string& placeholder,
                                         const std::shared_ptr<FieldDelegate>& delegate) {
        auto f = make<ui::TextField>(frame);
        f->setPlaceholder(placeholder);
        f->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        f->setDelegate(delegate);
        app.window()->addSubview(f);
        return f;
    }
};

// The keyboard fills the bottom 216 points of a 320 by 568 screen, so its top edge is at 352. The
// hidden frame has the same size and starts at 568, just below the last visible row.
const Rect kShown(0, 568 - 216, 320, 216);
const Rect kHidden(0, 568, 320, 216);

TEST_F(KeyboardTest, FocusTypingReturnAndBlurPostTheSequenceOfThePhone) {
    auto nameDelegate = std::make_shared<FieldDelegate>(log, "name");
    auto phoneDelegate = std::make_shared<FieldDelegate>(log, "phone");
    auto name = field(Rect(20, 100, 280, 30), "请输入姓名", nameDelegate);
    auto phone = field(Rect(20, 150, 280, 30), "请输入手机号", phoneDelegate);
    app.settle();

    // One user action and the complete log it must produce; an empty list means that nothing at
    // all may be posted or called.
    struct Step {
        const char* what;
        std::function<void()> act;
        Events expected;
    };
    // The steps share one app and run in order, each starting from the focus the one before left.
    // Moving from name to phone, for instance, expects name:did-end between the two phone calls
    // and no "hide", which holds only because name is still focused.
    const std::vector<Step> steps = {
        {"tap the name field",
         [&] { app.tap(name.get()); },
         {"name:should-begin", "name:did-begin", "frame", "show"}},
        {"typing and Backspace post nothing",
         [&] {
             app.type("张三");
             app.pressBackspace();
         },
         {}},
        {"tap the phone field: the keyboard stays, will-show again",
         [&] { app.tap(phone.get()); },
         {"phone:should-begin", "name:did-end", "phone:did-begin", "frame", "show"}},
        {"Return: the delegate resigns",
         [&] { app.pressReturn(); },
         {"phone:return", "phone:did-end", "frame", "hide"}},
        {"Return with nobody focused goes nowhere", [&] { app.pressReturn(); }, {}},
        {"tap the phone field again",
         [&] { app.tap(phone.get()); },
         {"phone:should-begin", "phone:did-begin", "frame", "show"}},
        {"tapping the focused field again changes nothing", [&] { app.tap(phone.get()); }, {}},
        {"endEditing on the window", [&] { app.window()->endEditing(); }, {"phone:did-end", "frame", "hide"}},
        {"endEditing with nobody focused", [&] { app.window()->endEditing(); }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Taking the log here also clears it for the next step, even when the comparison fails.
        EXPECT_EQ(log.take(), step.expected);
    }
    // Two ideographs were typed and one Backspace followed: it removes a whole character, not a
    // single byte of its UTF-8 form.
    EXPECT_EQ(name->text(), "张");
    EXPECT_FALSE(Keyboard::isVisible());
}

// Calls the responder methods directly, without taps. The frames are compared right after each
// call with no time advanced, so the notifications and Keyboard::frame() must give the final
// position at once, not the one the slide has reached.
TEST_F(KeyboardTest, NotificationsCarryTheFramesInScreenPointsAndTheDuration) {
    auto delegate = std::make_shared<FieldDelegate>(log, "a");
    auto a = field(Rect(20, 100, 280, 30), "a", delegate);
    auto b = field(Rect(20, 150, 280, 30), "b", delegate);
    app.settle();

    struct Case {
        const char* what;
        std::function<void()> act;
        Rect begin, end;
    };
    // Each case begins where the previous one ended: hidden to shown, shown to shown, shown to
    // hidden. Reordering them would break the expected begin frames.
    const std::vector<Case> cases = {
        {"show from below the screen", [&] { a->becomeFirstResponder(); }, kHidden, kShown},
        {"switching fields keeps the frame", [&] { b->becomeFirstResponder(); }, kShown, kShown},
        {"hide to below the screen", [&] { b->resignFirstResponder(); }, kShown, kHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the frames of the previous case, so that indexes 0 and 1 below belong to this one.
        log.take();
        c.act();
        // An ASSERT, because the loop below indexes both entries and must not run with fewer.
        ASSERT_EQ(log.ends.size(), 2u);  // will-change-frame and will-show / will-hide
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(log.begins[i], c.begin);
            EXPECT_EQ(log.ends[i], c.end);
            EXPECT_EQ(log.durations[i], 0.25);
        }
        EXPECT_EQ(Keyboard::frame(), c.end);
    }
}

// A refusal has to stop everything after the question: no did-begin, no notification, no first
// responder and no text from later keys.
TEST_F(KeyboardTest, ARefusingDelegateKeepsTheFieldAndTheKeyboardDown) {
    auto delegate = std::make_shared<FieldDelegate>(log, "code");
    delegate->allowBegin = false;
    auto code = field(Rect(20, 100, 280, 30), "请输入验证码", delegate);
    app.settle();

    app.tap(code.get());
    EXPECT_EQ(log.take(), Events{"code:should-begin"});
    EXPECT_FALSE(code->isFirstResponder());
    EXPECT_FALSE(Keyboard::isVisible());
    app.type("1234");  // nobody is first responder: the keys go nowhere
    EXPECT_EQ(code->text(), "");
}

TEST_F(KeyboardTest, TheKeyboardIsDrawnAboveTheScreenAndTakesTheTouchesOnIt) {
    auto delegate = std::make_shared<FieldDelegate>(log, "f");
    auto f = field(Rect(20, 100, 280, 30), "f", delegate);
    // A button that the keyboard covers.
    auto covered = ui::Button::custom(Rect(0, 450, 320, 60));
    covered->setBackgroundColor(ui::Color::rgb(247, 54, 61));
    int taps = 0;
    covered->addTarget(ui::ControlEvent::TouchUpInside, [&] { ++taps; });
    app.window()->addSubview(covered);
    app.settle();

    ASSERT_TRUE(testsupport::focus(app, *f));
    // Lets the 0.25 second slide finish, so that the view's frame and the pixels are those of the
    // resting keyboard.
    app.advance(0.25);
    ASSERT_NE(Keyboard::view(), nullptr);
    EXPECT_EQ(Keyboard::view()->superview(), &app.window()->overlay());
    EXPECT_EQ(Keyboard::view()->frame(), kShown);
    // The button spans y 450 to 510 and the keyboard starts at 352, so (2, 480) lies in both and
    // shows which one is on top.
    const ui::Color panel = app.host().pixel(ui::Point(2, 480));
    EXPECT_FALSE(panel.near(ui::Color::rgb(247, 54, 61), 0.1)) << "the keyboard covers the button";
    // Also not the window's white: the keyboard paints something there and does not merely hide
    // the button.
    EXPECT_FALSE(panel.near(ui::Color::white(), 0.02));
    app.tapAt(ui::Point(2, 480));
    EXPECT_EQ(taps, 0);
    // A tap on the keyboard must not take the focus from the field either.
    EXPECT_TRUE(f->isFirstResponder());
    app.writePng("keyboard_over_screen");

    f->resignFirstResponder();
    app.advance(0.25);
    // After the slide out the view is gone from the overlay, not just moved off the screen; the
    // same point then shows the button and its tap counts.
    EXPECT_EQ(Keyboard::view(), nullptr);
    EXPECT_TRUE(app.window()->overlay().subviews().empty());
    EXPECT_TRUE(app.host().pixel(ui::Point(2, 480)).near(ui::Color::rgb(247, 54, 61), 0.02));
    app.tapAt(ui::Point(2, 480));
    EXPECT_EQ(taps, 1);
}

// The text view has no delegate, so the log holds notifications only. Its container is removed,
// not the view itself: losing the window through an ancestor must end the focus as well. The hide
// is expected straight after the removal, without settling.
TEST_F(KeyboardTest, AFocusedInputLeavingTheScreenTakesTheKeyboardAlong) {
    auto container = make<ui::View>(Rect(0, 0, 320, 400));
    app.window()->addSubview(container);
    auto view = make<ui::TextView>(Rect(10, 20, 300, 180));
    container->addSubview(view);
    app.settle();

    ASSERT_TRUE(testsupport::focus(app, *view));
    EXPECT_EQ(log.take(), (Events{"frame", "show"}));
    container->removeFromSuperview();
    EXPECT_EQ(log.take(), (Events{"frame", "hide"}));
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_FALSE(view->isFirstResponder());
}

}  // namespace
