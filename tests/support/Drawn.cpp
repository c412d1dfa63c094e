/*
 * Answers questions about what is visible by reading the view tree, the text layouts and, in
 * inkIn, the rendered pixels. Frames are compared in window coordinates, which come from
 * converting a view's bounds to a null view. shownPart cuts a view's frame down to what shows,
 * typedLineShows narrows that to the line with the caret, and inkIn looks at the pixels there. The
 * result of fieldLine feeds showsStartEndingInEllipsis, and that of cutLabels feeds describe.
 */
#include "support/Drawn.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "frame/NavigationBarView.h"
#include "gfx/Canvas.h"
#include "host/HeadlessHost.h"
#include "support/ViewFinder.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Debug.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace testsupport::drawn {

std::string barTitle(const ui::View* root) {
    for (auto* bar : findAllIn<NavigationBarView>(root)) {
        // A bar with no alpha is passed over, but the first bar that has some decides the answer:
        // if its title is hidden, later bars are not consulted.
        if (bar->alpha() <= 0) continue;
        const ui::Label& title = bar->titleLabel();
        if (title.isHidden() || title.alpha() <= 0) return {};
        return title.text();
    }
    return {};
}

std::vector<std::string> alerts() {
    std::vector<std::string> out;
    for (const auto& alert : ui::AlertView::visibleAlerts()) out.push_back(alert->message());
    return out;
}

std::vector<std::string> answerAlerts(const std::function<bool(const ui::View*)>& tap) {
    std::vector<std::string> out;
    // The bound ends the loop after 50 taps, so an alert that stays on top or keeps coming back
    // cannot hang the test.
    for (int guard = 0; guard < 50; ++guard) {
        const auto shown = ui::AlertView::topAlert();
        if (!shown) break;
        out.push_back(shown->message());
        // The message is stored before the tap, so an alert whose tap fails is still in the
        // result.
        if (!tap(shown->buttonAtIndex(0))) break;
    }
    return out;
}

std::vector<CutLabel> cutLabels(const ui::View* root) {
    std::vector<CutLabel> out;
    std::vector<const ui::Label*> labels;
    for (auto* label : findAllIn<ui::Label>(root)) labels.push_back(label);
    // The finders see a button as a whole: its title is looked at here.
    for (auto* button : findAllIn<ui::Button>(root)) {
        const ui::Label& title = std::as_const(*button).titleLabel();
        if (button->alpha() > 0 && !title.isHidden()) labels.push_back(&title);
    }
    for (const ui::Label* label : labels) {
        if (label->alpha() <= 0) continue;
        // One label can give two entries, one per check that returns a reason. The loop variable
        // is a copy because the elements of an initializer list are const and could not be moved
        // from.
        for (std::string why : {ui::debug::cutText(*label), ui::debug::overlappingText(*label)}) {
            if (!why.empty()) out.push_back({label, label->text(), std::move(why)});
        }
    }
    return out;
}

std::string describe(const std::vector<CutLabel>& cut) {
    std::ostringstream out;
    for (const auto& c : cut) {
        const ui::Rect f = frameInWindow(*c.label);
        out << "\"" << c.text << "\" at (" << f.x() << ", " << f.y() << ", " << f.width() << " x "
            << f.height() << "): " << c.why << "\n";
    }
    return out.str();
}

bool wholeTextShows(const ui::Label& label) {
    // The text is laid out at the label's width, then held to the label's height, so the metrics
    // judge it against the whole frame and not just its width.
    gfx::TextLayout layout = label.layout(label.bounds().width());
    layout.height = label.bounds().height();
    return !layout.metrics().truncated;
}

double textWidth(const ui::Label& label) {
    gfx::TextLayout layout = label.layout(0);
    layout.maxLines = 1;
    return layout.measure().width;
}

ui::Rect frameInWindow(const ui::View& view) {
    return view.convertRect(view.bounds(), nullptr);
}

bool textEndsBefore(const ui::Label& label, const ui::View& view) {
    const ui::Rect box = frameInWindow(label);
    // Text wider than the frame counts as filling it. With a box at x 10, 100 wide, and text 40
    // wide, the text ends at 50 when left-aligned, at 10 + 30 + 40 = 80 when centred and at 10 +
    // 60 + 40 = 110 when right-aligned.
    const double width = std::min(textWidth(label), box.width());
    double x = box.x();
    const gfx::TextLayout layout = label.layout(box.width());
    if (layout.align == gfx::TextAlign::Center) x += (box.width() - width) / 2;
    if (layout.align == gfx::TextAlign::Right) x += box.width() - width;
    return x + width <= frameInWindow(view).x() + 0.5;
}

FieldLine fieldLine(const ui::TextField& field) {
    // A measured width is rounded up to whole points: less than a point past an edge cuts nothing.
    constexpr double kSlack = 1;
    const ui::Rect area = field.textRect();
    const ui::Rect line = field.shownLineFrame();
    FieldLine out;
    out.text = field.shownLayout().shownText();
    out.cutAtLeft = line.minX() < area.minX() - kSlack;
    out.cutAtRight = line.maxX() > area.maxX() + kSlack;
    return out;
}

bool showsStartEndingInEllipsis(const FieldLine& line, const std::string& text) {
    const std::string ellipsis = "…";
    const std::string& shown = line.text;
    // A line holding nothing but the ellipsis is refused too, since it shows no start of the text.
    if (line.cutAtLeft || line.cutAtRight || shown.size() <= ellipsis.size()) return false;
    if (shown.compare(shown.size() - ellipsis.size(), ellipsis.size(), ellipsis) != 0) return false;
    return text.rfind(shown.substr(0, shown.size() - ellipsis.size()), 0) == 0;
}

ui::Rect shownPart(const ui::View& view) {
    const ui::Window* window = view.window();
    if (!window || !view.isVisibleOnScreen()) return {};
    ui::Rect shown = view.convertRect(view.bounds(), nullptr);
    // The walk starts at the superview, because a view's own clipping does not shorten its own
    // frame. The window is left to the intersection after the loop.
    for (const ui::View* v = view.superview(); v && v != window; v = v->superview()) {
        if (v->clipsToBounds()) shown = shown.intersection(v->convertRect(v->bounds(), nullptr));
    }
    shown = shown.intersection(window->bounds());
    if (ui::Keyboard::isVisible()) {
        // Taking off the window's y puts the keyboard's top in the same coordinates as the shown
        // part. With the top at 500, a part from 400 to 600 keeps a height of 100, and one
        // starting at 550 gets height 0 instead of a negative one.
        const double keyboardTop = ui::Keyboard::shownFrame().y() - window->frame().y();
        if (shown.maxY() > keyboardTop)
            shown = ui::Rect(shown.x(), shown.y(), shown.width(), std::max(keyboardTop - shown.y(), 0.0));
    }
    return shown.isEmpty() ? ui::Rect() : shown;
}

bool inkIn(host::HeadlessHost& device, const ui::Rect& area) {
    const gfx::Canvas& screen = device.render();
    // Samples the middle of one-point cells counted from the area's corner: for x from 10 to 12,
    // at 10.5 and 11.5. All three colour components must be below 0.6, so a pure red pixel is not
    // ink.
    for (double y = area.minY() + 0.5; y < area.maxY(); y += 1) {
        for (double x = area.minX() + 0.5; x < area.maxX(); x += 1) {
            const ui::Color c = screen.pixel(ui::Point(x, y));
            if (c.r() < 0.6 && c.g() < 0.6 && c.b() < 0.6) return true;
        }
    }
    return false;
}

bool typedLineShows(const ui::TextView& view, host::HeadlessHost& device) {
    const ui::Rect shown = shownPart(view);
    if (shown.isEmpty()) return false;
    const ui::EdgeInsets pad = view.textInsets();
    const ui::Rect frame = view.convertRect(view.bounds(), nullptr);
    const double top = std::max(shown.minY(), frame.minY() + pad.top);
    // The padding at the bottom (a counter's strip) lies above the keyboard too.
    const double bottom = std::min(shown.maxY(), frame.maxY()) - pad.bottom;
    const ui::Rect caret = view.convertRect(view.caretRect(), nullptr);
    if (caret.minY() < top - 0.5 || caret.maxY() > bottom + 0.5) return false;
    const double left = frame.minX() + pad.left;
    // A caret at the left padding has no text before it to look for, so an empty line gives false.
    if (caret.minX() <= left) return false;
    return inkIn(device, ui::Rect(left, caret.minY(), caret.minX() - left, caret.height()));
}

}  // namespace testsupport::drawn
