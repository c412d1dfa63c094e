/*
 * Draws the small symbols as vector paths that fit whatever box the caller gives. The arrows, tick
 * and cross use the box's edges directly; from the house onwards, shapes are set out on a 24 by 24
 * grid that Grid maps onto the box. Each stroke, fill or paint consumes the path, so the order of
 * calls is the stacking order: bodies come before the details that lie on them. Ink decides
 * between outline and solid, and detailColour keeps details visible on a solid body. Stroke widths
 * come from the ink in points and do not grow with the box.
 */
#include "Glyphs.h"

#include <algorithm>
#include <cmath>

namespace resgen::glyph {
namespace {

// Maps a 24 x 24 design grid onto the glyph's box.
struct Grid {
    Rect b;
    // The axes scale separately, so a box that is not square stretches the shape. In a box 48 wide
    // starting at 10, grid x 12 lands on 34.
    Point operator()(double x, double y) const {
        return {b.x() + x * b.width() / 24, b.y() + y * b.height() / 24};
    }
    // Radii follow the shorter side, so circles stay round in a stretched box: in a 48 by 24 box,
    // 12 units give 12 points.
    double len(double v) const { return v * std::min(b.width(), b.height()) / 24; }
};

void mv(cairo_t* cr, Point p) {
    cairo_move_to(cr, p.x, p.y);
}
void ln(cairo_t* cr, Point p) {
    cairo_line_to(cr, p.x, p.y);
}
void cv(cairo_t* cr, Point a, Point b, Point c) {
    cairo_curve_to(cr, a.x, a.y, b.x, b.y, c.x, c.y);
}
void rect(cairo_t* cr, const Grid& g, double x, double y, double w, double h, double r) {
    Point a = g(x, y), b = g(x + w, y + h);
    roundedRect(cr, {a.x, a.y, b.x - a.x, b.y - a.y}, g.len(r));
}
void line(cairo_t* cr, const Grid& g, double x0, double y0, double x1, double y1) {
    mv(cr, g(x0, y0));
    ln(cr, g(x1, y1));
}
void dot(cairo_t* cr, const Grid& g, double x, double y, double r) {
    circle(cr, g(x, y), g.len(r));
}

// Lines and small parts that stay strokes whether or not the body is filled: in the ink's colour
// for an outline glyph, in the detail colour over a filled body.
Color detailColour(const Ink& ink) {
    return ink.filled ? ink.detail : ink.color;
}

}  // namespace

// The tip touches the middle of the side that dir names and the arms start at the corners
// opposite. The stroke is centred on these points, so it reaches half its width past the box.
void chevron(cairo_t* cr, const Rect& r, Dir dir, const Color& colour, double width) {
    double x0 = r.x(), y0 = r.y(), x1 = r.x() + r.width(), y1 = r.y() + r.height();
    switch (dir) {
        case Dir::Right:
            polyline(cr, {{x0, y0}, {x1, r.midY()}, {x0, y1}});
            break;
        case Dir::Left:
            polyline(cr, {{x1, y0}, {x0, r.midY()}, {x1, y1}});
            break;
        case Dir::Up:
            polyline(cr, {{x0, y1}, {r.midX(), y0}, {x1, y1}});
            break;
        case Dir::Down:
            polyline(cr, {{x0, y0}, {r.midX(), y1}, {x1, y0}});
            break;
    }
    stroke(cr, colour, width);
}

// In a 100 by 100 box the stroke runs from (0, 52) down to (36, 100) and up to (100, 0).
void tick(cairo_t* cr, const Rect& r, const Color& colour, double width) {
    polyline(cr, {{r.x(), r.y() + r.height() * 0.52},
                  {r.x() + r.width() * 0.36, r.y() + r.height()},
                  {r.x() + r.width(), r.y()}});
    stroke(cr, colour, width);
}

void cross(cairo_t* cr, const Rect& r, const Color& colour, double width) {
    polyline(cr, {{r.x(), r.y()}, {r.x() + r.width(), r.y() + r.height()}});
    // Both diagonals go into one stroke, so a translucent colour does not turn darker where they
    // cross.
    polyline(cr, {{r.x() + r.width(), r.y()}, {r.x(), r.y() + r.height()}});
    stroke(cr, colour, width);
}

void triangle(cairo_t* cr, const Rect& r, Dir dir, const Color& colour) {
    double x0 = r.x(), y0 = r.y(), x1 = r.x() + r.width(), y1 = r.y() + r.height();
    switch (dir) {
        case Dir::Down:
            polyline(cr, {{x0, y0}, {x1, y0}, {r.midX(), y1}}, true);
            break;
        case Dir::Up:
            polyline(cr, {{x0, y1}, {x1, y1}, {r.midX(), y0}}, true);
            break;
        case Dir::Right:
            polyline(cr, {{x0, y0}, {x1, r.midY()}, {x0, y1}}, true);
            break;
        case Dir::Left:
            polyline(cr, {{x1, y0}, {x0, r.midY()}, {x1, y1}}, true);
            break;
    }
    // There is no outline stroke here, so the triangle stays within its box.
    fill(cr, colour);
}

void house(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    polyline(cr,
             {g(12, 2.5), g(22, 11.5), g(19.5, 11.5), g(19.5, 21.5), g(4.5, 21.5), g(4.5, 11.5), g(2, 11.5)},
             true);
    paint(cr, ink);
    if (ink.filled) {
        // The door ends at 14.5 + 7 = 21.5, the floor line of the walls. The outline form leaves
        // the door open at the bottom, since the wall stroke already runs there.
        rect(cr, g, 9.5, 14.5, 5, 7, 1);
        fill(cr, ink.detail);
    } else {
        polyline(cr, {g(9.5, 21.5), g(9.5, 15), g(14.5, 15), g(14.5, 21.5)});
        stroke(cr, ink.color, ink.width);
    }
}

void briefcase(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    // The handle is open below and ends on the top edge of the body at 6.5, so the body painted
    // next closes it.
    polyline(cr, {g(8.5, 6.5), g(8.5, 3.5), g(15.5, 3.5), g(15.5, 6.5)});
    stroke(cr, ink.color, ink.width);
    rect(cr, g, 2.5, 6.5, 19, 15, 2.5);
    paint(cr, ink);
    line(cr, g, 2.5, 12.5, 21.5, 12.5);
    stroke(cr, detailColour(ink), ink.width * 0.8);
    // Drawn after the seam, so the clasp sits on top of the line at 12.5.
    rect(cr, g, 10, 11, 4, 3.5, 0.8);
    fill(cr, detailColour(ink));
}

void cup(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    // Handle first, so a filled body covers its inner end.
    cairo_new_sub_path(cr);
    // From -90 to 90 degrees the arc bulges to the right, reaching 17.5 + 3.5 = 21. Its ends lie
    // at 17.5, just inside the wall at 18.
    cairo_arc(cr, g(17.5, 14).x, g(17.5, 14).y, g.len(3.5), -M_PI / 2, M_PI / 2);
    stroke(cr, ink.color, ink.width);
    mv(cr, g(3, 9.5));
    ln(cr, g(18, 9.5));
    ln(cr, g(18, 15.5));
    cv(cr, g(18, 19.5), g(15, 22), g(11.5, 22));
    ln(cr, g(9.5, 22));
    cv(cr, g(6, 22), g(3, 19.5), g(3, 15.5));
    cairo_close_path(cr);
    paint(cr, ink);
    for (double x : {8.0, 13.0}) {
        mv(cr, g(x, 7));
        // The control points pull 1.8 units to the left and then to the right, which bends each
        // wisp of steam into an S.
        cv(cr, g(x - 1.8, 5.5), g(x + 1.8, 4), g(x, 2));
    }
    stroke(cr, ink.color, ink.width);
}

void person(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    dot(cr, g, 12, 7.5, 4.7);
    paint(cr, ink);
    // The head ends at 12.2 and the shoulders begin at 14. In a 24 point box a 1.5 stroke takes
    // 0.75 from each side of that gap and leaves 0.3, so a heavier ink joins the two.
    mv(cr, g(3.5, 21.5));
    cv(cr, g(3.5, 16.5), g(7.5, 14), g(12, 14));
    cv(cr, g(16.5, 14), g(20.5, 16.5), g(20.5, 21.5));
    cairo_close_path(cr);
    paint(cr, ink);
}

void headAndShoulders(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    dot(cr, g, 12, 9, 5);
    paint(cr, ink);
    // The shoulders end on the bottom edge of the box, so half the width of the base stroke falls
    // below it.
    mv(cr, g(2, 24));
    cv(cr, g(2, 18), g(6.5, 15.5), g(12, 15.5));
    cv(cr, g(17.5, 15.5), g(22, 18), g(22, 24));
    cairo_close_path(cr);
    paint(cr, ink);
}

void magnifier(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    // Ring 13/20 of the glyph across, handle to the bottom right at 45 degrees.
    const double r = 7.8;
    const Point c = g(10, 10);
    // The handle starts on the ring at 45 degrees: 7.8 / 1.414 is about 5.52, giving (15.52,
    // 15.52). The ring scales by the shorter side and the handle by both, so they meet exactly
    // only in a square box.
    double d = r / std::sqrt(2.0);
    mv(cr, g(10 + d, 10 + d));
    ln(cr, g(21.5, 21.5));
    stroke(cr, ink.color, ink.width * 1.1);
    circle(cr, c, g.len(r));
    if (ink.filled) {
        paint(cr, ink);
    } else {
        stroke(cr, ink.color, ink.width);
    }
}

void funnel(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    polyline(cr, {g(2.5, 3.5), g(21.5, 3.5), g(14, 12.5), g(14, 20.5), g(10, 18), g(10, 12.5)}, true);
    paint(cr, ink);
}

void star(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    // The centre lies below the middle because a five-pointed star reaches further up than down:
    // its tip is at 12.8 - 11 = 1.8 and its feet are at about 21.7, which nearly evens the
    // margins.
    const Point c = g(12, 12.8);
    const double outer = g.len(11), inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        // Steps of 36 degrees from straight up alternate between the points and the notches
        // between them.
        double a = -M_PI / 2 + i * M_PI / 5;
        double rr = (i % 2 == 0) ? outer : inner;
        Point p{c.x + rr * std::cos(a), c.y + rr * std::sin(a)};
        if (i == 0)
            mv(cr, p);
        else
            ln(cr, p);
    }
    cairo_close_path(cr);
    paint(cr, ink);
}

void trash(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    polyline(cr, {g(9, 5.5), g(9, 2.5), g(15, 2.5), g(15, 5.5)});
    line(cr, g, 3, 5.5, 21, 5.5);
    stroke(cr, ink.color, ink.width);
    // In outline the bin stays open at the top, where the lid line at 5.5 already runs; a solid
    // bin is closed so that its edge stroke goes all the way round.
    polyline(cr, {g(5.5, 5.5), g(6.8, 21.5), g(17.2, 21.5), g(18.5, 5.5)}, !ink.filled ? false : true);
    if (ink.filled) {
        paint(cr, ink);
    } else {
        stroke(cr, ink.color, ink.width);
    }
    line(cr, g, 10, 10, 10, 17);
    line(cr, g, 14, 10, 14, 17);
    stroke(cr, detailColour(ink), ink.width * 0.85);
}

void pencil(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    polyline(cr, {g(16, 3), g(21, 8), g(8.5, 20.5), g(2.5, 21.5), g(3.5, 15.5)}, true);
    paint(cr, ink);
    // Both ends lie on the long edges of the body, and the line runs parallel to the blunt end, 3
    // units in along each axis.
    line(cr, g, 13, 6, 18, 11);
    stroke(cr, detailColour(ink), ink.width * 0.85);
}

void refresh(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    const Point c = g(12, 12);
    const double r = g.len(8.3);
    auto arrow = [&](double from, double to) {
        // Keeps cairo from joining the last barb of the first arrow to the start of the second
        // arc.
        cairo_new_sub_path(cr);
        cairo_arc(cr, c.x, c.y, r, from, to);
        Point end{c.x + r * std::cos(to), c.y + r * std::sin(to)};
        // Tangent of a clockwise arc at its end, and the two barbs swept back from it.
        double tx = -std::sin(to), ty = std::cos(to);
        double len = g.len(4.2);
        for (double turn : {0.6, -0.6}) {
            double bx = -(tx * std::cos(turn) - ty * std::sin(turn));
            double by = -(tx * std::sin(turn) + ty * std::cos(turn));
            mv(cr, end);
            ln(cr, {end.x + bx * len, end.y + by * len});
        }
    };
    // The arcs cover 198 to 333 degrees over the top and 18 to 153 degrees along the bottom, 135
    // each, which leaves two gaps of 45 degrees for the arrowheads.
    arrow(M_PI * 1.1, M_PI * 1.85);
    arrow(M_PI * 0.1, M_PI * 0.85);
    stroke(cr, ink.color, ink.width);
}

void padlock(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    Point c = g(12, 9.5);
    mv(cr, g(7, 10.5));
    ln(cr, g(7, 8.5));
    // The centre moves up one unit to 8.5, level with the tops of the legs, so the half circle of
    // radius 5 meets them at x 7 and 17. The body is painted afterwards and covers the feet of the
    // shackle.
    cairo_arc(cr, c.x, c.y - g.len(1), g.len(5), M_PI, 2 * M_PI);
    ln(cr, g(17, 10.5));
    stroke(cr, ink.color, ink.width);
    rect(cr, g, 4.5, 10.5, 15, 11.5, 2.2);
    paint(cr, ink);
    dot(cr, g, 12, 15, 1.5);
    fill(cr, detailColour(ink));
    line(cr, g, 12, 15, 12, 18.5);
    stroke(cr, detailColour(ink), ink.width * 0.9);
}

void envelope(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    rect(cr, g, 2.5, 5, 19, 14.5, 2);
    paint(cr, ink);
    // The flap starts one unit inside the body's sides, clear of the rounded corners.
    polyline(cr, {g(3.5, 6.5), g(12, 13), g(20.5, 6.5)});
    stroke(cr, detailColour(ink), ink.width);
}

void mobile(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    rect(cr, g, 6, 2, 12, 20, 2.5);
    paint(cr, ink);
    line(cr, g, 10.5, 4.8, 13.5, 4.8);
    stroke(cr, detailColour(ink), ink.width);
    dot(cr, g, 12, 18.8, 1.1);
    fill(cr, detailColour(ink));
}

void handset(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    mv(cr, g(7, 2.5));
    ln(cr, g(9.5, 2.5));
    ln(cr, g(11.2, 7.5));
    ln(cr, g(9, 9.8));
    cv(cr, g(10.2, 12.5), g(11.8, 14.1), g(14.2, 15.1));
    ln(cr, g(16.5, 13));
    ln(cr, g(21.5, 14.6));
    ln(cr, g(21.5, 17.2));
    cv(cr, g(21.5, 19.8), g(19.5, 21.6), g(17, 21.5));
    cv(cr, g(9.5, 21), g(3, 14.5), g(2.5, 7));
    cv(cr, g(2.4, 4.5), g(4.5, 2.5), g(7, 2.5));
    // The last curve already returns to the first point, so closing adds no edge, only a proper
    // join there.
    cairo_close_path(cr);
    paint(cr, ink);
}

void idBadge(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    rect(cr, g, 1.5, 4.5, 21, 15, 2.2);
    paint(cr, ink);
    const Color d = detailColour(ink);
    // The portrait keeps to the left, ending at x 11, and the text lines start at 14; moving
    // either one has to respect that gap.
    dot(cr, g, 7.5, 10, 2.2);
    fill(cr, d);
    mv(cr, g(4, 16.5));
    cv(cr, g(4, 14.2), g(5.6, 13.3), g(7.5, 13.3));
    cv(cr, g(9.4, 13.3), g(11, 14.2), g(11, 16.5));
    cairo_close_path(cr);
    fill(cr, d);
    line(cr, g, 14, 10, 19.5, 10);
    line(cr, g, 14, 14.5, 18, 14.5);
    stroke(cr, d, ink.width);
}

void building(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    rect(cr, g, 5, 3, 14, 18.5, 1.2);
    paint(cr, ink);
    line(cr, g, 2.5, 21.5, 21.5, 21.5);
    stroke(cr, ink.color, ink.width);
    const Color d = detailColour(ink);
    // The six windows form one path for a single fill. Their columns leave 3.2 units to each wall,
    // and the lowest row ends at 16.7, above the door that begins at 18.
    for (double y : {6.5, 10.5, 14.5})
        for (double x : {8.2, 13.3}) {
            rect(cr, g, x, y, 2.5, 2.2, 0.4);
        }
    fill(cr, d);
    rect(cr, g, 10.5, 18, 3, 3.5, 0.4);
    fill(cr, d);
}

namespace {
// The shared sheet of the document glyphs, with its top right corner cut and the fold drawn in. It
// has to be called first, because a solid sheet would cover the marks drawn on it.
void page(cairo_t* cr, const Grid& g, const Ink& ink) {
    polyline(cr, {g(4.5, 2), g(14.5, 2), g(19.5, 7), g(19.5, 22), g(4.5, 22)}, true);
    paint(cr, ink);
    polyline(cr, {g(14.5, 2), g(14.5, 7), g(19.5, 7)});
    stroke(cr, detailColour(ink), ink.width * 0.85);
}
}  // namespace

void document(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    page(cr, g, ink);
    line(cr, g, 8.5, 11.5, 15.5, 11.5);
    line(cr, g, 8.5, 16, 12.5, 16);
    stroke(cr, detailColour(ink), ink.width * 0.8);
}

void documentWithPerson(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    page(cr, g, ink);
    const Color d = detailColour(ink);
    // Ends at x 12 to stay clear of the fold, which begins at 14.5.
    line(cr, g, 8, 7, 12, 7);
    stroke(cr, d, ink.width * 0.85);
    dot(cr, g, 12, 12.5, 2.3);
    fill(cr, d);
    mv(cr, g(7.5, 19.5));
    cv(cr, g(7.5, 17), g(9.5, 15.8), g(12, 15.8));
    cv(cr, g(14.5, 15.8), g(16.5, 17), g(16.5, 19.5));
    cairo_close_path(cr);
    fill(cr, d);
}

void documentWithPlus(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    page(cr, g, ink);
    // Both arms are 8 units long and cross at (12, 14.5), below the fold.
    line(cr, g, 12, 10.5, 12, 18.5);
    line(cr, g, 8, 14.5, 16, 14.5);
    stroke(cr, detailColour(ink), ink.width * 1.1);
}

void eye(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    mv(cr, g(1.5, 12));
    // A curve does not reach its control points: with controls at 4.5 the upper lid peaks at about
    // 6.4. The pupil begins at 8.4, so it clears the lid by about 2 units.
    cv(cr, g(6, 4.5), g(18, 4.5), g(22.5, 12));
    cv(cr, g(18, 19.5), g(6, 19.5), g(1.5, 12));
    cairo_close_path(cr);
    paint(cr, ink);
    circle(cr, g(12, 12), g.len(3.6));
    fill(cr, detailColour(ink));
}

void clock(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    dot(cr, g, 12, 12, 9.8);
    paint(cr, ink);
    // One polyline through the centre makes both hands, the long one up and the short one to the
    // right, and gives them a rounded joint.
    polyline(cr, {g(12, 6), g(12, 12), g(16.5, 12)});
    stroke(cr, detailColour(ink), ink.width);
}

void calendarTick(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    rect(cr, g, 3, 4.5, 18, 17, 2.2);
    paint(cr, ink);
    const Color d = detailColour(ink);
    line(cr, g, 3, 9, 21, 9);
    stroke(cr, d, ink.width);
    line(cr, g, 8, 2.5, 8, 6.5);
    line(cr, g, 16, 2.5, 16, 6.5);
    // The rings straddle the top edge at 4.5, so they take the ink's own colour in both forms; on
    // a solid body the detail colour would make the part above the edge differ from the body.
    stroke(cr, ink.filled ? ink.color : d, ink.width);
    polyline(cr, {g(8, 15), g(11, 18), g(16.5, 12.5)});
    stroke(cr, d, ink.width);
}

void paperPlane(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    polyline(cr, {g(2, 11), g(22, 2.5), g(15.5, 21.5), g(11, 13.5)}, true);
    paint(cr, ink);
    line(cr, g, 11, 13.5, 22, 2.5);
    stroke(cr, detailColour(ink), ink.width * 0.85);
}

void heart(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    // The two halves mirror each other about x 12, so a point changed on one side needs its
    // partner at 24 - x: 4.8 goes with 19.2, and 9.5 with 14.5.
    mv(cr, g(12, 21));
    cv(cr, g(5, 16), g(2, 12.5), g(2, 8.5));
    cv(cr, g(2, 5), g(4.8, 3), g(7.5, 3));
    cv(cr, g(9.5, 3), g(11.2, 4.2), g(12, 6));
    cv(cr, g(12.8, 4.2), g(14.5, 3), g(16.5, 3));
    cv(cr, g(19.2, 3), g(22, 5), g(22, 8.5));
    cv(cr, g(22, 12.5), g(19, 16), g(12, 21));
    cairo_close_path(cr);
    paint(cr, ink);
}

void videoCamera(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    rect(cr, g, 1.5, 6.5, 15, 11, 2.2);
    paint(cr, ink);
    // The wedge starts at 16.5, exactly where the body ends (1.5 + 15), so the two parts share an
    // edge.
    polyline(cr, {g(16.5, 10.5), g(22.5, 7), g(22.5, 17), g(16.5, 13.5)}, true);
    paint(cr, ink);
}

void filmCamera(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    dot(cr, g, 5.5, 5, 3);
    paint(cr, ink);
    dot(cr, g, 12, 5, 3);
    paint(cr, ink);
    // The reels end at 8 and the body starts at 9.5, so in a 24 point box strokes of 1.5 just
    // touch.
    rect(cr, g, 1.5, 9.5, 15, 10.5, 2);
    paint(cr, ink);
    polyline(cr, {g(16.5, 13), g(22.5, 10), g(22.5, 19.5), g(16.5, 16.5)}, true);
    paint(cr, ink);
}

namespace {
void cameraBody(cairo_t* cr, const Grid& g, const Ink& ink) {
    mv(cr, g(2, 8.5));
    // Each corner is close to a quarter circle of radius 2: its control points lie 1.1 units, or
    // 0.55 of the radius, from the ends.
    cv(cr, g(2, 7.4), g(2.9, 6.5), g(4, 6.5));
    ln(cr, g(7.5, 6.5));
    ln(cr, g(9.2, 3.8));
    ln(cr, g(14.8, 3.8));
    ln(cr, g(16.5, 6.5));
    ln(cr, g(20, 6.5));
    cv(cr, g(21.1, 6.5), g(22, 7.4), g(22, 8.5));
    ln(cr, g(22, 18.5));
    cv(cr, g(22, 19.6), g(21.1, 20.5), g(20, 20.5));
    ln(cr, g(4, 20.5));
    cv(cr, g(2.9, 20.5), g(2, 19.6), g(2, 18.5));
    cairo_close_path(cr);
    paint(cr, ink);
}
}  // namespace

void photoCamera(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    cameraBody(cr, g, ink);
    dot(cr, g, 12, 13.3, 4);
    // A solid camera shows the lens as a disc in the detail colour, an outline camera as a ring.
    if (ink.filled)
        fill(cr, ink.detail);
    else
        stroke(cr, ink.color, ink.width);
}

void lensFlip(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    cameraBody(cr, g, ink);
    // The arrows get a box of 10 units whose centre is (12, 13.3), the place of the lens in
    // photoCamera. Their own grid is mapped onto that box, so the arc radius of 8.3 becomes about
    // 3.5 units of the camera.
    refresh(cr, {g(7, 8.3).x, g(7, 8.3).y, g.len(10), g.len(10)}, {detailColour(ink), ink.width * 0.8});
}

void bolt(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    polyline(cr, {g(14, 1.5), g(4.5, 13.5), g(11.2, 13.5), g(9.8, 22.5), g(19.5, 10), g(12.8, 10)}, true);
    paint(cr, ink);
}

void pin(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    Point c = g(12, 9.5);
    cairo_new_sub_path(cr);
    // The arc passes over the top from 144 to 396 degrees. At these ends the sides run to the tip
    // almost along the tangent, since the angle whose cosine is 8 / 13.5 is about 54 degrees from
    // the vertical. Moving the tip or changing the radius calls for new angles, or a kink appears.
    cairo_arc(cr, c.x, c.y, g.len(8), M_PI * 0.8, M_PI * 2.2);
    ln(cr, g(12, 23));
    cairo_close_path(cr);
    paint(cr, ink);
    dot(cr, g, 12, 9.5, 3.2);
    fill(cr, detailColour(ink));
}

void navArrow(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    // The arrow is symmetric about the diagonal through its nose, and the notch at (11, 13) lies
    // on that axis.
    polyline(cr, {g(21.5, 2.5), g(2.5, 10.5), g(11, 13), g(13.5, 21.5)}, true);
    paint(cr, ink);
}

void crosshair(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    dot(cr, g, 12, 12, 7.2);
    stroke(cr, ink.color, ink.width);
    // The arms stop exactly on the ring: 12 - 7.2 = 4.8 and 12 + 7.2 = 19.2. This glyph looks the
    // same for solid and outline ink.
    line(cr, g, 12, 1, 12, 4.8);
    line(cr, g, 12, 19.2, 12, 23);
    line(cr, g, 1, 12, 4.8, 12);
    line(cr, g, 19.2, 12, 23, 12);
    stroke(cr, ink.color, ink.width);
    dot(cr, g, 12, 12, 2.4);
    fill(cr, ink.color);
}

void flag(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    line(cr, g, 5, 2, 5, 22.5);
    // The pole is grey whatever the ink; only the pennant takes its colour, and it is solid even
    // for outline ink.
    stroke(cr, palette::grey, ink.width);
    polyline(cr, {g(6, 2.5), g(21, 7.5), g(6, 12.5)}, true);
    paint(cr, ink.solid());
}

void list(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    for (double y : {6.0, 12.0, 18.0}) dot(cr, g, 3.5, y, 1.5);
    // The dots need a fill and the lines a stroke, so the first path is used up before the second
    // is built.
    fill(cr, ink.color);
    for (double y : {6.0, 12.0, 18.0}) line(cr, g, 8, y, 20.5, y);
    stroke(cr, ink.color, ink.width);
}

void gear(cairo_t* cr, const Rect& box, const Ink& ink) {
    Grid g{box};
    const Point c = g(12, 12);
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        // The teeth start at radius 7, just inside the disc of 7.2 drawn over them, so their
        // rounded inner ends do not show.
        mv(cr, {c.x + g.len(7) * std::cos(a), c.y + g.len(7) * std::sin(a)});
        ln(cr, {c.x + g.len(10.5) * std::cos(a), c.y + g.len(10.5) * std::sin(a)});
    }
    stroke(cr, ink.color, ink.width * 1.4);
    dot(cr, g, 12, 12, 7.2);
    fill(cr, ink.color);
    dot(cr, g, 12, 12, 3);
    // The hole is painted in the detail colour rather than cut out, even for outline ink, so that
    // colour has to match the surface behind the gear.
    fill(cr, ink.detail);
}

}  // namespace resgen::glyph
