/*
 * Edits a one-line UTF-8 string at its end, asks a weakly held delegate before the user's changes,
 * and draws the result with its caret and clear button. Typing and Backspace meet in replaceTail,
 * which asks, changes the text and sends EditingChanged; a tap arrives in endTracking, which may
 * clear the text and then tries to start editing. Positions are not stored: textRect, layoutOf and
 * textOffset work them out from the current text, modes and editing state, so drawing, caret and
 * touches follow the same numbers.
 */
#include "ui/TextField.h"

#include <algorithm>

#include "base/Text.h"
#include "gfx/Painter.h"
#include "ui/Debug.h"
#include "ui/Keyboard.h"

namespace ui {

void TextField::setDelegate(std::weak_ptr<TextFieldDelegate> delegate) {
    delegate_ = std::move(delegate);
    debug::expectKept(delegate_, *this, "text field delegate");
}

namespace {

constexpr double kRoundedPadding = 7;
constexpr double kRoundedRadius = 5;
constexpr double kCaretWidth = 2;
constexpr double kClearDiameter = 19;
constexpr double kClearMargin = 5;
// The clear button answers a little beyond its circle.
constexpr double kClearTouchSlop = 8;

const Color kCaret = Color::rgb(0, 122, 255);
const Color kRim = Color::rgb(204, 204, 204);
const Color kClearFill = Color::rgb(178, 178, 178);

}  // namespace

TextField::TextField() = default;

TextField::TextField(const Rect& frame) : Control(frame) {}

TextField::~TextField() = default;

// ---- content

void TextField::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    refresh();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

std::string TextField::displayedText() const {
    return secure_ ? textinput::bullets(text_) : text_;
}

void TextField::setFont(const gfx::Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setPlaceholderColor(const Color& color) {
    placeholderColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(gfx::TextAlign alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setContentVerticalAlignment(gfx::VerticalAlign alignment) {
    verticalAlignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    setNeedsDisplay();
}

void TextField::setClearButtonMode(ViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsDisplay();
}

void TextField::setLeftView(ViewPtr view) {
    // The member still owns the old view while it leaves the hierarchy. Passing the same view
    // again removes it and adds it back.
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) addSubview(leftView_);
    refresh();
}

void TextField::setLeftViewMode(ViewMode mode) {
    leftViewMode_ = mode;
    refresh();
}

// Layout is needed as well as drawing because starting or ending editing can show or hide the left
// view, which layoutSubviews decides.
void TextField::refresh() {
    setNeedsLayout();
    setNeedsDisplay();
}

bool TextField::shows(ViewMode mode) const {
    switch (mode) {
        case ViewMode::Never:
            return false;
        case ViewMode::Always:
            return true;
        case ViewMode::WhileEditing:
            return isEditing();
        case ViewMode::UnlessEditing:
            return !isEditing();
    }
    return false;
}

bool TextField::isClearButtonShown() const {
    return isEnabled() && !text_.empty() && shows(clearButtonMode_);
}

// Computed whether or not the button shows. In a 200 x 30 field with the rounded border the margin
// is 6, so the circle starts at x = 200 - 6 - 19 = 175 and y = 5.5.
Rect TextField::clearButtonRect() const {
    const Size size = bounds().size;
    const double margin = borderStyle_ == TextBorderStyle::RoundedRect ? kRoundedPadding - 1 : kClearMargin;
    return Rect(size.width - margin - kClearDiameter, (size.height - kClearDiameter) / 2, kClearDiameter,
                kClearDiameter);
}

// The clear button's space replaces the right padding rather than adding to it: in a rounded field
// 200 wide with the button at 175, right is 25, left is 7 and the text gets 168. The clamp keeps
// the width from going negative when the left view and button fill the field.
Rect TextField::textRect() const {
    const Size size = bounds().size;
    const double pad = borderStyle_ == TextBorderStyle::RoundedRect ? kRoundedPadding : 0;
    double left = pad;
    double right = pad;
    if (leftView_ && shows(leftViewMode_)) left += leftView_->frame().width();
    if (isClearButtonShown()) right = size.width - clearButtonRect().x();
    return Rect(left, 0, std::max(size.width - left - right, 0.0), size.height);
}

gfx::TextLayout TextField::layoutOf(const std::string& shown, const Color& color) const {
    gfx::TextLayout t;
    t.text = textinput::oneLine(shown);
    t.font = font_;
    t.color = color;
    t.maxLines = 1;
    // No width is set in this branch, so measuring gives the full length of the line, which
    // textOffset needs to scroll it.
    if (isEditing() && !text_.empty()) {
        // The whole line, scrolled by textOffset so the end and the caret show.
        t.lineBreak = gfx::LineBreak::Clip;
    } else {
        // At rest (and the placeholder always): the start of what does not fit, ending in "…".
        t.width = std::max(textRect().width(), 1.0);
        t.lineBreak = gfx::LineBreak::TruncateTail;
    }
    return t;
}

// With an area 100 wide, editing leaves a room of 98 beside the caret. A text of 130 gets 98 - 130
// = -32, so its end lands at 98, just before the caret; at rest it gets 0, as it is already
// truncated.
double TextField::textOffset(double textWidth) const {
    const double width = textRect().width();
    const double room = width - (isEditing() ? kCaretWidth : 0);
    if (textWidth > room) return isEditing() ? room - textWidth : 0;  // keep the end in view while typing
    switch (alignment_) {
        case gfx::TextAlign::Center:
            return (width - textWidth) / 2;
        case gfx::TextAlign::Right:
            return room - textWidth;
        default:
            return 0;
    }
}

Rect TextField::caretRect() const {
    const Rect area = textRect();
    const double lineHeight = font_.lineHeight();
    double y = area.y() + (area.height() - lineHeight) / 2;
    if (verticalAlignment_ == gfx::VerticalAlign::Top) y = area.y();
    if (verticalAlignment_ == gfx::VerticalAlign::Bottom) y = area.maxY() - lineHeight;
    double width = 0;
    if (!text_.empty()) width = layoutOf(displayedText(), textColor_).measure().width;
    // Centring ignores the caret's width: a text of 98 in an area of 100 starts at 1 and ends at
    // 99, so the caret is pulled back to 98. The lower bound comes last and wins when the area is
    // narrower than the caret.
    const double x = std::min(area.x() + textOffset(width) + width, area.maxX() - kCaretWidth);
    return Rect(std::max(x, area.x()), y, kCaretWidth, lineHeight);
}

// ---- responder

bool TextField::canBecomeFirstResponder() const {
    return isEnabled();
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    // Holds the field alive in case a callback releases its last other owner. The lock gives null,
    // and no such hold, when no shared_ptr owns the field.
    const auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    return View::becomeFirstResponder();
}

void TextField::didBecomeFirstResponder() {
    const auto keep = weak_from_this().lock();
    refresh();
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    // The delegate or an action may already have resigned the field, in which case the keyboard
    // must not be started for it.
    if (isFirstResponder()) Keyboard::inputDidBegin(*this, keyboardType_, returnKeyType_);
}

void TextField::didResignFirstResponder() {
    const auto keep = weak_from_this().lock();
    refresh();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
    Keyboard::inputDidEnd(*this);
}

// `from` is a byte offset that must lie on a character boundary, while the delegate gets UTF-16
// units. For "a", "é" and a 4-byte emoji, deleting the emoji has from = 3 and gives the range {2,
// 2}.
bool TextField::replaceTail(size_t from, const std::string& replacement) {
    const auto keep = weak_from_this().lock();
    // A copy, since the delegate can call setText during the question; comparing with it
    // afterwards shows whether that happened. EditingChanged is sent in both cases.
    const std::string before = text_;
    const TextRange range{base::text::utf16Length(std::string_view(text_).substr(0, from)),
                          base::text::utf16Length(std::string_view(text_).substr(from))};
    if (auto d = delegate(); d && !d->textFieldShouldChangeCharacters(*this, range, replacement))
        return false;
    // A delegate that rewrote the text itself while agreeing keeps its own text.
    if (text_ == before) text_ = before.substr(0, from) + replacement;
    refresh();
    sendActions(ControlEvent::EditingChanged);
    return true;
}

void TextField::insertText(const std::string& text) {
    // Text that is not valid UTF-8 is refused whole, which keeps the stored string fit for the
    // character and UTF-16 arithmetic of later edits.
    if (text.empty() || !isEnabled() || !base::text::isValidUtf8(text)) return;
    // A pad of digits takes what it types, from whichever keyboard; nothing taken changes nothing.
    const std::string taken = textinput::takenBy(keyboardType_, text);
    if (taken.empty()) return;
    replaceTail(text_.size(), taken);
}

void TextField::deleteBackward() {
    if (text_.empty() || !isEnabled()) return;
    // The start found covers a whole visible character, so a letter with its combining accent, or
    // a flag made of two code points, goes in one press.
    replaceTail(textinput::lastCharacterStart(text_), "");
}

void TextField::returnKey() {
    const auto keep = weak_from_this().lock();
    const auto d = delegate();
    if (d && !d->textFieldShouldReturn(*this)) return;
    // A delegate often resigns the field inside textFieldShouldReturn; the exit event is then
    // skipped.
    if (!isFirstResponder()) return;
    // Read before sending, because an action may add or remove targets.
    const bool resigns = hasTargets(ControlEvent::EditingDidEndOnExit);
    sendActions(ControlEvent::EditingDidEndOnExit);
    if (resigns) resignFirstResponder();
}

void TextField::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (!enabled && isFirstResponder()) resignFirstResponder();
    refresh();
}

// ---- touches

void TextField::endTracking(const Touch& touch) {
    const Point p = touch.locationIn(this);
    if (!bounds().contains(p)) return;
    const auto keep = weak_from_this().lock();
    // The button's zone spans the full height and runs from 8 points left of the circle to the
    // field's right edge. A refused clear still goes on to start editing below.
    if (isClearButtonShown() && p.x >= clearButtonRect().x() - kClearTouchSlop) {
        const auto d = delegate();
        if (!d || d->textFieldShouldClear(*this)) {
            text_.clear();
            refresh();
            sendActions(ControlEvent::EditingChanged);
        }
    }
    if (!isFirstResponder()) becomeFirstResponder();
}

// ---- layout and drawing

void TextField::layoutSubviews() {
    if (!leftView_) return;
    const bool shown = shows(leftViewMode_);
    leftView_->setHidden(!shown);
    const Size size = leftView_->frame().size;
    leftView_->setFrame(Rect(0, (bounds().height() - size.height) / 2, size.width, size.height));
}

gfx::TextLayout TextField::shownLayout() const {
    // The choice rests on the stored text, and the placeholder is passed on as it is, so secure
    // entry never turns it into bullets.
    const bool empty = text_.empty();
    Color color = empty ? placeholderColor_ : textColor_;
    if (!isEnabled()) color = color.withAlpha(color.a() * 0.5);
    return layoutOf(empty ? placeholder_ : displayedText(), color);
}

Rect TextField::shownLineFrame() const {
    const Rect area = textRect();
    const double width = shownLayout().measure().width;
    const double lineHeight = font_.lineHeight();
    double y = area.y() + (area.height() - lineHeight) / 2;
    if (verticalAlignment_ == gfx::VerticalAlign::Top) y = area.y();
    if (verticalAlignment_ == gfx::VerticalAlign::Bottom) y = area.maxY() - lineHeight;
    // The placeholder never scrolls; the text keeps its end in view while editing.
    double x = textOffset(width);
    // While editing an empty field, a placeholder measuring 100 in an area of 100 would get 98 -
    // 100 = -2 and lose its start.
    if (text_.empty() && x < 0) x = 0;
    return Rect(area.x() + x, y, width, lineHeight);
}

void TextField::draw(gfx::Painter& painter, const Rect& rect) {
    (void)rect;
    const Rect box = bounds();
    if (borderStyle_ == TextBorderStyle::RoundedRect) {
        painter.fillRoundedRect(box, kRoundedRadius, Color::white());
        painter.drawBorder(box, kRoundedRadius, 1, kRim);
    }
    const Rect area = textRect();
    const gfx::TextLayout layout = shownLayout();
    if (!layout.text.empty() && area.width() > 0) {
        painter.save();
        painter.clip(area);
        layout.draw(painter, shownLineFrame().origin);
        // Lifts the clip before the caret and clear button are drawn, as the button lies outside
        // the text area.
        painter.restore();
    }
    if (isEditing()) painter.fillRect(caretRect(), kCaret);
    if (isClearButtonShown()) {
        const Rect c = clearButtonRect();
        painter.fillEllipse(c, kClearFill);
        const Rect x = c.inset(6, 6);
        painter.strokeLine(Point(x.minX(), x.minY()), Point(x.maxX(), x.maxY()), 1.5, Color::white());
        painter.strokeLine(Point(x.maxX(), x.minY()), Point(x.minX(), x.maxY()), 1.5, Color::white());
    }
}

}  // namespace ui
