#pragma once
#include <cairo.h>

#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/Painter.h"
#include "gfx/TextLayout.h"

// Small drawing vocabulary shared by every picture: the palette, strokes with round caps and joins,
// fills, gradients and text. Sizes are in points; the canvas behind the painter carries the scale.
namespace resgen {

using gfx::Color;
using gfx::Point;
using gfx::Rect;
using gfx::Size;

namespace palette {
inline const Color red = Color::rgb(247, 54, 61);
inline const Color redOrange = Color::rgb(251, 86, 64);
inline const Color orange = Color::rgb(243, 134, 58);
inline const Color darkGrey = Color::rgb(51, 51, 51);
inline const Color grey = Color::rgb(102, 102, 102);
inline const Color midGrey = Color::rgb(153, 153, 153);
inline const Color lightGrey = Color::rgb(187, 187, 187);
inline const Color borderGrey = Color::rgb(204, 204, 204);
inline const Color ringGrey = Color::rgb(221, 221, 221);
inline const Color pageGrey = Color::rgb(235, 235, 235);
inline const Color panelGrey = Color::rgb(245, 245, 245);
inline const Color white = Color::white();
// Disabled glyphs: grey 120 at 60 %.
inline const Color disabled = Color::rgba(120, 120, 120, 0.6);
inline Color grey8(int level, double alpha = 1.0) {
    return Color::rgba(level, level, level, alpha);
}
}  // namespace palette

// The canvas a picture is drawn on.
struct Ctx {
    gfx::Painter& painter;
    Size size;

    cairo_t* cr() const { return painter.cairo(); }
    Rect bounds() const { return {0, 0, size.width, size.height}; }
    Point centre() const { return {size.width / 2, size.height / 2}; }
};

// The ink of a glyph: its colour, the stroke width of its lines, whether its body is filled, and the
// colour of the details cut into a filled body (a door, a clasp, a tick).
struct Ink {
    Color color;
    double width = 1.5;
    bool filled = false;
    Color detail = palette::white;

    Ink solid(const Color& cut = palette::white) const { return {color, width, true, cut}; }
};

// A square box of `side` points centred on a point.
Rect square(Point centre, double side);
Rect box(Point centre, double width, double height);

// Current-path operations; the path is consumed.
void setColour(cairo_t* cr, const Color& c);
void stroke(cairo_t* cr, const Color& c, double width);
void fill(cairo_t* cr, const Color& c);
// Fills when the ink is solid, strokes otherwise.
void paint(cairo_t* cr, const Ink& ink);

void roundedRect(cairo_t* cr, const Rect& r, double radius);
void circle(cairo_t* cr, Point centre, double radius);
void polyline(cairo_t* cr, std::initializer_list<Point> points, bool closed = false);

// Linear gradient fill of the current path (or of the rectangle), from `a` at p0 to `b` at p1.
void fillGradient(cairo_t* cr, Point p0, const Color& a, Point p1, const Color& b);
void fillRectGradient(cairo_t* cr, const Rect& r, Point p0, const Color& a, Point p1, const Color& b);

// One line (or a few) of text, centred in the box horizontally and vertically.
void text(Ctx& c, const std::string& s, double size, bool bold, const Color& colour, const Rect& box,
          gfx::TextAlign align = gfx::TextAlign::Center);

}  // namespace resgen
