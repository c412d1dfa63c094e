#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "ui/View.h"

namespace ui {

using gfx::Font;
using gfx::LineBreak;
using gfx::TextAlign;

// How a paragraph is set, for attributed text.
struct ParagraphStyle {
    TextAlign alignment = TextAlign::Left;
    double firstLineIndent = 0;
    double lineSpacing = 0;
};

// A text with one paragraph style over the whole, and optionally its own font and colour.
struct AttributedText {
    std::string text;
    ParagraphStyle paragraph;
    std::optional<Font> font;
    std::optional<Color> color;
};

// The size a text takes in a font within a constraint (a zero width or height: unlimited), rounded up
// to whole points; what a label of that font and break mode measures.
Size measureText(std::string_view text, const Font& font, Size constraint = {},
                 LineBreak lineBreak = LineBreak::WordWrap);

// Static text: one line by default, truncated at its end, vertically centred in its bounds. Clear
// background and no touches by default. Disabled, it draws grey.
class Label : public View {
  public:
    Label();
    explicit Label(const Rect& frame);
    std::string className() const override { return "Label"; }

    const std::string& text() const { return text_; }
    void setText(std::string text);  // plain text: drops the attributed paragraph style
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlign textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlign alignment);
    // 0: as many lines as the height allows.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreak lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreak mode);

    // Text with a paragraph style (justified, first-line indent, line spacing); its font and colour,
    // when given, replace the label's.
    void setAttributedText(const AttributedText& text);
    const std::optional<ParagraphStyle>& paragraphStyle() const { return paragraph_; }

    // One-line labels: shrink the font so the text fits the width, down to minimumScaleFactor of it.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double scale);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    void setHighlightedTextColor(std::optional<Color> color);

    // The font used to draw (after shrinking to fit).
    Font effectiveFont() const;
    // The layout the label draws, in a box of the given width.
    gfx::TextLayout layout(double width) const;

    // One line: the text's full width. Several: wrapped to size.width (when > 0), limited by the
    // number of lines.
    Size sizeThatFits(Size size) const override;
    void draw(gfx::Painter& painter, const Rect& rect) override;

  private:
    std::string text_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::black();
    std::optional<Color> highlightedTextColor_;
    std::optional<ParagraphStyle> paragraph_;
    TextAlign alignment_ = TextAlign::Left;
    LineBreak lineBreak_ = LineBreak::TruncateTail;
    int numberOfLines_ = 1;
    double minimumScale_ = 0;
    bool adjustsFontSize_ = false;
    bool enabled_ = true;
    bool highlighted_ = false;
};

}  // namespace ui
