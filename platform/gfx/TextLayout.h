#pragma once
#include <cstddef>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"

namespace gfx {

class Painter;

// How lines are broken and what happens to text that does not fit.
enum class LineBreak {
    WordWrap,        // break between words (a word longer than the width breaks between characters)
    CharWrap,        // break between any two characters
    Clip,            // wrap as WordWrap; lines past the limit are cut off
    TruncateHead,    // wrap as WordWrap; the last line shown gets "…" at its start when text is lost
    TruncateTail,    // ... "…" at its end
    TruncateMiddle,  // ... "…" in its middle
};

enum class TextAlign { Left, Center, Right, Justified };

enum class VerticalAlign { Top, Center, Bottom };

// What a measure found. Sizes are rounded up to whole points.
struct TextMetrics {
    Size size;               // width of the widest line shown, height of the lines shown
    int lines = 0;           // lines shown
    bool truncated = false;  // some text is not shown (ellipsised, clipped or cut by the limits)
    double baseline = 0;     // first line's baseline below the top, not rounded
    Rect ink;                // where the glyphs of the lines shown put ink, in layout coordinates
                             // (lines aligned within the width), not rounded; empty without ink
    double rawHeight = 0;    // height of the lines shown, not rounded
};

// A piece of text and how to set it. The one path for measuring and drawing: measure() and draw()
// set the same layout, so what is measured is what is drawn. Layouts are cached by their settings
// (not by colour), so measuring and drawing the same label each frame costs a lookup.
//
// Limits: `width` > 0 wraps lines to it (0: no wrapping, each paragraph on one line); `height` > 0
// keeps only the lines that fit in it, at least one; `maxLines` > 0 keeps at most that many (0: any).
// When both limit, the smaller wins. Text cut by the limits is clipped, or ellipsised on the last
// line shown for the truncating modes; a truncating mode with a width but no line limit truncates
// nothing (every line is shown).
struct TextLayout {
    std::string text;  // UTF-8; "\n" starts a new paragraph
    Font font;
    Color color = Color::black();
    double width = 0;
    double height = 0;
    int maxLines = 0;
    LineBreak lineBreak = LineBreak::WordWrap;
    TextAlign align = TextAlign::Left;
    double firstLineIndent = 0;  // points added before the first line of each paragraph
    double lineSpacing = 0;      // extra points between lines

    TextMetrics metrics() const;
    Size measure() const { return metrics().size; }
    int lineCount() const { return metrics().lines; }

    // Draws with the top-left of the layout box at `origin`; with a width, lines are aligned within
    // it. Nothing outside the lines shown is painted.
    void draw(Painter& painter, Point origin) const;
    // Draws as a label does: width = box width, lines limited by the box height (at least one line,
    // which may overflow a box too short for it) unless `height` is set, block placed vertically in
    // the box.
    void draw(Painter& painter, const Rect& box, VerticalAlign valign = VerticalAlign::Center) const;

    // The text as it is set: the lines shown, one per line of the result ("\n" between them), with
    // "…" where a truncating mode leaves text out. Text cut by Clip is not marked.
    std::string shownText() const;

    // For text input: the caret before the character at `byteIndex` (0..text.size()), in layout
    // coordinates, one line high; and the byte index of the caret place nearest to a point.
    Rect caretRect(size_t byteIndex) const;
    size_t indexAt(Point p) const;

    // Drop the cached layouts (tests, memory warnings).
    static void clearCache();
};

}  // namespace gfx
