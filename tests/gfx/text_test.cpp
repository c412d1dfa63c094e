/*
 * Checks how fonts are chosen and how text is measured, wrapped, cut, drawn and mapped to caret
 * positions. Most tests build a TextLayout with layout(), set the fields of one table row and
 * compare its metrics. The expected numbers rest on ideographs being exactly one em wide: at 15
 * points, a width of 60 holds four. Drawing tests paint on a Canvas and look for the ink, which is
 * counted in pixels and must be divided by the canvas scale before it is compared with points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"

using namespace gfx;

namespace {

// N ideographs: each one em wide in the CJK face.
std::string ideographs(int n) {
    // Each character is three bytes of UTF-8 and its own string, so the text is never cut inside
    // one; ideographs(10) has 30 bytes.
    static const char* kChars[] = {"职", "位", "列", "表", "简", "历", "公", "司", "招", "聘"};
    std::string s;
    for (int i = 0; i < n; ++i) s += kChars[i % 10];
    return s;
}

// A width of 0 means no limit. The other fields keep their defaults until a test sets them on the
// returned layout.
TextLayout layout(std::string text, double size, double width = 0) {
    TextLayout t;
    t.text = std::move(text);
    t.font = Font::system(size);
    t.width = width;
    return t;
}

// Bounding box (in pixels) of everything not transparent.
Rect inkBounds(const Canvas& c) {
    // The bounds start inside out, so the first inked pixel sets all four; x1 stays -1 when there
    // is none.
    int x0 = c.pixelWidth(), y0 = c.pixelHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < c.pixelHeight(); ++y)
        for (int x = 0; x < c.pixelWidth(); ++x)
            if (c.pixelAt(x, y).a() > 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    // Both ends are inked pixels, hence the + 1: ink from 3 to 5 is 3 wide.
    return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

}  // namespace

// Whatever face is asked for, one family is loaded; the request still decides the weight, and
// name() keeps giving back the name asked for.
TEST(Font, EveryFaceResolvesToThePinnedCjkFamily) {
    EXPECT_EQ(Font::loadedFamily(), Font::family());
    struct Case {
        Font font;
        bool bold;
    } cases[] = {
        {Font::system(17.5), false},
        {Font::boldSystem(13), true},
        {Font::named("Helvetica", 15), false},
        {Font::named("Arial-BoldMT", 15), true},
        {Font::named("STHeitiSC-Light", 14), false},
        {Font::named("Helvetica-Bold", 12), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.font.bold(), c.bold) << c.font.name();
        EXPECT_GT(c.font.lineHeight(), c.font.pointSize());
        // The descender counts as a positive distance below the baseline; with a negative one this
        // sum would fall short of the line height.
        EXPECT_NEAR(c.font.ascender() + c.font.descender(), c.font.lineHeight(), 1e-9);
    }
    EXPECT_EQ(Font::system(17.5).pointSize(), 17.5);
    EXPECT_EQ(Font::named("Arial-BoldMT", 15).name(), "Arial-BoldMT");
    // Fonts compare by value, so one resized to 20 equals one made at 20.
    EXPECT_EQ(Font::system(12).withSize(20), Font::system(20));
}

TEST(TextLayout, OneLineWidthGrowsWithTheText) {
    // Ideographs are one em wide: the width is the count times the size, rounded up.
    struct Case {
        int count;
        double size;
    } cases[] = {{1, 15}, {2, 15}, {4, 15}, {8, 15}, {3, 17.5}, {5, 13}};
    for (const auto& c : cases) {
        TextMetrics m = layout(ideographs(c.count), c.size).metrics();
        // For 3 ideographs at 17.5 the sum is 52.5, measured as 53. These products are exact in a
        // double, so equality can be asked for.
        EXPECT_EQ(m.size.width, std::ceil(c.count * c.size)) << c.count << " @ " << c.size;
        EXPECT_EQ(m.size.height, std::ceil(Font::system(c.size).lineHeight()));
        EXPECT_EQ(m.lines, 1);
        EXPECT_FALSE(m.truncated);
    }
    double previous = 0;
    // Each text extends the one before it, and the step must be large enough to show after widths
    // are rounded up.
    for (const char* text : {"a", "ab", "abc 1", "abc 12", "abc 12 职位"}) {
        double w = layout(text, 14).measure().width;
        EXPECT_GT(w, previous) << text;
        previous = w;
    }
    EXPECT_GT(layout("Kelvaro", 14).font.pointSize(), 0);
    TextLayout bold = layout("Kelvaro", 14);
    bold.font = Font::boldSystem(14);
    EXPECT_GT(bold.measure().width, layout("Kelvaro", 14).measure().width);
}

TEST(TextLayout, EmptyAndBrokenTextMeasureSafely) {
    TextMetrics empty = layout("", 15).metrics();
    // Empty text has no line at all and no height, though its caret has one (see the caret test).
    EXPECT_EQ(empty.size, Size(0, 0));
    EXPECT_EQ(empty.lines, 0);
    // Bytes that are not UTF-8 are shown as replacement characters, not dropped or crashed on.
    TextMetrics broken = layout(std::string("ab\xff\xfe"
                                            "cd\0e",
                                            8),
                                15)
                             .metrics();
    // The broken text gives its length of 8 because it contains a zero byte, where a plain C
    // string would end. Its literal is split after \xfe, as the letters c and d would otherwise be
    // read as further hex digits. It has the five letters of "abcde" plus the replacements, so it
    // must be wider.
    EXPECT_GT(broken.size.width, layout("abcde", 15).measure().width);
    EXPECT_EQ(broken.lines, 1);
}

TEST(TextLayout, WrappingModesGiveTheExpectedLineCounts) {
    double size = 15;
    // Latin words of five letters in a width that holds eight letters: words wrap one a line,
    // characters fill each line.
    double eight = layout("aaaaaaaa", size).measure().width;
    std::string words = "aaaaa bbbbb ccccc ddddd";
    // Four words and three spaces make 23 characters: filled by character at about eight a line,
    // that is 3 lines, while no two words fit together and so take 4. At 59.9 an ideograph less
    // fits than at 60, giving 3 + 3 + 3 + 1.
    struct Case {
        std::string text;
        double width;
        LineBreak mode;
        int lines;
    } cases[] = {
        {words, eight + 1, LineBreak::WordWrap, 4},
        {words, eight + 1, LineBreak::CharWrap, 3},
        // Ideographs break anywhere: both modes fill the lines (4 + 4 + 2).
        {ideographs(10), 60, LineBreak::WordWrap, 3},
        {ideographs(10), 60, LineBreak::CharWrap, 3},
        {ideographs(10), 59.9, LineBreak::CharWrap, 4},
        // A word longer than the width still breaks in word wrapping.
        {"abcdefghijklmnopqrstuvwxyz", eight + 1, LineBreak::WordWrap, 4},
        // No width: one line per paragraph.
        {"第一行\n第二行\n第三行", 0, LineBreak::WordWrap, 3},
    };
    for (const auto& c : cases) {
        TextLayout t = layout(c.text, size, c.width);
        t.lineBreak = c.mode;
        TextMetrics m = t.metrics();
        EXPECT_EQ(m.lines, c.lines) << c.text << " in " << c.width;
        // The limit is rounded up as the measured width is, so 59.9 allows 60. The row without a
        // width gets a bound that no text here reaches.
        EXPECT_LE(m.size.width, std::ceil(c.width > 0 ? c.width : 1e9)) << c.text;
        EXPECT_FALSE(m.truncated);
    }
}

TEST(TextLayout, LimitsCapTheLinesShown) {
    double line = Font::system(15).lineHeight();
    // 20 ideographs in 60 points: five lines of four.
    struct Case {
        // For both limits 0 means none. A height counts whole lines only: 2.5 lines show 2 and 3.2
        // show 3, but 0.5 still shows one.
        double height;
        int maxLines;
        LineBreak mode;
        int lines;
        // Set only if text is left out: a limit of 5 on five lines cuts nothing.
        bool truncated;
    } cases[] = {
        {0, 0, LineBreak::WordWrap, 5, false},
        {10000, 0, LineBreak::CharWrap, 5, false},
        {line * 2.5, 0, LineBreak::CharWrap, 2, true},
        {line * 2, 0, LineBreak::CharWrap, 2, true},
        {line * 0.5, 0, LineBreak::WordWrap, 1, true},  // at least one line
        {0, 3, LineBreak::WordWrap, 3, true},
        {line * 2.5, 3, LineBreak::WordWrap, 2, true},  // the smaller limit wins
        {0, 2, LineBreak::TruncateTail, 2, true},
        {0, 1, LineBreak::TruncateHead, 1, true},
        {line * 3.2, 0, LineBreak::TruncateMiddle, 3, true},
        {0, 5, LineBreak::TruncateTail, 5, false},
        {0, 1, LineBreak::Clip, 1, true},
    };
    for (const auto& c : cases) {
        TextLayout t = layout(ideographs(20), 15, 60);
        t.height = c.height;
        t.maxLines = c.maxLines;
        t.lineBreak = c.mode;
        TextMetrics m = t.metrics();
        EXPECT_EQ(m.lines, c.lines) << c.height << "/" << c.maxLines;
        EXPECT_EQ(m.truncated, c.truncated) << c.height << "/" << c.maxLines;
        // One point of slack, since the sum of the lines is rounded up.
        EXPECT_NEAR(m.size.height, std::ceil(line * c.lines), 1.0);
        // Left out where there is no height limit, and where the box is lower than a line, because
        // the one line shown then overflows it.
        if (c.height > line) EXPECT_LE(m.size.height, std::ceil(c.height));
    }
}

TEST(TextLayout, TailTruncationFitsTheWidth) {
    struct Case {
        std::string text;
        double width;
        bool truncated;
    } cases[] = {
        {ideographs(30), 100, true},
        {"A very long company name that does not fit", 120, true},
        {"第一段很长很长很长很长很长很长\n第二段", 100, true},
        {ideographs(4), 100, false},
    };
    for (const auto& c : cases) {
        TextLayout t = layout(c.text, 15, c.width);
        t.maxLines = 1;
        t.lineBreak = LineBreak::TruncateTail;
        TextMetrics m = t.metrics();
        EXPECT_EQ(m.lines, 1) << c.text;
        EXPECT_EQ(m.truncated, c.truncated) << c.text;
        // The ellipsis counts towards the width: a cut line has to make room for it.
        EXPECT_LE(m.size.width, c.width) << c.text;
        // The cut falls between characters, so up to about one ideograph (15 points) may stay
        // unused; 20 leaves a little more.
        if (c.truncated) EXPECT_GT(m.size.width, c.width - 20) << c.text;  // filled, with "…"
    }
    TextLayout multi = layout("第一段\n第二段\n第三段", 15, 200);
    multi.maxLines = 2;
    multi.lineBreak = LineBreak::TruncateTail;
    EXPECT_EQ(multi.lineCount(), 2);
    // Each paragraph is 45 points wide and fits in 200; the text still counts as truncated because
    // the third paragraph is dropped.
    EXPECT_TRUE(multi.metrics().truncated);
}

TEST(TextLayout, JustifiedParagraphWithIndent) {
    std::string text = "Kelvaro lists jobs near you and keeps your resume ready to send to companies.";
    TextLayout left = layout(text, 14, 150);
    // A copy, so the alignment is the only difference between the two.
    TextLayout justified = left;
    justified.align = TextAlign::Justified;
    // The last line of a justified paragraph is not stretched, so the text needs full lines before
    // it.
    ASSERT_GT(left.lineCount(), 2);
    EXPECT_EQ(justified.lineCount(), left.lineCount());
    // Shows that the 150 measured next comes from the stretching and not from a line that happens
    // to fit exactly.
    EXPECT_LT(left.measure().width, 150);
    EXPECT_EQ(justified.measure().width, 150);  // full lines stretch to the width

    TextLayout indented = layout("职位描述", 15);
    indented.firstLineIndent = 10;
    // Four ideographs of 15 plus the indent of 10.
    EXPECT_EQ(indented.measure().width, 70);
    indented.firstLineIndent = 0.05;  // the detail screens' indent
    // 60.05 rounded up: even a tiny indent costs a whole point.
    EXPECT_EQ(indented.measure().width, 61);

    TextLayout spaced = layout(ideographs(8), 15, 60);
    double plain = spaced.measure().height;
    spaced.lineSpacing = 4;
    // Eight ideographs in 60 make two lines, and the spacing goes only between lines, so it is
    // added once.
    EXPECT_EQ(spaced.measure().height, plain + 4);
}

TEST(TextLayout, DrawsWithinWhatItMeasures) {
    struct Case {
        std::string text;
        double width;
        int maxLines;
        TextAlign align;
        double scale;
    } cases[] = {
        {"职位列表", 0, 0, TextAlign::Left, 2},
        {ideographs(25), 90, 0, TextAlign::Left, 2},
        {ideographs(25), 90, 2, TextAlign::Right, 1},
        {"Helvetica gjpqy 招聘", 0, 0, TextAlign::Left, 2},
    };
    for (const auto& c : cases) {
        TextLayout t = layout(c.text, 15, c.width);
        t.maxLines = c.maxLines;
        t.align = c.align;
        t.lineBreak = c.maxLines ? LineBreak::TruncateTail : LineBreak::WordWrap;
        Size m = t.measure();
        Canvas canvas({300, 300}, c.scale);
        t.draw(canvas.painter(), Point{20, 30});
        Rect ink = inkBounds(canvas);
        ASSERT_FALSE(ink.isEmpty()) << c.text;
        // From pixels to points: at scale 2, ink starting at pixel 40 starts at point 20.
        Rect inkPoints(ink.x() / c.scale, ink.y() / c.scale, ink.width() / c.scale, ink.height() / c.scale);
        // Alignment works within the width that was set, so right-aligned ink may lie beyond the
        // measured width; the measure serves only where no width was set.
        Rect box(20, 30, c.width > 0 ? c.width : m.width, m.height);
        // A negative inset grows the box, leaving a point on each side for smoothed edges and
        // glyphs that reach slightly out.
        EXPECT_TRUE(box.inset(-1, -1).contains(inkPoints))
            << c.text << ": ink " << inkPoints.x() << "," << inkPoints.y() << " " << inkPoints.width() << "x"
            << inkPoints.height() << " measured " << m.width << "x" << m.height;
    }
}

TEST(TextLayout, DrawsInABoxAsALabel) {
    // Centred vertically and horizontally: the ink's centre is near the box's centre.
    Canvas canvas({200, 100}, 2);
    TextLayout t = layout("招聘会", 20);
    t.align = TextAlign::Center;
    t.color = Color::rgb(247, 54, 61);
    Rect box(50, 20, 100, 60);
    t.draw(canvas.painter(), box, VerticalAlign::Center);
    Rect ink = inkBounds(canvas);
    EXPECT_NEAR(ink.midX() / 2, box.midX(), 2);
    // Looser than across: the line is what gets centred, and glyphs do not fill the space above
    // and below the baseline evenly.
    EXPECT_NEAR(ink.midY() / 2, box.midY(), 4);
    // Its pixels carry the colour.
    Color c = canvas.pixel(Point{ink.midX() / 2, ink.midY() / 2});
    // Counts pixels that are almost fully covered, since the smoothed edges are partly
    // transparent.
    int strong = 0;
    for (int y = 0; y < canvas.pixelHeight(); ++y)
        for (int x = 0; x < canvas.pixelWidth(); ++x)
            if (canvas.pixelAt(x, y).a() > 0.9 &&
                canvas.pixelAt(x, y).near(Color::rgb(247, 54, 61), 3 / 255.0))
                ++strong;
    EXPECT_GT(strong, 100);
    (void)c;

    // A box shorter than a line still shows the line (overflowing), as a one-line label does.
    Canvas small({200, 40}, 1);
    TextLayout one = layout("职位", 15);
    one.maxLines = 1;
    one.draw(small.painter(), Rect(0, 10, 100, 10), VerticalAlign::Center);
    EXPECT_FALSE(inkBounds(small).isEmpty());
}

// Caret positions are byte offsets into the UTF-8 text. This one has 3 + 3 + 1 + 1 = 8 bytes, and
// the borders of its characters are at 0, 3, 6, 7 and 8.
TEST(TextLayout, CaretPositionsFollowTheText) {
    TextLayout t = layout("职位ab", 15);
    Rect start = t.caretRect(0);
    EXPECT_EQ(start.x(), 0);
    EXPECT_GT(start.height(), 15);
    EXPECT_NEAR(t.caretRect(3).x(), 15, 0.01);  // after the first ideograph (3 bytes)
    EXPECT_NEAR(t.caretRect(t.text.size()).x(), t.measure().width, 1);
    EXPECT_EQ(t.caretRect(1000).x(), t.caretRect(t.text.size()).x());  // clamped
    EXPECT_EQ(t.indexAt({1, 5}), 0u);
    // The first ideograph spans 0 to 15, so 14 is nearer its end and gives offset 3, the start of
    // the second.
    EXPECT_EQ(t.indexAt({14, 5}), 3u);  // nearer the end of the first ideograph
    EXPECT_EQ(t.indexAt({500, 5}), t.text.size());
    EXPECT_EQ(layout("", 15).indexAt({5, 5}), 0u);
    // An empty text still has a caret as high as a line, although its metrics report no lines.
    EXPECT_EQ(layout("", 15).caretRect(0).height(), Font::system(15).lineHeight());
}
