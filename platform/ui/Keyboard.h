#pragma once
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "ui/TextInput.h"
#include "ui/View.h"

namespace ui {

// Notifications of the software keyboard, posted on the default base::NotificationCenter with no
// object. Their user info holds the keyboard's frames in screen points (gfx::Rect) and the duration of
// its slide in seconds (double):
//   n.get<gfx::Rect>(ui::kKeyboardFrameEndUserInfoKey),
//   n.get<double>(ui::kKeyboardAnimationDurationUserInfoKey)
//
// Sequence (each "will change frame" is posted just before its "will show" / "will hide"):
// - a text input becomes first responder with no keyboard up: will-change-frame, will-show (begin
//   frame below the screen, end frame on screen), after the input's did-begin;
// - focus moves from one text input to another: the keyboard stays; the new input's did-begin is
//   followed by will-change-frame and will-show again with the same frame (begin = end), so screens
//   that move a form for the field being edited recompute it for the new field; no will-hide;
// - the last text input resigns: will-change-frame, will-hide (end frame below the screen, of the
//   same size), after the input's did-end.
inline constexpr char kKeyboardWillShowNotification[] = "KeyboardWillShowNotification";
inline constexpr char kKeyboardWillHideNotification[] = "KeyboardWillHideNotification";
inline constexpr char kKeyboardWillChangeFrameNotification[] = "KeyboardWillChangeFrameNotification";
inline constexpr char kKeyboardFrameBeginUserInfoKey[] = "KeyboardFrameBegin";
inline constexpr char kKeyboardFrameEndUserInfoKey[] = "KeyboardFrameEnd";
inline constexpr char kKeyboardAnimationDurationUserInfoKey[] = "KeyboardAnimationDuration";

// What a keyboard notification tells, read from its user info. Screens read these instead of the
// keys above:
//   keyboardTokens_ = base::NotificationCenter::defaultCenter().add(ui::kKeyboardWillShowNotification,
//       nullptr, [this](const base::Notification& n) {
//           if (auto change = ui::KeyboardChange::from(n)) moveFormFor(change->endFrame.height());
//       });
struct KeyboardChange {
    Rect beginFrame;
    Rect endFrame;
    double duration = 0;
    // The keyboard's frames and slide of a will-show / will-change-frame / will-hide notification;
    // nullopt for any other notification.
    static std::optional<KeyboardChange> from(const base::Notification& notification);
};

// The simulated software keyboard: a panel of fixed height across the bottom of the screen, drawn in
// the overlay of the window of the input being edited (below alerts and sheets), shown while a
// TextField or TextView is first responder. It takes the touches that fall on it, and its keys work
// as the phone's: a key acts when the finger lifts on it. Letters (⇧ gives one capital; ⇧ then
// Return a line break), "123" / "ABC" between letters and digits with signs, the space bar "空格",
// Backspace "⌫" and Return (captioned by the input's return key type); the digit pad of the numeric
// types has "完成", which ends editing. Typing from the host (Screen::insertText and friends) goes to
// the first responder as well. Main thread.
class Keyboard {
  public:
    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;

    static bool isVisible();
    // On screen: the bottom kHeight points of the screen; hidden: the same size just below it.
    static Rect frame();
    static Rect shownFrame();
    static Rect hiddenFrame();
    // The panel while shown, else nullptr.
    static View* view();
    // The layout and return key shown (those of the input being edited).
    static KeyboardType keyboardType();
    static ReturnKeyType returnKeyType();
    // The keys shown now: each caption ("q", "⇧", "空格", "完成", ...) and its frame in screen
    // points; empty while hidden.
    struct KeyCap {
        std::string caption;
        Rect frame;
    };
    static std::vector<KeyCap> keys();

    // ---- for text inputs (called from their first-responder hooks)
    static void inputDidBegin(View& input, KeyboardType type, ReturnKeyType returnKey);
    // Hides the keyboard unless focus has just moved to another text input.
    static void inputDidEnd(View& input);
};

}  // namespace ui
