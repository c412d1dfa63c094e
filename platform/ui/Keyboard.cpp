/*
 * Keeps one software keyboard for the whole program: a shared state record, one panel view and the
 * functions that text inputs call when editing begins and ends. Those functions update the state
 * first, then slide the panel in or out of the window's overlay, then post the notifications, so
 * an observer that asks about the keyboard gets the new answer. The panel stores no key list. It
 * works the keys out from the state, its size and its own flags for each draw, hit test and query,
 * which keeps the three in step.
 */
#include "ui/Keyboard.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "gfx/Painter.h"
#include "gfx/TextLayout.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace ui {

// Only the end frame is required. A missing begin frame falls back to the end frame, which reads
// as no movement, and a missing duration to 0, an immediate change.
std::optional<KeyboardChange> KeyboardChange::from(const base::Notification& notification) {
    const Rect* begin = notification.get<Rect>(kKeyboardFrameBeginUserInfoKey);
    const Rect* end = notification.get<Rect>(kKeyboardFrameEndUserInfoKey);
    const double* duration = notification.get<double>(kKeyboardAnimationDurationUserInfoKey);
    if (!end) return std::nullopt;
    return KeyboardChange{begin ? *begin : *end, *end, duration ? *duration : 0};
}

namespace {

const Color kPanel = Color::rgb(209, 213, 219);
const Color kKey = Color::white();
const Color kSpecialKey = Color::rgb(172, 179, 188);
const Color kKeyShadow = Color::rgb(136, 138, 142);
const Color kInk = Color::black();

class KeyboardView;

struct State {
    // Made at the first showing and kept after hiding, so later showings reuse the same panel.
    std::shared_ptr<View> view;  // a KeyboardView
    std::weak_ptr<View> input;   // the text input being edited
    KeyboardType type = KeyboardType::Default;
    ReturnKeyType returnKey = ReturnKeyType::Default;
    bool visible = false;
};

// Created on first use and never deleted, so it stays valid for code that runs while the program's
// static objects are being destroyed.
State& state() {
    static State* const s = new State();
    return *s;
}

// One key: where it is, what it shows and what a tap on it does.
struct Key {
    // Shift and Mode change only the panel itself; the other kinds need a live input to act on.
    enum class Kind { Character, Shift, Backspace, Space, Return, Mode, Done };
    Kind kind = Kind::Character;
    Rect rect;
    std::string caption;
    std::string text;  // what a character key types
    bool special = false;
    double fontSize = 20;
};

// The keyboard: letter rows (with a shift for capitals and a way to the digits and signs), or a digit
// pad for the numeric types. Its keys take taps: a key acts when the finger lifts on it, sending its
// character, a line break, Backspace or Return to the input being edited, as the host's keyboard does.
class KeyboardView final : public View {
  public:
    using View::View;
    std::string className() const override { return "Keyboard"; }

    // A new input: the letters (the signs for an input that asks for them), no shift.
    void reset(KeyboardType type) {
        symbols_ = type == KeyboardType::NumbersAndPunctuation;
        shifted_ = false;
        pressed_ = -1;
        setNeedsDisplay();
    }

    // Rectangles are in the panel's own coordinates. A key is known elsewhere by its index in this
    // list, and that index means something only while the type, symbols_ and bounds stay the same.
    std::vector<Key> keys() const {
        switch (Keyboard::keyboardType()) {
            case KeyboardType::NumberPad:
            case KeyboardType::PhonePad:
            case KeyboardType::DecimalPad:
                return digitPad();
            default:
                return symbols_ ? signRows() : letterRows();
        }
    }

    void touchesBegan(const Touch& touch) override { press(keyAt(touch.locationIn(this))); }
    // A finger that slides moves the highlight from key to key, or clears it between keys; nothing
    // is typed until it lifts.
    void touchesMoved(const Touch& touch) override { press(keyAt(touch.locationIn(this))); }
    void touchesEnded(const Touch& touch) override {
        const int key = keyAt(touch.locationIn(this));
        // The highlight is cleared before the key acts, because pressed_ is an index into the
        // current layout and acting may swap that layout. The temporary list lives until act
        // returns, so the key passed to it stays valid.
        press(-1);
        if (key >= 0) act(keys()[size_t(key)]);
    }
    void touchesCancelled(const Touch& touch) override {
        (void)touch;
        press(-1);
    }

    void draw(gfx::Painter& painter, const Rect& rect) override {
        (void)rect;
        painter.fillRect(bounds(), kPanel);
        const auto all = keys();
        const bool pad = isPad();
        for (size_t i = 0; i < all.size(); ++i) {
            const Key& k = all[i];
            // A shift that is on is drawn like a pressed key, to show that the next letter will be
            // a capital.
            const bool down = int(i) == pressed_ || (k.kind == Key::Kind::Shift && shifted_);
            Color face = k.special ? kSpecialKey : kKey;
            // Pressing swaps the two face colours, so an ordinary key darkens and a special one
            // turns white.
            if (down) face = k.special ? kKey : kSpecialKey;
            if (pad) {
                // Pad keys are flat; the panel colour showing through the one-point gaps draws the
                // lines between them.
                painter.fillRect(k.rect, face);
            } else {
                // The same shape one point lower, painted first, so only a thin edge remains
                // visible under the key.
                painter.fillRoundedRect(k.rect.offset(0, 1), 5, kKeyShadow);
                painter.fillRoundedRect(k.rect, 5, face);
            }
            if (k.caption.empty()) continue;
            gfx::TextLayout t;
            t.text = k.caption;
            t.font = gfx::Font::system(k.fontSize);
            t.color = kInk;
            t.align = gfx::TextAlign::Center;
            painter.drawText(t, k.rect, gfx::VerticalAlign::Center);
        }
    }

  private:
    static bool isPad() {
        const KeyboardType type = Keyboard::keyboardType();
        return type == KeyboardType::NumberPad || type == KeyboardType::PhonePad ||
               type == KeyboardType::DecimalPad;
    }

    // Gives -1 for a point in a gap or outside the keys, so lifting the finger there types
    // nothing.
    int keyAt(Point p) const {
        const auto all = keys();
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].rect.contains(p)) return int(i);
        }
        return -1;
    }

    void press(int key) {
        if (key == pressed_) return;
        pressed_ = key;
        setNeedsDisplay();
    }

    // Runs in two steps: Shift and Mode are settled first and work even if the input is gone, then
    // the remaining kinds go to the input.
    void act(const Key& key) {
        // Holding a strong reference here keeps the input alive through the call, even if its own
        // handlers release it.
        const auto input = state().input.lock();
        switch (key.kind) {
            case Key::Kind::Shift:
                shifted_ = !shifted_;
                setNeedsDisplay();
                return;
            case Key::Kind::Mode:
                symbols_ = !symbols_;
                // The sign rows have no shift key, so a shift left on could not be seen or turned
                // off there.
                shifted_ = false;
                setNeedsDisplay();
                return;
            default:
                break;
        }
        if (!input) return;
        // Remembered before the flag is cleared, since Return still has to know. Space and
        // Backspace use up the shift too.
        const bool shifted = shifted_;
        if (shifted_) {
            shifted_ = false;  // a shift holds for one key
            setNeedsDisplay();
        }
        switch (key.kind) {
            case Key::Kind::Character:
                // The text already has its capital: the key was built while the shift was still
                // on, so clearing the flag above doesn't change it.
                input->insertText(key.text);
                break;
            case Key::Kind::Space:
                input->insertText(" ");
                break;
            case Key::Kind::Backspace:
                input->deleteBackward();
                break;
            case Key::Kind::Return:
                // Shift and Return: a line break where the input takes several lines.
                if (shifted) {
                    input->insertLineBreak();
                } else {
                    input->returnKey();
                }
                break;
            case Key::Kind::Done:
                input->resignFirstResponder();
                break;
            default:
                break;
        }
    }

    // Three rows of ten, nine and seven keys, then the mode key, the space bar and Return.
    std::vector<Key> rows(const std::array<std::string, 3>& chars, bool withShift) const {
        std::vector<Key> out;
        const double w = bounds().width();
        const double gap = 6, side = 3, keyH = 42, rowStep = 54, top = 8;
        // Ten keys and nine gaps fill the width between the side margins. For a width of 320: (320
        // - 6 - 54) / 10 = 26.
        const double keyW = (w - 2 * side - 9 * gap) / 10;
        for (size_t row = 0; row < chars.size(); ++row) {
            std::vector<std::string> glyphs;
            for (size_t i = 0; i < chars[row].size();) {
                size_t n = 1;
                // Splits the row into UTF-8 characters by the lead byte, which tells the length:
                // 0xC0 and up two bytes, 0xE0 three, 0xF0 four. The strings must be well formed.
                const auto b = static_cast<unsigned char>(chars[row][i]);
                if (b >= 0xF0)
                    n = 4;
                else if (b >= 0xE0)
                    n = 3;
                else if (b >= 0xC0)
                    n = 2;
                glyphs.push_back(chars[row].substr(i, n));
                i += n;
            }
            const double n = double(glyphs.size());
            const double rowW = n * keyW + (n - 1) * gap;
            // Shorter rows keep the key width and are centred. At a width of 320, nine keys take 9
            // * 26 + 8 * 6 = 282 points and start at x = 19.
            const double x0 = (w - rowW) / 2;
            const double y = top + double(row) * rowStep;
            for (size_t i = 0; i < glyphs.size(); ++i) {
                Key k;
                k.rect = Rect(x0 + double(i) * (keyW + gap), y, keyW, keyH);
                k.text = glyphs[i];
                // Only the single-byte letters a to z have a capital here; signs pass through
                // unchanged.
                if (shifted_ && glyphs[i].size() == 1 && glyphs[i][0] >= 'a' && glyphs[i][0] <= 'z')
                    k.text[0] = char(k.text[0] - 'a' + 'A');
                k.caption = k.text;
                out.push_back(k);
            }
        }
        // Shift and Backspace share the third row with its characters, at the two ends. At a width
        // of 320, Shift ends at 39.4 and a row of seven letters starts at 51, so they don't touch.
        const double y2 = top + 2 * rowStep;
        const double wide = keyW * 1.4;
        if (withShift) out.push_back({Key::Kind::Shift, Rect(side, y2, wide, keyH), "⇧", "", true, 20});
        out.push_back({Key::Kind::Backspace, Rect(w - side - wide, y2, wide, keyH), "⌫", "", true, 20});
        // The last row starts at 8 + 3 * 54 = 170 and ends at 212, inside the panel's height of
        // 216. A change to the key height or row step has to keep this sum within it.
        const double y3 = top + 3 * rowStep;
        const double returnW = keyW * 3 + gap * 2;
        out.push_back({Key::Kind::Mode, Rect(side, y3, wide, keyH), symbols_ ? "ABC" : "123", "", true, 16});
        // The space bar takes what the mode key, Return and two gaps leave over: at a width of
        // 320, 320 - 6 - 36.4 - 90 - 12 = 175.6 points.
        out.push_back({Key::Kind::Space,
                       Rect(side + wide + gap, y3, w - 2 * side - wide - returnW - 2 * gap, keyH), "空格", "",
                       false, 16});
        out.push_back({Key::Kind::Return, Rect(w - side - returnW, y3, returnW, keyH),
                       textinput::returnKeyTitle(Keyboard::returnKeyType()), "", true, 16});
        return out;
    }

    std::vector<Key> letterRows() const { return rows({"qwertyuiop", "asdfghjkl", "zxcvbnm"}, true); }
    std::vector<Key> signRows() const { return rows({"1234567890", "-/:;()_@&\"", ".,?!'"}, false); }

    // Four rows of three: the digits, "完成" (ends editing) at the bottom left and Backspace at the
    // bottom right.
    std::vector<Key> digitPad() const {
        static const std::array<const char*, 12> captions = {"1", "2", "3", "4",    "5", "6",
                                                             "7", "8", "9", "完成", "0", "⌫"};
        std::vector<Key> out;
        const double w = bounds().width(), h = bounds().height();
        // Leaves one-point gaps, two across and three down: a panel of 320 by 216 gives keys of
        // 106 by 53.25.
        const double keyW = (w - 2) / 3, keyH = (h - 3) / 4;
        for (size_t i = 0; i < captions.size(); ++i) {
            // Index 9 falls in column 0 of row 3 and index 11 in column 2, which is why those two
            // are singled out below. Reordering the captions means changing these indexes too.
            const size_t col = i % 3, row = i / 3;
            Key k;
            k.rect = Rect(double(col) * (keyW + 1), double(row) * (keyH + 1), keyW, keyH);
            k.caption = captions[i];
            k.fontSize = 24;
            if (i == 9) {
                k.kind = Key::Kind::Done;
                k.special = true;
                k.fontSize = 17;
            } else if (i == 11) {
                k.kind = Key::Kind::Backspace;
                k.special = true;
            } else {
                k.text = captions[i];
            }
            out.push_back(k);
        }
        return out;
    }

    bool symbols_ = false;
    bool shifted_ = false;
    int pressed_ = -1;
};

// Also true for classes derived from the two; a null view gives false.
bool isTextInput(const View* view) {
    return dynamic_cast<const TextField*>(view) || dynamic_cast<const TextView*>(view);
}

// A rectangle of the screen in the window's coordinates.
Rect inWindow(const Rect& screenRect, const Window& window) {
    const Rect f = window.frame();
    return screenRect.offset(-f.x(), -f.y());
}

// KeyboardChange::from reads these entries back by the same keys and value types, so the two must
// change together.
void post(const char* name, const Rect& begin, const Rect& end) {
    base::UserInfo info;
    info[kKeyboardFrameBeginUserInfoKey] = begin;
    info[kKeyboardFrameEndUserInfoKey] = end;
    info[kKeyboardAnimationDurationUserInfoKey] = Keyboard::kAnimationDuration;
    base::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}

}  // namespace

bool Keyboard::isVisible() {
    return state().visible;
}

// Worked out from the current screen size on each call. On a screen 568 points high the panel's
// top is at 352, and at 568 when hidden.
Rect Keyboard::shownFrame() {
    const Size screen = Screen::main().size();
    return Rect(0, screen.height - kHeight, screen.width, kHeight);
}

Rect Keyboard::hiddenFrame() {
    const Size screen = Screen::main().size();
    return Rect(0, screen.height, screen.width, kHeight);
}

Rect Keyboard::frame() {
    return isVisible() ? shownFrame() : hiddenFrame();
}

// Turns null as soon as hiding starts, although the panel is still in its window until the slide
// ends.
View* Keyboard::view() {
    return state().visible ? state().view.get() : nullptr;
}

std::vector<Keyboard::KeyCap> Keyboard::keys() {
    std::vector<KeyCap> out;
    const State& s = state();
    if (!s.visible || !s.view) return out;
    const auto& view = static_cast<const KeyboardView&>(*s.view);
    // Offsets by the final place and not the view's present frame, so the answer is the same while
    // the panel is still sliding in.
    const Rect shown = shownFrame();
    for (const Key& k : view.keys()) out.push_back({k.caption, k.rect.offset(shown.x(), shown.y())});
    return out;
}

// Not reset on hiding, so the panel keeps its layout while it slides out.
KeyboardType Keyboard::keyboardType() {
    return state().type;
}

ReturnKeyType Keyboard::returnKeyType() {
    return state().returnKey;
}

void Keyboard::inputDidBegin(View& input, KeyboardType type, ReturnKeyType returnKey) {
    State& s = state();
    Window* window = input.window();
    // Without a window there is no overlay to hold the panel, so the state is left untouched.
    if (!window) return;
    const bool wasVisible = s.visible;
    // Both flags must be read before the state is overwritten below. The same input beginning
    // again with the same type keeps its shift and sign page; anything else starts afresh.
    const bool sameInput = wasVisible && s.input.lock().get() == &input && s.type == type;
    s.visible = true;
    s.input = input.weak_from_this();
    s.type = type;
    s.returnKey = returnKey;
    if (!s.view) s.view = make<KeyboardView>(Rect());
    auto& view = static_cast<KeyboardView&>(*s.view);
    if (!sameInput) view.reset(type);
    View& overlay = window->overlay();
    const Rect shown = inWindow(shownFrame(), *window);
    if (view.superview() != &overlay) {
        view.removeFromSuperview();
        // A panel new to this overlay is first put below the screen without animation, so that the
        // slide starts there and not from its frame in another window.
        View::performWithoutAnimation([&] { view.setFrame(inWindow(hiddenFrame(), *window)); });
        overlay.insertSubview(s.view, 0);  // below alerts and sheets
    }
    // Undoes what inputDidEnd switched off.
    view.setUserInteractionEnabled(true);
    view.setAutoresizingMask(FlexibleTopMargin | FlexibleWidth);
    // Needed even when the reset was skipped, since the caption of Return may have changed.
    view.setNeedsDisplay();
    if (view.frame() != shown) View::animate(kAnimationDuration, [&] { view.setFrame(shown); });
    const Rect begin = wasVisible ? shownFrame() : hiddenFrame();
    post(kKeyboardWillChangeFrameNotification, begin, shownFrame());
    post(kKeyboardWillShowNotification, begin, shownFrame());
}

void Keyboard::inputDidEnd(View& input) {
    State& s = state();
    if (!s.visible) return;
    // An input that no longer exists doesn't block the hiding; only a different live one does.
    const auto current = s.input.lock();
    if (current && current.get() != &input) return;  // another input took over already
    if (Window* window = input.window()) {
        // Relies on the window already naming the new first responder by the time the old input
        // reports its end.
        View* next = window->firstResponderView();
        if (next && next != &input && isTextInput(next)) return;  // focus moves on: the keyboard stays
    }
    s.visible = false;
    s.input.reset();
    if (s.view) {
        const auto view = s.view;
        // The panel stays in the overlay during the slide, but must no longer take taps, as there
        // is no input for them.
        view->setUserInteractionEnabled(false);
        if (Window* window = view->window()) {
            View::animate(
                kAnimationDuration, [&] { view->setFrame(inWindow(hiddenFrame(), *window)); },
                [view](bool) {
                    if (!state().visible) view->removeFromSuperview();  // unless shown again meanwhile
                });
        } else {
            // Outside a window there is nothing to animate.
            view->removeFromSuperview();
        }
    }
    post(kKeyboardWillChangeFrameNotification, shownFrame(), hiddenFrame());
    post(kKeyboardWillHideNotification, shownFrame(), hiddenFrame());
}

}  // namespace ui
