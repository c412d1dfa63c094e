#pragma once
// What a person reads on the phone, taken from the views as they are drawn: the title in the bar that
// shows, the alerts in the order they show, the labels whose text is cut and the room a label's text
// takes against its frame. Each looks at the visible windows (or one subtree) as ViewFinder does.
#include <functional>
#include <string>
#include <vector>

#include "ui/View.h"

namespace host {
class HeadlessHost;
}
namespace ui {
class Label;
class TextField;
class TextView;
}  // namespace ui

namespace testsupport::drawn {

// The title of the frontmost navigation bar that shows, "" when none shows or its title is hidden.
std::string barTitle(const ui::View* root = nullptr);

// The messages of the alerts, the one on screen first and then those waiting behind it.
std::vector<std::string> alerts();
// Answers every alert with its first button as it comes to the screen, through `tap` (the fixture's
// tap, which settles afterwards), and gives their messages in the order they showed.
std::vector<std::string> answerAlerts(const std::function<bool(const ui::View*)>& tap);

// A label whose whole text does not show, and why (see ui::debug::cutText and
// ui::debug::overlappingText).
struct CutLabel {
    const ui::Label* label = nullptr;
    std::string text;
    std::string why;
};
// Every visible label with text, buttons' titles included, that is cut or drawn over another text.
std::vector<CutLabel> cutLabels(const ui::View* root = nullptr);
// One line per cut label, for a failure message.
std::string describe(const std::vector<CutLabel>& cut);

// Whether the whole of the label's text shows in its frame (no line dropped, no ellipsis).
bool wholeTextShows(const ui::Label& label);
// The width the label's text takes on one line (before any truncation), and its frame in window
// coordinates.
double textWidth(const ui::Label& label);
ui::Rect frameInWindow(const ui::View& view);
// Whether the label's laid out text ends before the view's frame begins (both in window coordinates):
// the text does not run into it.
bool textEndsBefore(const ui::Label& label, const ui::View& view);

// What a one-line text field shows, as a person reads it: the line it draws (its text, or the
// placeholder while it is empty, with "…" where the field leaves text out), and whether the edges of
// its text area cut that line: at the left, the start scrolled out of sight; at the right, the end
// cut off.
struct FieldLine {
    std::string text;
    bool cutAtLeft = false;
    bool cutAtRight = false;
};
FieldLine fieldLine(const ui::TextField& field);
// Whether the line shows the start of the text ending in "…", within the field's edges.
bool showsStartEndingInEllipsis(const FieldLine& line, const std::string& text);

// The part of a view that shows on the screen, in window coordinates: its frame cut by the views
// that clip it, by the window and, while the keyboard is up, by the keyboard's top. Empty when none
// of it shows.
ui::Rect shownPart(const ui::View& view);
// Whether a person sees the line being typed in a text view: the caret lies within the shown part of
// the view, inside its padding, and the line's text before the caret is drawn there (dark ink on the
// screen as the device draws it).
bool typedLineShows(const ui::TextView& view, host::HeadlessHost& device);
// Whether any dark ink (text) is drawn on the screen in the area (window coordinates).
bool inkIn(host::HeadlessHost& device, const ui::Rect& area);

}  // namespace testsupport::drawn
