/*
 * Holds a text with its style and turns them into a gfx::TextLayout whenever the label is measured
 * or drawn; no layout is kept between calls. The setters store a value and ask for a redraw, but
 * leave the frame alone. Drawing uses the font shrunk to the current bounds, while measuring uses
 * the full font.
 */
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

#include "gfx/Painter.h"
#include "ui/Debug.h"

namespace ui {

namespace {

const Color& disabledTextColor() {
    static const Color grey = Color::gray(0.6);
    return grey;
}

}  // namespace

Size measureText(std::string_view text, const Font& font, Size constraint, LineBreak lineBreak) {
    gfx::TextLayout layout;
    layout.text = std::string(text);
    layout.font = font;
    // A negative size counts as zero, which means no limit.
    layout.width = std::max(constraint.width, 0.0);
    layout.height = std::max(constraint.height, 0.0);
    layout.lineBreak = lineBreak;
    return layout.measure();
}

Label::Label() {
    setUserInteractionEnabled(false);
}

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void Label::setText(std::string text) {
    paragraph_.reset();
    if (text == text_) return;
    text_ = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    if (font == font_) return;
    font_ = font;
    setNeedsDisplay();
}

void Label::setTextColor(const Color& color) {
    if (color == textColor_) return;
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlign alignment) {
    alignment_ = alignment;
    // While a paragraph style is set, layout() takes the alignment from it, so both copies have to
    // change.
    if (paragraph_) paragraph_->alignment = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    numberOfLines_ = std::max(lines, 0);
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreak mode) {
    lineBreak_ = mode;
    setNeedsDisplay();
}

// The label's own alignment_ is left alone and applies again once setText drops the paragraph. A
// font or colour given here stays.
void Label::setAttributedText(const AttributedText& text) {
    text_ = text.text;
    paragraph_ = text.paragraph;
    if (text.font) font_ = *text.font;
    if (text.color) textColor_ = *text.color;
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool on) {
    adjustsFontSize_ = on;
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double scale) {
    minimumScale_ = std::clamp(scale, 0.0, 1.0);
    setNeedsDisplay();
}

void Label::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<Color> color) {
    highlightedTextColor_ = std::move(color);
    setNeedsDisplay();
}

// Shrinks only a one-line label that has a width and a text; otherwise the font is returned as
// set.
Font Label::effectiveFont() const {
    const double width = bounds().width();
    if (!adjustsFontSize_ || numberOfLines_ != 1 || !(width > 0) || text_.empty()) return font_;
    gfx::TextLayout probe;
    probe.text = text_;
    probe.font = font_;
    probe.maxLines = 1;
    // The probe has no width set, so this is the full width of the text on one line.
    const double natural = probe.measure().width;
    if (natural <= width) return font_;
    // Start from the proportional size and step down by half points until it fits or hits the floor.
    const double floorSize = std::max(font_.pointSize() * minimumScale_, 1.0);
    // Rounded down to a half point: 17 points, a natural width of 200 and a box of 150 give 12.75,
    // so 12.5. Text width need not scale exactly with size, hence the check below.
    double size = std::max(std::floor(font_.pointSize() * width / natural * 2) / 2, floorSize);
    for (;;) {
        probe.font = font_.withSize(size);
        // The floor ends the loop even when the text is still too wide; the line break mode then
        // applies.
        if (probe.measure().width <= width || size <= floorSize) break;
        size = std::max(size - 0.5, floorSize);
    }
    return font_.withSize(size);
}

gfx::TextLayout Label::layout(double width) const {
    gfx::TextLayout l;
    l.text = text_;
    l.font = effectiveFont();
    // Disabled wins over highlighted.
    if (!enabled_)
        l.color = disabledTextColor();
    else if (highlighted_ && highlightedTextColor_)
        l.color = *highlightedTextColor_;
    else
        l.color = textColor_;
    l.width = std::max(width, 0.0);
    l.maxLines = numberOfLines_;
    l.lineBreak = lineBreak_;
    if (paragraph_) {
        l.align = paragraph_->alignment;
        l.firstLineIndent = paragraph_->firstLineIndent;
        l.lineSpacing = paragraph_->lineSpacing;
    } else {
        l.align = alignment_;
    }
    return l;
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return {0, 0};
    // One line is measured with width 0, no limit, so the result doesn't depend on the offered
    // size.
    gfx::TextLayout l = layout(numberOfLines_ == 1 ? 0 : size.width);
    // Puts back the full font: with the shrunk one, the size asked for would depend on the present
    // bounds, and a narrow label could never ask to grow.
    l.font = font_;
    return l.measure();
}

void Label::draw(gfx::Painter& painter, const Rect&) {
    if (text_.empty()) return;
    const Rect box = bounds();
    const gfx::TextLayout l = layout(box.width());
    painter.drawText(l, box, gfx::VerticalAlign::Center);
#ifndef NDEBUG
    debug::detail::checkDrawnLabel(*this);
#endif
}

}  // namespace ui
