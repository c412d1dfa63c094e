/*
 * Implements a scrolling text input whose edits all happen at the end of the text. Typing, Return,
 * line breaks and Backspace meet in replaceTail(), which asks the delegate, changes text_, scrolls
 * to the caret and reports the change. Scrolling moves only the bounds origin, which
 * setContentOffset() holds between zero and what contentHeight() leaves beyond visibleRect(). That
 * visible part shrinks while the keyboard covers the view, so changes of padding, size or focus
 * run the offset through the same limits again.
 */
#include "ui/TextView.h"

#include <algorithm>

#include "base/Text.h"
#include "gfx/Painter.h"
#include "ui/Debug.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/Window.h"

namespace ui {

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    debug::expectKept(delegate_, *this, "text view delegate");
}

namespace {

constexpr double kCaretWidth = 2;
const Color kCaret = Color::rgb(0, 122, 255);

}  // namespace

TextView::TextView() {
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
}

TextView::TextView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
}

TextView::~TextView() = default;

void TextView::didMake() {
    // A tap recogniser of its own: innermost, it wins over a screen's tap-to-end-editing recogniser.
    auto tap = std::make_shared<TapGestureRecognizer>();
    // The view owns the recogniser and the recogniser owns this action, so a strong capture would
    // keep the view alive forever. The weak pointer is also why this is not done in a constructor,
    // where weak_from_this() is still empty.
    tap->addAction([weak = weak_from_this()](GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<TextView>(weak.lock())) self->tapped();
    });
    addGestureRecognizer(tap);
}

// ---- content

void TextView::setText(std::string text) {
    text_ = std::move(text);
    setContentOffset(0);
    if (isEditing()) scrollToEnd();
    setNeedsDisplay();
}

void TextView::setFont(const gfx::Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void TextView::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setTextInsets(const EdgeInsets& insets) {
    insets_ = EdgeInsets(std::max(insets.top, 0.0), std::max(insets.left, 0.0), std::max(insets.bottom, 0.0),
                         std::max(insets.right, 0.0));
    // Passing the current offset back in is not idle: new padding changes the content height, and
    // setContentOffset() pulls the old offset within the new limit.
    if (isEditing())
        scrollToEnd();
    else
        setContentOffset(contentOffset());
    setNeedsDisplay();
}

void TextView::setTextAlignment(gfx::TextAlign alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable && isFirstResponder()) resignFirstResponder();
}

gfx::TextLayout TextView::textLayout() const {
    gfx::TextLayout t;
    t.text = text_;
    t.font = font_;
    t.color = textColor_;
    // Padding wider than the view would give a negative wrapping width, so it stops at 1.
    t.width = std::max(bounds().width() - insets_.left - insets_.right, 1.0);
    t.align = alignment_;
    t.lineBreak = gfx::LineBreak::WordWrap;
    return t;
}

double TextView::contentHeight() const {
    double height = font_.lineHeight();
    // The caret's bottom counts as content so that scrollToEnd() can reach it even where the
    // measured text ends higher. caretRect() already includes the top padding, which is taken off
    // here because the return adds it once.
    if (!text_.empty()) height = std::max(height, caretRect().maxY() - insets_.top);
    if (!text_.empty()) height = std::max(height, textLayout().measure().height);
    return height + insets_.top + insets_.bottom;
}

double TextView::keyboardInset() const {
    if (!isEditing() || !Keyboard::isVisible()) return 0;
    const Window* w = window();
    if (!w) return 0;
    // convertRect() to nullptr stops at the window's own coordinates, so the keyboard's top is
    // shifted by the window's y to match. With the view's bottom at 700 and the keyboard's top at
    // 500, 200 is covered; a keyboard wholly below the view gives 0.
    const double keyboardTop = Keyboard::shownFrame().y() - w->frame().y();
    const Rect shown = convertRect(bounds(), nullptr);
    return std::clamp(shown.maxY() - keyboardTop, 0.0, bounds().height());
}

Rect TextView::visibleRect() const {
    const Rect b = bounds();
    return Rect(b.x(), b.y(), b.width(), b.height() - keyboardInset());
}

void TextView::setContentOffset(double y) {
    // Content 300 high in a visible 200 allows offsets 0 to 100; content that fits allows only 0.
    const double maxOffset = std::max(contentHeight() - visibleRect().height(), 0.0);
    const double clamped = std::clamp(y, 0.0, maxOffset);
    const Rect b = bounds();
    // The size passed is the current one, so setBounds() moves only the origin and
    // sizeDidChange(), which calls this method, is not entered again.
    if (clamped != b.y()) setBounds(Rect(b.x(), clamped, b.width(), b.height()));
}

void TextView::scrollToEnd() {
    setContentOffset(contentHeight() - visibleRect().height());
}

Rect TextView::caretRect() const {
    Rect r = text_.empty() ? Rect(0, 0, 0, font_.lineHeight()) : textLayout().caretRect(text_.size());
    double x = r.x() + insets_.left;
    if (text_.empty() && alignment_ == gfx::TextAlign::Center)
        x = insets_.left + (bounds().width() - insets_.left - insets_.right) / 2;
    if (text_.empty() && alignment_ == gfx::TextAlign::Right) x = bounds().width() - insets_.right;
    // In a view 100 wide with 5 of right padding the caret's left edge goes no further than 95.
    x = std::min(x, bounds().width() - insets_.right);
    return Rect(x, r.y() + insets_.top, kCaretWidth, r.height() > 0 ? r.height() : font_.lineHeight());
}

// ---- responder

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    // The delegate may drop the last reference to this view during the call; `keep` holds it until
    // the method returns.
    const auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    return View::becomeFirstResponder();
}

void TextView::didBecomeFirstResponder() {
    const auto keep = weak_from_this().lock();
    scrollToEnd();
    setNeedsDisplay();
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    // The delegate may have resigned the view in the call above; the keyboard must not come up for
    // it then.
    if (!isFirstResponder()) return;
    Keyboard::inputDidBegin(*this, keyboardType_, returnKeyType_);
    // The keyboard is up now: the end goes above it.
    scrollToEnd();
}

void TextView::didResignFirstResponder() {
    const auto keep = weak_from_this().lock();
    setNeedsDisplay();
    if (auto d = delegate()) d->textViewDidEndEditing(*this);
    Keyboard::inputDidEnd(*this);
    // Whole again: an offset that only the keyboard made room for comes back within the content.
    setContentOffset(contentOffset());
}

bool TextView::replaceTail(size_t from, const std::string& replacement) {
    const auto keep = weak_from_this().lock();
    const std::string before = text_;
    // `from` is a byte offset, while the delegate gets UTF-16 units. Backspace on "简历" (6 bytes)
    // passes 3, and the delegate sees location 1, length 1.
    const TextRange range{base::text::utf16Length(std::string_view(text_).substr(0, from)),
                          base::text::utf16Length(std::string_view(text_).substr(from))};
    if (auto d = delegate(); d && !d->textViewShouldChangeText(*this, range, replacement)) return false;
    // A delegate that rewrote the text itself while agreeing keeps its own text.
    if (text_ == before) text_ = before.substr(0, from) + replacement;
    scrollToEnd();
    setNeedsDisplay();
    if (auto d = delegate()) d->textViewDidChange(*this);
    return true;
}

void TextView::insertText(const std::string& text) {
    if (text.empty() || !editable_ || !base::text::isValidUtf8(text)) return;
    replaceTail(text_.size(), text);
}

void TextView::deleteBackward() {
    if (text_.empty() || !editable_) return;
    // A text ending in a flag loses both code points, 8 bytes, in one step.
    replaceTail(textinput::lastCharacterStart(text_), "");
}

void TextView::returnKey() {
    if (!editable_) return;
    const auto keep = weak_from_this().lock();
    // Set only around the change, so isReturnKeyChange() is true just while the delegate is called
    // from here. `keep` lets the reset below run even if the delegate releases the view.
    returnKeyChange_ = true;
    replaceTail(text_.size(), "\n");
    returnKeyChange_ = false;
}

void TextView::insertLineBreak() {
    if (!editable_) return;
    replaceTail(text_.size(), "\n");
}

// ---- touches: the view keeps its touches (they do not reach the screen behind it)

void TextView::tapped() {
    if (editable_ && !isFirstResponder()) becomeFirstResponder();
}

void TextView::touchesBegan(const Touch& touch) {
    (void)touch;
}

void TextView::touchesMoved(const Touch& touch) {
    // Dragging down by 10 lowers the offset by 10 and brings earlier lines into view.
    const double dy = touch.location.y - touch.previousLocation.y;
    setContentOffset(contentOffset() - dy);
}

void TextView::touchesEnded(const Touch& touch) {
    (void)touch;
}

void TextView::touchesCancelled(const Touch& touch) {
    (void)touch;
}

// ---- drawing

void TextView::sizeDidChange(Size oldSize) {
    (void)oldSize;
    // View stores the new size before calling this, so the limits are worked out from the new
    // bounds.
    if (isEditing())
        scrollToEnd();
    else
        setContentOffset(contentOffset());
    setNeedsDisplay();
}

Rect TextView::textArea() const {
    // Between the top and bottom padding, across the whole view and above the keyboard; a part too low
    // for a line between its padding shows what its height holds.
    const Rect b = visibleRect();
    const double height = b.height() - insets_.top - insets_.bottom;
    if (height < font_.lineHeight()) return b;
    return Rect(b.x(), b.y() + insets_.top, b.width(), height);
}

void TextView::draw(gfx::Painter& painter, const Rect& rect) {
    (void)rect;
    painter.save();
    // The clip starts at the bounds' y and so moves with the scroll, while the text below is drawn
    // at a fixed content position. The caret is drawn inside the same clip and disappears with its
    // line.
    painter.clip(textArea());
    if (!text_.empty()) {
        gfx::TextLayout layout = textLayout();
        layout.color = textColor_;
        layout.draw(painter, Point(insets_.left, insets_.top));
    }
    if (isEditing()) painter.fillRect(caretRect(), kCaret);
    painter.restore();
}

}  // namespace ui
