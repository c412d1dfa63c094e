/*
 * Builds paths on the cairo context and draws them. The shape helpers, such as roundedRect, circle
 * and polyline, only append to the current path, so several shapes can be gathered before one
 * stroke, fill or paint, which draws them together and clears the path. Colour and line settings
 * stay on the context afterwards, so each drawing call first sets the ones it needs.
 */
#include "Draw.h"

#include <cmath>

namespace resgen {

Rect square(Point centre, double side) {
    return {centre.x - side / 2, centre.y - side / 2, side, side};
}

Rect box(Point centre, double width, double height) {
    return {centre.x - width / 2, centre.y - height / 2, width, height};
}

void setColour(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.r(), c.g(), c.b(), c.a());
}

void stroke(cairo_t* cr, const Color& c, double width) {
    setColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void fill(cairo_t* cr, const Color& c) {
    setColour(cr, c);
    cairo_fill(cr);
}

void paint(cairo_t* cr, const Ink& ink) {
    if (ink.filled) {
        // A thin stroke of the same colour keeps a filled body exactly as large as its outline.
        setColour(cr, ink.color);
        // The path has to survive the fill, because the stroke after it runs along the same
        // outline.
        cairo_fill_preserve(cr);
        stroke(cr, ink.color, ink.width);
    } else {
        stroke(cr, ink.color, ink.width);
    }
}

void roundedRect(cairo_t* cr, const Rect& r, double radius) {
    // Half the shorter side is the limit, so corners cannot overlap: a 20 by 10 rectangle with
    // radius 8 gets 5 and ends in half circles.
    double rad = std::fmin(radius, std::fmin(r.width(), r.height()) / 2);
    double x0 = r.x(), y0 = r.y(), x1 = r.x() + r.width(), y1 = r.y() + r.height();
    cairo_new_sub_path(cr);
    if (rad <= 0) {
        cairo_rectangle(cr, x0, y0, r.width(), r.height());
        return;
    }
    // cairo joins each arc to the next with a straight line, so going clockwise from the top right
    // corner yields the edges.
    cairo_arc(cr, x1 - rad, y0 + rad, rad, -M_PI / 2, 0);
    cairo_arc(cr, x1 - rad, y1 - rad, rad, 0, M_PI / 2);
    cairo_arc(cr, x0 + rad, y1 - rad, rad, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + rad, y0 + rad, rad, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, Point centre, double radius) {
    // Without a new sub-path cairo would draw a line from the current point to the start of the
    // arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void polyline(cairo_t* cr, std::initializer_list<Point> points, bool closed) {
    bool first = true;
    for (Point p : points) {
        if (first)
            cairo_move_to(cr, p.x, p.y);
        else
            cairo_line_to(cr, p.x, p.y);
        first = false;
    }
    if (closed) cairo_close_path(cr);
}

void fillGradient(cairo_t* cr, Point p0, const Color& a, Point p1, const Color& b) {
    cairo_pattern_t* g = cairo_pattern_create_linear(p0.x, p0.y, p1.x, p1.y);
    cairo_pattern_add_color_stop_rgba(g, 0, a.r(), a.g(), a.b(), a.a());
    cairo_pattern_add_color_stop_rgba(g, 1, b.r(), b.g(), b.b(), b.a());
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern; only the local one is dropped here.
    cairo_pattern_destroy(g);
}

void fillRectGradient(cairo_t* cr, const Rect& r, Point p0, const Color& a, Point p1, const Color& b) {
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    fillGradient(cr, p0, a, p1, b);
}

void text(Ctx& c, const std::string& s, double size, bool bold, const Color& colour, const Rect& r,
          gfx::TextAlign align) {
    gfx::TextLayout layout;
    layout.text = s;
    layout.font = bold ? gfx::Font::boldSystem(size) : gfx::Font::system(size);
    layout.color = colour;
    layout.align = align;
    layout.draw(c.painter, r, gfx::VerticalAlign::Center);
}

}  // namespace resgen
