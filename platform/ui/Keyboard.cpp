#include "ui/Keyboard.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "gfx/Painter.h"
#include "gfx/TextLayout.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace ui {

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

// The picture of the keyboard: letter rows, or a digit pad for the numeric types.
class KeyboardView final : public View {
  public:
    using View::View;
    std::string className() const override { return "Keyboard"; }

    // Touches on the keyboard stop here: the keys are drawn, typing comes from the host.
    void touchesBegan(const Touch& touch) override { (void)touch; }
    void touchesMoved(const Touch& touch) override { (void)touch; }
    void touchesEnded(const Touch& touch) override { (void)touch; }
    void touchesCancelled(const Touch& touch) override { (void)touch; }

    void draw(gfx::Painter& painter, const Rect& rect) override {
        (void)rect;
        painter.fillRect(bounds(), kPanel);
        switch (Keyboard::keyboardType()) {
            case KeyboardType::NumberPad:
            case KeyboardType::PhonePad:
            case KeyboardType::DecimalPad:
                drawDigitPad(painter);
                break;
            default:
                drawLetters(painter);
                break;
        }
    }

  private:
    void key(gfx::Painter& painter, const Rect& r, const std::string& caption, bool special,
             double fontSize = 20) const {
        painter.fillRoundedRect(r.offset(0, 1), 5, kKeyShadow);
        painter.fillRoundedRect(r, 5, special ? kSpecialKey : kKey);
        if (caption.empty()) return;
        gfx::TextLayout t;
        t.text = caption;
        t.font = gfx::Font::system(fontSize);
        t.color = kInk;
        t.align = gfx::TextAlign::Center;
        painter.drawText(t, r, gfx::VerticalAlign::Center);
    }

    void drawLetters(gfx::Painter& painter) const {
        static const std::array<std::string, 3> rows = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
        const double w = bounds().width();
        const double gap = 6, side = 3, keyH = 42, rowStep = 54, top = 8;
        const double keyW = (w - 2 * side - 9 * gap) / 10;
        for (size_t row = 0; row < rows.size(); ++row) {
            const std::string& letters = rows[row];
            const double n = double(letters.size());
            const double rowW = n * keyW + (n - 1) * gap;
            const double x0 = (w - rowW) / 2;
            const double y = top + double(row) * rowStep;
            for (size_t i = 0; i < letters.size(); ++i)
                key(painter, Rect(x0 + double(i) * (keyW + gap), y, keyW, keyH), std::string(1, letters[i]),
                    false);
        }
        const double y2 = top + 2 * rowStep;
        const double wide = keyW * 1.4;
        key(painter, Rect(side, y2, wide, keyH), "⇧", true);
        key(painter, Rect(w - side - wide, y2, wide, keyH), "⌫", true);
        const double y3 = top + 3 * rowStep;
        const double returnW = keyW * 3 + gap * 2;
        key(painter, Rect(side, y3, wide, keyH), "123", true, 16);
        key(painter, Rect(side + wide + gap, y3, w - 2 * side - wide - returnW - 2 * gap, keyH), "空格",
            false, 16);
        key(painter, Rect(w - side - returnW, y3, returnW, keyH),
            textinput::returnKeyTitle(Keyboard::returnKeyType()), true, 16);
    }

    void drawDigitPad(gfx::Painter& painter) const {
        static const std::array<const char*, 12> captions = {"1", "2", "3", "4", "5", "6",
                                                             "7", "8", "9", "",  "0", "⌫"};
        const double w = bounds().width(), h = bounds().height();
        const double keyW = (w - 2) / 3, keyH = (h - 3) / 4;
        for (size_t i = 0; i < captions.size(); ++i) {
            const double col = double(i % 3), row = double(i / 3);
            const Rect r(col * (keyW + 1), row * (keyH + 1), keyW, keyH);
            const bool special = i == 9 || i == 11;
            painter.fillRect(r, special ? kPanel : kKey);
            if (!*captions[i]) continue;
            gfx::TextLayout t;
            t.text = captions[i];
            t.font = gfx::Font::system(24);
            t.color = kInk;
            t.align = gfx::TextAlign::Center;
            painter.drawText(t, r, gfx::VerticalAlign::Center);
        }
    }
};

struct State {
    std::shared_ptr<KeyboardView> view;
    std::weak_ptr<View> input;  // the text input being edited
    KeyboardType type = KeyboardType::Default;
    ReturnKeyType returnKey = ReturnKeyType::Default;
    bool visible = false;
};

State& state() {
    static State* const s = new State();
    return *s;
}

bool isTextInput(const View* view) {
    return dynamic_cast<const TextField*>(view) || dynamic_cast<const TextView*>(view);
}

// A rectangle of the screen in the window's coordinates.
Rect inWindow(const Rect& screenRect, const Window& window) {
    const Rect f = window.frame();
    return screenRect.offset(-f.x(), -f.y());
}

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

View* Keyboard::view() {
    return state().visible ? state().view.get() : nullptr;
}

KeyboardType Keyboard::keyboardType() {
    return state().type;
}

ReturnKeyType Keyboard::returnKeyType() {
    return state().returnKey;
}

void Keyboard::inputDidBegin(View& input, KeyboardType type, ReturnKeyType returnKey) {
    State& s = state();
    Window* window = input.window();
    if (!window) return;
    const bool wasVisible = s.visible;
    s.visible = true;
    s.input = input.weak_from_this();
    s.type = type;
    s.returnKey = returnKey;
    if (!s.view) s.view = make<KeyboardView>(Rect());
    KeyboardView& view = *s.view;
    View& overlay = window->overlay();
    const Rect shown = inWindow(shownFrame(), *window);
    if (view.superview() != &overlay) {
        view.removeFromSuperview();
        View::performWithoutAnimation([&] { view.setFrame(inWindow(hiddenFrame(), *window)); });
        overlay.insertSubview(s.view, 0);  // below alerts and sheets
    }
    view.setUserInteractionEnabled(true);
    view.setAutoresizingMask(FlexibleTopMargin | FlexibleWidth);
    view.setNeedsDisplay();
    if (view.frame() != shown) View::animate(kAnimationDuration, [&] { view.setFrame(shown); });
    const Rect begin = wasVisible ? shownFrame() : hiddenFrame();
    post(kKeyboardWillChangeFrameNotification, begin, shownFrame());
    post(kKeyboardWillShowNotification, begin, shownFrame());
}

void Keyboard::inputDidEnd(View& input) {
    State& s = state();
    if (!s.visible) return;
    const auto current = s.input.lock();
    if (current && current.get() != &input) return;  // another input took over already
    if (Window* window = input.window()) {
        View* next = window->firstResponderView();
        if (next && next != &input && isTextInput(next)) return;  // focus moves on: the keyboard stays
    }
    s.visible = false;
    s.input.reset();
    if (s.view) {
        const auto view = s.view;
        view->setUserInteractionEnabled(false);
        if (Window* window = view->window()) {
            View::animate(
                kAnimationDuration, [&] { view->setFrame(inWindow(hiddenFrame(), *window)); },
                [view](bool) {
                    if (!state().visible) view->removeFromSuperview();  // unless shown again meanwhile
                });
        } else {
            view->removeFromSuperview();
        }
    }
    post(kKeyboardWillChangeFrameNotification, shownFrame(), hiddenFrame());
    post(kKeyboardWillHideNotification, shownFrame(), hiddenFrame());
}

}  // namespace ui
