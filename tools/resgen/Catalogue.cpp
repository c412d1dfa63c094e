/*
 * Draws the images of a job-hunting app with cairo and lists them in one table. An entry joins a
 * file name, a canvas size in points, the colour of the surface the image lies on and a drawing
 * function that takes a Ctx. Control runs from the entry through a family function, which turns a
 * state flag into colours, down to a glyph and then to cairo calls. The shared state is the cairo
 * context and its current path: shapes add to the path, and a fill or stroke paints and uses it
 * up, so their order matters. Many functions use fixed coordinates that fit just the size given in
 * the table.
 */
#include "Catalogue.h"

#include <cmath>

#include "Glyphs.h"

namespace resgen {
namespace {

using glyph::Dir;
using glyph::Glyph;
namespace p = palette;

// These colours serve as the third field of the table entries. Some are also painted as the canvas
// itself or passed as a glyph's detail colour, so that a drawing blends into its page; changing
// one alters both uses.
const Color kBar = p::red;                  // navigation bar
const Color kCamera = Color::rgb(0, 0, 0);  // recording screen
const Color kActionRow = p::grey8(64);      // job management action row
const Color kPage = p::pageGrey;            // page background
const Color kWhite = p::white;              // rows and panels
const Color kPlayer = p::grey8(45);         // video poster

// A glyph in a square of `side` points centred on `centre` (the canvas centre by default).
void glyphAt(Ctx& c, Glyph g, double side, const Ink& ink, Point centre) {
    // A glyph is anything callable with a cairo context, a box and an ink. The composite functions
    // below have that same signature, which is why they can be handed to the family functions
    // exactly like the shapes of the glyph set.
    g(c.cr(), square(centre, side), ink);
}
void glyphIn(Ctx& c, Glyph g, double side, const Ink& ink) {
    glyphAt(c, g, side, ink, c.centre());
}

// Entries with a .jpg name all reach this fill before anything else is drawn, because JPEG has no
// transparency and an unpainted corner could not show the page. Most PNG entries leave the canvas
// bare around the shape.
void fillCanvas(Ctx& c, const Color& colour) {
    cairo_rectangle(c.cr(), 0, 0, c.size.width, c.size.height);
    fill(c.cr(), colour);
}

// ---- composite glyphs (several shapes of the set laid together)

void pencilOverDocument(cairo_t* cr, const Rect& b, const Ink& ink) {
    // The parts are fractions of the box, so the composite scales with it. For the 30-point box of
    // a card action the document is 24 by 30 and the pencil is an 18-point square starting at
    // (12.6, 11.4). Its right edge falls at 1.02 of the width, 0.6 points outside the box, which
    // the disc around it has room for.
    glyph::document(cr, {b.x(), b.y(), b.width() * 0.8, b.height()}, ink);
    Rect pen{b.x() + b.width() * 0.42, b.y() + b.height() * 0.38, b.width() * 0.6, b.height() * 0.6};
    // A disc of the background under the pencil keeps the two shapes apart.
    circle(cr, {pen.midX(), pen.midY()}, pen.width() * 0.42);
    // The detail colour must equal whatever lies behind the glyph, or this disc shows up as a
    // spot. cardAction keeps to that: detail is white on the white disc and red on the red one.
    fill(cr, ink.detail);
    glyph::pencil(cr, pen, {ink.color, ink.width, true, ink.detail});
}

// Same layering as pencilOverDocument: the document first, then a patch of the background, then
// the smaller shape on top. Drawing the patch last would wipe out the eye.
void eyeOverDocument(cairo_t* cr, const Rect& b, const Ink& ink) {
    glyph::document(cr, {b.x(), b.y(), b.width() * 0.8, b.height()}, ink);
    Rect lens{b.x() + b.width() * 0.36, b.y() + b.height() * 0.5, b.width() * 0.66, b.height() * 0.5};
    // The patch is a capsule, since its radius of 0.3 of the lens height is half of its own height
    // of 0.6. In a 30-point box the lens is 19.8 by 15 and the patch 17.82 by 9 with a radius of
    // 4.5.
    roundedRect(cr,
                {lens.x() + lens.width() * 0.05, lens.y() + lens.height() * 0.2, lens.width() * 0.9,
                 lens.height() * 0.6},
                lens.height() * 0.3);
    fill(cr, ink.detail);
    glyph::eye(cr, lens, {ink.color, ink.width, true, ink.detail});
}

// The bar runs from the lower left to the upper right, each end held 5% inside the box. It takes
// its width from the ink, so it stays heavier than the outline of the building at any stroke
// width.
void buildingCrossed(cairo_t* cr, const Rect& b, const Ink& ink) {
    glyph::building(cr, b, ink);
    const double w = ink.width * 1.3;
    polyline(cr, {{b.x() + b.width() * 0.05, b.y() + b.height() * 0.95},
                  {b.x() + b.width() * 0.95, b.y() + b.height() * 0.05}});
    // With an ink width of 3 the bar is 3.9 wide and this gap 10.14, which leaves about 3.1 points
    // of background on each side of the bar.
    stroke(cr, ink.detail, w * 2.6);  // a gap of the background around the bar
    // The line has to be laid again because the stroke above used up the path. The coloured bar
    // must come second, as the wider gap would otherwise cover it.
    polyline(cr, {{b.x() + b.width() * 0.05, b.y() + b.height() * 0.95},
                  {b.x() + b.width() * 0.95, b.y() + b.height() * 0.05}});
    stroke(cr, ink.color, w);
}

// The heart takes the top right corner and is solid even when the person is an outline. No
// background patch separates the two here; the person is instead lowered by 10% and narrowed to
// 85% to give the heart room. In a 19-point box the heart is 7.6 points wide and starts at x
// 11.78.
void personWithHeart(cairo_t* cr, const Rect& b, const Ink& ink) {
    glyph::person(cr, {b.x(), b.y() + b.height() * 0.1, b.width() * 0.85, b.height() * 0.9}, ink);
    Rect h{b.x() + b.width() * 0.62, b.y(), b.width() * 0.4, b.height() * 0.4};
    glyph::heart(cr, h, ink.solid());
}

// The gear fills the lower right 45% of the box, over a corner of the list. In the 28-point box of
// a menu button it is 12.6 points wide, and the background disc has a radius of 6.93 against the
// gear's half width of 6.3, so a thin rim stays clear around it.
void listWithGear(cairo_t* cr, const Rect& b, const Ink& ink) {
    glyph::list(cr, {b.x(), b.y(), b.width() * 0.85, b.height() * 0.85}, ink);
    Rect g{b.x() + b.width() * 0.55, b.y() + b.height() * 0.55, b.width() * 0.45, b.height() * 0.45};
    circle(cr, {g.midX(), g.midY()}, g.width() * 0.55);
    fill(cr, ink.detail);
    // The gear is smaller than the list, so its lines are thinned to 0.8 of the ink width, for
    // example 2.4 instead of 3.
    glyph::gear(cr, g, {ink.color, ink.width * 0.8, true, ink.detail});
}

void magnifierOverCard(cairo_t* cr, const Rect& b, const Ink& ink) {
    glyph::idBadge(cr, {b.x(), b.y(), b.width() * 0.85, b.height() * 0.85}, ink);
    Rect m{b.x() + b.width() * 0.45, b.y() + b.height() * 0.45, b.width() * 0.55, b.height() * 0.55};
    // The patch is centred at 10/24 of the magnifier's box, up and left of its middle. For a
    // 15.4-point box that is 6.4 points from the corner rather than 7.7, leaving the lower right
    // of the box, away from the card, without a patch.
    circle(cr, {m.x() + m.width() * 10 / 24, m.y() + m.height() * 10 / 24}, m.width() * 0.42);
    fill(cr, ink.detail);
    glyph::magnifier(cr, m, ink);
}

// ---- families: one function, the state as a parameter

// Tab bar icons: the outline in mid grey, or the same shape filled red with white details.
void tabIcon(Ctx& c, Glyph g, bool selected) {
    // Both states use the same 20-point box and width of 2, so the icon does not shift when a tab
    // is selected. On the 25-point canvas this leaves a margin of 2.5 on each side.
    Ink ink{p::midGrey, 2};
    glyphIn(c, g, 20, selected ? Ink{p::red, 2}.solid() : ink);
}

// Round card actions of the resume card: white disc with a grey ring and a red glyph, or a red
// disc with the glyph in white.
void cardAction(Ctx& c, Glyph g, bool highlighted) {
    // The circle is added to the path before the branch, and either branch then fills it. On the
    // 62-point canvas a radius of 29 leaves 2 points free all round.
    circle(c.cr(), c.centre(), 29);
    if (highlighted) {
        fill(c.cr(), p::red);
        glyphIn(c, g, 30, {p::white, 3, false, p::red});
    } else {
        fill(c.cr(), p::white);
        // A stroke lies half on each side of its path: radius 28.5 with width 1 covers 28 to 29.
        // The ring therefore ends exactly where the highlighted disc ends, and the button keeps
        // its size between states.
        circle(c.cr(), c.centre(), 28.5);
        stroke(c.cr(), p::ringGrey, 1);
        glyphIn(c, g, 30, {p::red, 3, false, p::white});
    }
}

// Counter buttons of the resume panel: a red ring with a red glyph, or a red disc with it in white.
void counterButton(Ctx& c, Glyph g, bool highlighted) {
    // This path is filled in one state and stroked in the other. The inside of the ring is left
    // unpainted, so the white detail colour of the plain state relies on these buttons lying on a
    // white page, as their table entries say.
    circle(c.cr(), c.centre(), 18);
    if (highlighted) {
        fill(c.cr(), p::red);
        glyphIn(c, g, 19, {p::white, 1.5, false, p::red});
    } else {
        stroke(c.cr(), p::red, 1.5);
        glyphIn(c, g, 19, {p::red, 1.5, false, p::white});
    }
}

// Company centre menu buttons: red disc, white glyph.
void menuButton(Ctx& c, Glyph g) {
    // The radius of 25 reaches the edges of the 50-point canvas. There is one look only; the
    // detail colour is the red of the disc, which the composite glyphs need for their background
    // patches.
    circle(c.cr(), c.centre(), 25);
    fill(c.cr(), p::red);
    glyphIn(c, g, 28, {p::white, 3, false, p::red});
}

// Clear and delete marks: a filled circle with a white cross.
void clearMark(Ctx& c, const Color& disc) {
    // The colour of the disc is the caller's choice while the cross stays white, so a very light
    // disc would hide the mark.
    circle(c.cr(), c.centre(), 8);
    fill(c.cr(), disc);
    glyph::cross(c.cr(), square(c.centre(), 6.5), p::white, 1.5);
}

// Sex choice rings.
void radio(Ctx& c, bool selected) {
    // Radius 7 plus half the stroke width gives 7.75, just inside the 16-point canvas. The male
    // and female choices share this drawing and differ in file name only.
    circle(c.cr(), c.centre(), 7);
    stroke(c.cr(), selected ? p::red : p::lightGrey, 1.5);
    if (selected) {
        circle(c.cr(), c.centre(), 3.5);
        fill(c.cr(), p::red);
    }
}

// Chosen / not chosen marks of the feedback types and skin rows.
void choiceMark(Ctx& c, bool chosen) {
    if (chosen) {
        circle(c.cr(), c.centre(), 9.5);
        fill(c.cr(), p::red);
        glyph::tick(c.cr(), box(c.centre(), 9, 6.5), p::white, 1.5);
    } else {
        circle(c.cr(), c.centre(), 9.5);
        fill(c.cr(), p::white);
        // The ring covers 8 to 9.5 points from the centre, half its width of 1.5 on each side of
        // 8.75. Its outer edge matches the chosen disc, so the mark does not appear to grow when
        // toggled.
        circle(c.cr(), c.centre(), 8.75);
        stroke(c.cr(), p::borderGrey, 1.5);
    }
}

// The job page's "收藏" star: grey outline, or filled red when collected.
void collectStar(Ctx& c, bool collected) {
    // Side and line width are equal in both states, so just colour and filling change when the
    // star is toggled.
    glyphIn(c, glyph::star, 19, collected ? Ink{p::red, 1.5}.solid() : Ink{p::grey8(140), 1.5});
}

// Push switch: red track with the knob at the right, or grey track with the knob at the left.
void pushSwitch(Ctx& c, bool on) {
    // The track is pushed against the right edge of a wider canvas: at a width of 100 it starts at
    // x 48. The numbers assume a canvas 30 points high, and the radius of 15 is half of that,
    // giving round ends.
    Rect track{c.size.width - 52, 0, 52, 30};
    roundedRect(c.cr(), track, 15);
    fill(c.cr(), on ? p::red : p::ringGrey);
    // The knob's centre keeps 15 points from the end of the track, so with a radius of 13 a rim of
    // 2 points stays visible. On the 100-point canvas that puts it at x 85 when on and x 63 when
    // off.
    Point knob = on ? Point{track.x() + 52 - 15, 15} : Point{track.x() + 15, 15};
    circle(c.cr(), knob, 13);
    fill(c.cr(), p::white);
    if (!on) {
        // The thin outline covers 12 to 13 points from the knob's centre, staying inside its edge.
        // It is drawn for the off state, where a white knob on a light grey track has little
        // contrast.
        circle(c.cr(), knob, 12.5);
        stroke(c.cr(), p::borderGrey, 1);
    }
}

// Registration choice button, plain or pressed; the corners are the red page.
void registerButton(Ctx& c, bool pressed) {
    // The files are JPEG, so the corners outside the rounded shape must carry the page's colour
    // themselves. The radius of 22 is half of the 44-point height, which makes the button a
    // capsule.
    fillCanvas(c, p::red);
    roundedRect(c.cr(), c.bounds(), 22);
    fill(c.cr(), pressed ? Color::rgb(255, 228, 228) : p::white);
    text(c, "个人注册", 17, true, pressed ? Color::rgb(200, 30, 40) : p::red, c.bounds());
}

// Outside-account login tiles: a coloured disc with the service's short name, a caption below.
void loginTile(Ctx& c, const Color& disc, const std::string& mark, const std::string& caption) {
    // Across the disc is centred on the canvas, down it is fixed: centre 46 and radius 32 span y
    // 14 to 78, and the caption's box starts at 84. The mark gets a box as wide as the disc, 64
    // points, so a long name would run to its edge.
    Point centre{c.size.width / 2, 46};
    circle(c.cr(), centre, 32);
    fill(c.cr(), disc);
    text(c, mark, 20, true, p::white, box(centre, 64, 30));
    text(c, caption, 14, false, p::grey, {0, 84, c.size.width, 22});
}

// Play button over videos: play triangle, or two pause bars.
void videoButton(Ctx& c, bool pause) {
    circle(c.cr(), c.centre(), 24);
    fill(c.cr(), p::white.withAlpha(0.85));
    if (pause) {
        // The bars are centred on x 20 and 30, covering 17.5 to 22.5 and 27.5 to 32.5, even about
        // the middle of the 50-point canvas. Both join one path and are painted by the single fill
        // after the loop.
        for (double x : {20.0, 30.0}) {
            roundedRect(c.cr(), {x - 2.5, 16, 5, 18}, 1.5);
        }
        fill(c.cr(), p::red);
    } else {
        // The triangle's visual centre sits left of its box centre: nudge it right.
        polyline(c.cr(), {{20, 15}, {35, 25}, {20, 35}}, true);
        // The corners at x 20, 35 and 20 average to 25, the centre of the disc. The fill keeps the
        // path so that the stroke can follow the same triangle and widen it by one point all
        // round; a plain fill would leave the stroke nothing to draw.
        setColour(c.cr(), p::red);
        cairo_fill_preserve(c.cr());
        stroke(c.cr(), p::red, 2);
    }
}

// Recording screen buttons in their three looks.
enum class Look { Normal, Highlighted, Disabled };
// Normal leaves the switch and takes the final return, so a value without a case of its own also
// comes out white. With no default label, compilers can warn when a new look is added but not
// handled here.
Color lookColour(Look l) {
    switch (l) {
        case Look::Highlighted:
            return p::red;
        case Look::Disabled:
            return p::disabled;
        case Look::Normal:
            break;
    }
    return p::white;
}

void recordClose(Ctx& c, Look l) {
    glyph::cross(c.cr(), square(c.centre(), 17), lookColour(l), 3);
}

void recordLensFlip(Ctx& c, Look l) {
    glyphIn(c, glyph::lensFlip, 26, {lookColour(l), 2});
}

// Highlighted changes the shape as well as the colour: the bolt is filled. Disabled keeps the
// outline of the normal look and differs from it by colour alone.
void recordFlashlight(Ctx& c, Look l) {
    Ink ink{lookColour(l), 2};
    glyphIn(c, glyph::bolt, 26, l == Look::Highlighted ? ink.solid() : ink);
}

// Chevrons of bars and rows.
void centredChevron(Ctx& c, Dir d, double w, double h, const Color& colour, double width) {
    // The box is not turned to suit the direction, so callers swap the sides themselves: 10 by 18
    // for a chevron pointing left, 12 by 7 for one pointing down.
    glyph::chevron(c.cr(), box(c.centre(), w, h), d, colour, width);
}

// Lays out a briefcase, the brand and a second word as one centred row. Both texts are measured
// before anything is drawn, because the starting x depends on the total width. A row wider than
// the canvas would give a negative x and overhang equally on both sides.
void textLogo(Ctx& c) {
    gfx::TextLayout brand{.text = "Kelvaro", .font = gfx::Font::boldSystem(19), .color = p::red};
    gfx::TextLayout hire{.text = "招聘", .font = gfx::Font::system(19), .color = p::grey};
    const double mark = 22, gap = 6, space = 3;
    const Size a = brand.measure(), b = hire.measure();
    const double total = mark + gap + a.width + space + b.width;
    double x = (c.size.width - total) / 2;
    const double mid = c.size.height / 2;
    glyph::briefcase(c.cr(), square({x + mark / 2, mid}, mark), Ink{p::red, 2}.solid());
    // x is the running left edge of the next part. The text boxes are a point wider than measured,
    // but x advances by the measured width, so that spare point does not widen the gap between the
    // words.
    x += mark + gap;
    brand.draw(c.painter, Rect{x, 0, a.width + 1, c.size.height}, gfx::VerticalAlign::Center);
    x += a.width + space;
    hire.draw(c.painter, Rect{x, 0, b.width + 1, c.size.height}, gfx::VerticalAlign::Center);
}

void emptyBox(Ctx& c) {
    cairo_t* cr = c.cr();
    const Color ink = p::lightGrey;
    // An empty tray: the open top seen from the front, the hollow where things would lie.
    polyline(cr, {{38, 40}, {49, 18}, {89, 18}, {100, 40}});
    // Continues the path that the polyline left open at (100, 40), down the right side and round
    // both bottom corners. Angles grow clockwise because y points down: the first arc goes from
    // the right side to the bottom at (97, 59), the second from (41, 59) to the left side at (38,
    // 56). Closing the path then draws the left side up to (38, 40).
    cairo_line_to(cr, 100, 56);
    cairo_arc(cr, 97, 56, 3, 0, M_PI / 2);
    cairo_line_to(cr, 41, 59);
    cairo_arc(cr, 41, 56, 3, M_PI / 2, M_PI);
    cairo_close_path(cr);
    stroke(cr, ink, 2);
    // The front lip starts and ends on the tray's own corners at y 40 and dips to 47 in the
    // middle. It needs its own path, as the outline was closed and stroked already.
    polyline(cr, {{38, 40}, {57, 40}, {61, 47}, {77, 47}, {81, 40}, {100, 40}});
    stroke(cr, ink, 2);
    glyph::magnifier(cr, square({112, 50}, 18), {ink, 2});
    text(c, "暂无数据", 13, false, p::midGrey, {0, 66, c.size.width, 22});
}

void noMessage(Ctx& c) {
    cairo_t* cr = c.cr();
    const Color ink = p::lightGrey;
    // The envelope is centred on x 68.5, the middle of the 137-point canvas, and spans y 50 to
    // 114. The caption's box begins 10 points below it.
    glyph::envelope(cr, box({68.5, 82}, 84, 64), {ink, 2});
    // Speech bubble with three dots above the envelope.
    roundedRect(cr, {78, 18, 40, 26}, 10);
    stroke(cr, ink, 2);
    // The tail is left open at the top, where its two ends meet the bubble's lower edge at y 44.
    // Starting at 43.5 puts them within that edge's 2-point line, so no gap shows.
    polyline(cr, {{88, 43.5}, {84, 52}, {96, 43.5}});
    stroke(cr, ink, 2);
    // The dots are spaced 9 points apart around x 98, the middle of the bubble, and gathered in
    // one path for a single fill.
    for (double x : {89.0, 98.0, 107.0}) circle(cr, {x, 31}, 2);
    fill(cr, ink);
    text(c, "暂无消息", 13, false, p::midGrey, {0, 124, c.size.width, 22});
}

// Builds an exclamation mark from a short line and a dot. The coordinates are fixed around x 7.5,
// the middle of the 15-point canvas, while the disc follows the canvas centre; another size would
// pull them apart.
void tipMark(Ctx& c) {
    circle(c.cr(), c.centre(), 7);
    fill(c.cr(), p::orange);
    polyline(c.cr(), {{7.5, 3.6}, {7.5, 8.6}});
    stroke(c.cr(), p::white, 1.8);
    circle(c.cr(), {7.5, 11.3}, 1.05);
    fill(c.cr(), p::white);
}

void asterisk(Ctx& c) {
    for (int i = 0; i < 3; ++i) {
        // Each line runs through the centre, so three of them, 60 degrees apart, give six arms.
        // For i = 1 the angle is 150 degrees, dx is -3.46 and dy is 2, giving a line from (8.46,
        // 3) to (1.54, 7).
        double a = M_PI / 2 + i * M_PI / 3;
        double dx = 4 * std::cos(a), dy = 4 * std::sin(a);
        polyline(c.cr(), {{5 - dx, 5 - dy}, {5 + dx, 5 + dy}});
    }
    stroke(c.cr(), p::red, 1.5);
}

void popWindow(Ctx& c) {
    cairo_t* cr = c.cr();
    roundedRect(cr, {0, 6, 65, 59}, 5);
    // The pointer reaches half a point into the panel so that no seam shows. Both shapes go into
    // one fill, because the colour is translucent and two fills would blend twice where they
    // overlap.
    polyline(cr, {{15, 6.5}, {20, 0.5}, {25, 6.5}}, true);
    fill(cr, p::darkGrey.withAlpha(0.9));
}

void placeholderPhoto(Ctx& c, bool camera) {
    fillCanvas(c, p::panelGrey);
    // The figure is sized by the shorter side and stands on the bottom edge. On the 70 by 85
    // canvas the side is 50.4, placed at x 9.8 and y 34.6; on 50 by 58 it is 36.
    double side = std::min(c.size.width, c.size.height) * 0.72;
    glyph::headAndShoulders(c.cr(), {(c.size.width - side) / 2, c.size.height - side, side, side},
                            Ink{p::borderGrey, 1}.solid());
    if (camera) {
        // The badge is placed from the lower right corner and drawn after the figure, which it may
        // overlap. Its details take the canvas grey, so they look like holes in the camera.
        glyph::photoCamera(c.cr(), square({c.size.width - 11, c.size.height - 10}, 14),
                           Ink{p::midGrey, 1.3}.solid(p::panelGrey));
    }
}

void createResume(Ctx& c) {
    cairo_t* cr = c.cr();
    fillCanvas(c, kPage);
    roundedRect(cr, {16, 6, 110, 130}, 8);
    fill(cr, p::white);
    for (int i = 0; i < 5; ++i) {
        // The first line is short like a title and the last like the end of a paragraph: widths
        // run 50, 78, 78, 78, 40 at y 26, 44, 62, 80 and 98. Writing 26.0 below makes the sum a
        // double, as an int computed at run time would be a narrowing conversion inside the
        // braces.
        double w = i == 0 ? 50 : (i == 4 ? 40 : 78);
        roundedRect(cr, {32, 26.0 + i * 18, w, 5}, 2.5);
    }
    fill(cr, p::ringGrey);
    // The disc is centred 10 points in from the sheet's right edge and 14 above its bottom, so it
    // overlaps the corner and must come after the sheet. The plus sign's arms reach 10 of its 20
    // points.
    circle(cr, {116, 122}, 20);
    fill(cr, p::red);
    polyline(cr, {{116, 112}, {116, 132}});
    polyline(cr, {{106, 122}, {126, 122}});
    stroke(cr, p::white, 3);
    text(c, "创建简历", 15, true, p::red, {0, 146, c.size.width, 22});
}

void videoPoster(Ctx& c) {
    fillCanvas(c, kPlayer);
    glyphAt(c, glyph::filmCamera, 60, {p::grey8(90), 3}, {160, 100});
    text(c, "视频简历", 13, false, p::grey8(120), {0, 138, 320, 22});
}

void videoPlaceholder(Ctx& c) {
    fillRectGradient(c.cr(), c.bounds(), {0, 0}, p::borderGrey, {0, c.size.height}, p::lightGrey);
    // Moved 6 points above the middle: on the 90 by 66 canvas the centre is (45, 27). The triangle
    // below runs from -3.5 to 6.5 across, which puts its centre of mass almost on this point.
    Point centre{c.size.width / 2, c.size.height / 2 - 6};
    circle(c.cr(), centre, 13);
    fill(c.cr(), p::white);
    polyline(c.cr(), {centre.offset(-3.5, -6), centre.offset(6.5, 0), centre.offset(-3.5, 6)}, true);
    fill(c.cr(), p::midGrey);
}

void carouselPlaceholder(Ctx& c) {
    fillCanvas(c, p::panelGrey);
    // The briefcase is painted into a group that is then laid down at 0.3, so its body and details
    // fade as one picture instead of showing through each other. beginGroup and endGroup must stay
    // paired, and the text stays outside to keep its full colour.
    c.painter.beginGroup();
    glyphAt(c, glyph::briefcase, 40, Ink{p::red, 3}.solid(), {160, 52});
    c.painter.endGroup(0.3);
    text(c, "Kelvaro招聘", 15, false, p::lightGrey, {0, 80, 320, 24});
}

void companyPlaceholder(Ctx& c) {
    fillCanvas(c, kPage);
    // Passing the page colour as the detail makes the details of the solid building look cut out.
    // The same colour has just filled the canvas, so the two must change together.
    glyphAt(c, glyph::building, 30, Ink{p::lightGrey, 2}.solid(kPage), {c.size.width / 2, 27});
}

void logoPlaceholder(Ctx& c) {
    fillCanvas(c, p::white);
    // The half-point inset puts the 1-point line exactly between the canvas edge and one point
    // inside it. On the edge itself, half of the line would be cut off.
    cairo_rectangle(c.cr(), 0.5, 0.5, 94, 94);
    stroke(c.cr(), p::ringGrey, 1);
    glyphAt(c, glyph::building, 40, Ink{p::lightGrey, 2}.solid(), {47.5, 40});
    text(c, "上传LOGO", 11, false, p::midGrey, {0, 66, 95, 18});
}

void subsitePill(Ctx& c) {
    roundedRect(c.cr(), {0.5, 0.5, 89, 29}, 14.5);
    setColour(c.cr(), p::white.withAlpha(0.15));
    // The path is kept so that the outline can follow the same pill. Both paints are translucent
    // white, so the bar's colour shows through the button.
    cairo_fill_preserve(c.cr());
    stroke(c.cr(), p::white.withAlpha(0.7), 1);
    glyph::triangle(c.cr(), box({79, 15}, 8, 5), Dir::Down, p::white);
}

void focusFrame(Ctx& c) {
    cairo_t* cr = c.cr();
    const double a = 18, lo = 1, hi = 89;
    // Four corner brackets with 18-point arms and four 6-point ticks at the middle of the sides
    // are collected into one path and stroked once. With lo at 1 and hi at 89, the 2-point line
    // just reaches the edges of the 90-point canvas without being cut.
    polyline(cr, {{lo, lo + a}, {lo, lo}, {lo + a, lo}});
    polyline(cr, {{hi - a, lo}, {hi, lo}, {hi, lo + a}});
    polyline(cr, {{hi, hi - a}, {hi, hi}, {hi - a, hi}});
    polyline(cr, {{lo + a, hi}, {lo, hi}, {lo, hi - a}});
    polyline(cr, {{45, lo}, {45, lo + 6}});
    polyline(cr, {{45, hi}, {45, hi - 6}});
    polyline(cr, {{lo, 45}, {lo + 6, 45}});
    polyline(cr, {{hi, 45}, {hi - 6, 45}});
    stroke(cr, p::white, 2);
}

void pullArrow(Ctx& c) {
    const Color ink = p::grey8(150);
    polyline(c.cr(), {{9, 1}, {9, 34}});
    // The tip of the head lies a point below the end of the shaft at 34, so the shaft does not
    // stick out past it.
    polyline(c.cr(), {{4, 28}, {9, 35}, {14, 28}});
    stroke(c.cr(), ink, 2);
}

void versionMark(Ctx& c) {
    circle(c.cr(), c.centre(), 11);
    fill(c.cr(), p::red);
    // The shaft ends at (15, 9.5), the same point as the tip of the head, which joins the two
    // lines into one upward arrow. The coordinates fit a 30-point canvas.
    polyline(c.cr(), {{15, 21}, {15, 9.5}});
    polyline(c.cr(), {{10.5, 14}, {15, 9.5}, {19.5, 14}});
    stroke(c.cr(), p::white, 2);
}

void appLogo(Ctx& c) {
    roundedRect(c.cr(), c.bounds(), 13);
    // The gradient ends at y 60, the height of the table's canvas; a taller one would need this
    // number changed too. The rounded corners stay transparent.
    fillGradient(c.cr(), {0, 0}, p::redOrange, {0, 60}, p::red);
    glyphIn(c, glyph::briefcase, 36, Ink{p::white, 3}.solid(p::red));
}

void personPlaceholder(Ctx& c) {
    fillCanvas(c, p::ringGrey);
    // The box is centred on x 41.5 and ends at y 83, the bottom of the 83-point canvas, so the
    // shoulders are cut off by the edge and do not float.
    glyph::headAndShoulders(c.cr(), {13.5, 19, 56, 64}, Ink{p::white, 1}.solid());
}

void shootButton(Ctx& c) {
    circle(c.cr(), c.centre(), 28);
    fill(c.cr(), p::red);
    // The white ring covers 31 to 36 points from the centre, leaving 3 points of the camera
    // picture visible between it and the red disc.
    circle(c.cr(), c.centre(), 33.5);
    stroke(c.cr(), p::white, 5);
}

// The record button while a take is being written: the same ring around a red stop square.
void stopButton(Ctx& c) {
    const Point m = c.centre();
    // The square has the 28-point side of half the shoot button's disc and sits well inside the
    // ring. The ring's numbers must match those in shootButton, or it would jump when recording
    // starts.
    roundedRect(c.cr(), {m.x - 14, m.y - 14, 28, 28}, 5);
    fill(c.cr(), p::red);
    circle(c.cr(), m, 33.5);
    stroke(c.cr(), p::white, 5);
}

}  // namespace

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid and later calls cost nothing. Since C++11 that first build is also safe with several
// threads. Functions that need just a Ctx are named directly; those with a state or glyph are
// wrapped in a lambda without captures.
const std::vector<Picture>& catalogue() {
    static const std::vector<Picture> pictures = {
        // ---- tab bar
        {"icon_tabBar1Normal.png", {25, 25}, kWhite, [](Ctx& c) { tabIcon(c, glyph::house, false); }},
        {"icon_tabBar1Selected.png", {25, 25}, kWhite, [](Ctx& c) { tabIcon(c, glyph::house, true); }},
        {"icon_tabBar2Normal.png", {25, 25}, kWhite, [](Ctx& c) { tabIcon(c, glyph::briefcase, false); }},
        {"icon_tabBar2Selected.png", {25, 25}, kWhite, [](Ctx& c) { tabIcon(c, glyph::briefcase, true); }},
        {"icon_tabBar3Normal.png", {25, 25}, kWhite, [](Ctx& c) { tabIcon(c, glyph::cup, false); }},
        {"icon_tabBar3Selected.png", {25, 25}, kWhite, [](Ctx& c) { tabIcon(c, glyph::cup, true); }},
        {"icon_tabBar4Normal.png", {25, 25}, kWhite, [](Ctx& c) { tabIcon(c, glyph::person, false); }},
        {"icon_tabBar4Selected.png", {25, 25}, kWhite, [](Ctx& c) { tabIcon(c, glyph::person, true); }},

        // ---- navigation bar and bar buttons
        {"color.jpg", {16, 16}, kBar, [](Ctx& c) { fillCanvas(c, p::red); }},
        {"returnBut.png", {40, 40}, kBar,
         [](Ctx& c) { centredChevron(c, Dir::Left, 10, 18, p::white, 2.5); }},
        // Transparent on purpose: it only sizes an invisible tap area on root screens.
        {"返回按钮.png", {12, 22}, kBar, [](Ctx&) {}},
        {"OKBut.png", {40, 40}, kBar,
         [](Ctx& c) { glyph::tick(c.cr(), box(c.centre(), 20, 15), p::white, 2.5); }},
        {"cancelBtn.png", {40, 40}, kBar,
         [](Ctx& c) { glyph::cross(c.cr(), square(c.centre(), 16), p::white, 2.5); }},
        // The same arrow as the stack's own back button: screens that set their own look alike.
        {"btn_back.png", {40, 40}, kBar,
         [](Ctx& c) { centredChevron(c, Dir::Left, 10, 18, p::white, 2.5); }},
        {"side_menu.png", {20, 20}, kBar,
         [](Ctx& c) {
             // The three lines are collected first and painted by one stroke, which leaves equal
             // gaps of 5 points between their centres and the canvas edges.
             for (double y : {5.0, 10.0, 15.0}) polyline(c.cr(), {{3, y}, {17, y}});
             stroke(c.cr(), p::white, 2);
         }},
        {"screen.png", {20, 20}, kBar, [](Ctx& c) { glyphIn(c, glyph::funnel, 16, {p::white, 1.5}); }},

        // ---- guide pages and the theme picture
        {"yindaoye1.png", {320, 568}, kWhite, [](Ctx& c) { guidePage(c, 1); }},
        {"yindaoye2.png", {320, 568}, kWhite, [](Ctx& c) { guidePage(c, 2); }},
        {"yindaoye3.png", {320, 568}, kWhite, [](Ctx& c) { guidePage(c, 3); }},
        {"罗亚罗浮宫.png", {320, 240}, kWhite, landscape},

        // ---- home
        {"subsite.png", {90, 30}, kBar, subsitePill},
        {"default1.png", {320, 135}, kWhite, carouselPlaceholder},
        {"default2@2x.png", {90, 66}, kWhite, videoPlaceholder},
        {"default3.png", {95, 66}, kWhite, companyPlaceholder},
        {"red_search@2x.png", {20, 20}, kWhite,
         [](Ctx& c) { glyphIn(c, glyph::magnifier, 20, {p::red, 2.5}); }},
        {"TextLogo.png", {160, 44}, kPage, textLogo},

        // ---- lists and cells
        {"nodata.png", {138, 93}, kPage, emptyBox},
        {"noMessage.png", {137, 157}, kPage, noMessage},
        {"go.png", {20, 24}, kWhite, [](Ctx& c) { centredChevron(c, Dir::Right, 7, 12, p::lightGrey, 1.5); }},
        {"check.png", {30, 30}, kWhite,
         [](Ctx& c) { glyph::tick(c.cr(), box(c.centre(), 18, 13), p::red, 2.5); }},
        {"down.png", {25, 25}, kWhite, [](Ctx& c) { centredChevron(c, Dir::Down, 12, 7, p::grey, 2); }},
        {"up.png", {25, 25}, kWhite, [](Ctx& c) { centredChevron(c, Dir::Up, 12, 7, p::grey, 2); }},
        {"closes.png", {20, 20}, Color::rgb(255, 236, 224), [](Ctx& c) { clearMark(c, p::orange); }},
        {"pack_up.png", {16, 16}, kWhite,
         [](Ctx& c) { centredChevron(c, Dir::Up, 10, 6, p::darkGrey, 1.5); }},
        {"unfold.png", {16, 16}, kWhite,
         [](Ctx& c) { centredChevron(c, Dir::Down, 10, 6, p::darkGrey, 1.5); }},
        {"bottom.png", {8, 8}, kWhite,
         [](Ctx& c) { glyph::triangle(c.cr(), {0, 1.5, 8, 5}, Dir::Down, p::grey); }},
        {"top.png", {8, 8}, kWhite,
         [](Ctx& c) { glyph::triangle(c.cr(), {0, 1.5, 8, 5}, Dir::Up, p::redOrange); }},
        {"favorites_Yes.png", {20, 20}, kWhite,
         [](Ctx& c) { glyphIn(c, glyph::star, 18, Ink{p::red, 1.5}.solid()); }},
        {"drop_down.png", {10, 6}, kWhite,
         [](Ctx& c) { glyph::triangle(c.cr(), {0.5, 0.5, 9, 5}, Dir::Down, p::redOrange); }},
        {"popwindow.png", {65, 65}, kWhite, popWindow},
        {"img_flag.png", {15, 15}, kWhite, [](Ctx& c) { glyphIn(c, glyph::flag, 14, {p::red, 1.5}); }},
        {"searchBut.jpg", {24, 24}, kWhite,
         [](Ctx& c) {
             // The opaque base is needed for the JPEG file; the PNG icons next to it go without
             // one.
             fillCanvas(c, p::white);
             glyphIn(c, glyph::magnifier, 18, {p::midGrey, 2});
         }},
        {"delet.png", {14, 14}, kWhite, [](Ctx& c) { glyphIn(c, glyph::trash, 13, {p::grey, 1.2}); }},
        {"tixin.png", {15, 15}, kWhite, tipMark},

        // ---- forms and pickers
        {"asterisk.png", {10, 10}, kWhite, asterisk},
        {"cancel.png", {20, 20}, kWhite, [](Ctx& c) { clearMark(c, p::borderGrey); }},
        {"username.jpg", {20, 20}, kWhite,
         [](Ctx& c) {
             fillCanvas(c, p::white);
             glyphIn(c, glyph::person, 15, {p::midGrey, 1.5});
         }},
        {"password.jpg", {20, 20}, kWhite,
         [](Ctx& c) {
             fillCanvas(c, p::white);
             glyphIn(c, glyph::padlock, 16, {p::midGrey, 1.5});
         }},
        {"email.png", {20, 20}, kWhite, [](Ctx& c) { glyphIn(c, glyph::envelope, 16, {p::midGrey, 1.5}); }},
        {"phone.png", {20, 20}, kWhite, [](Ctx& c) { glyphIn(c, glyph::mobile, 16, {p::midGrey, 1.5}); }},
        {"pwd.png", {20, 20}, kWhite, [](Ctx& c) { glyphIn(c, glyph::padlock, 16, {p::midGrey, 1.5}); }},
        {"utype.png", {20, 20}, kWhite, [](Ctx& c) { glyphIn(c, glyph::idBadge, 17, {p::midGrey, 1.5}); }},
        {"menUnselect.png", {16, 16}, kWhite, [](Ctx& c) { radio(c, false); }},
        {"menSelected.png", {16, 16}, kWhite, [](Ctx& c) { radio(c, true); }},
        {"womenUnselect.png", {16, 16}, kWhite, [](Ctx& c) { radio(c, false); }},
        {"womenSelected.png", {16, 16}, kWhite, [](Ctx& c) { radio(c, true); }},
        {"butColor.png", {8, 35}, kWhite,
         [](Ctx& c) { fillRectGradient(c.cr(), c.bounds(), {0, 0}, p::redOrange, {0, 35}, p::red); }},
        {"white_dui.png", {20, 20}, kWhite, [](Ctx& c) { choiceMark(c, true); }},
        {"white_dui1.png", {20, 20}, kWhite, [](Ctx& c) { choiceMark(c, false); }},
        {"mainImg.png", {320, 320}, kBar, registrationArt},
        {"gerenzhuce.jpg", {130, 44}, kBar, [](Ctx& c) { registerButton(c, false); }},
        {"gerenzhuceSelected.jpg", {130, 44}, kBar, [](Ctx& c) { registerButton(c, true); }},
        {"QQLogin.png", {115, 115}, kWhite,
         [](Ctx& c) { loginTile(c, p::grey8(80), "QQ", "QQ登录"); }},
        {"SinaLogin.png", {115, 115}, kWhite, [](Ctx& c) { loginTile(c, p::red, "微博", "微博登录"); }},

        // ---- member centre and settings
        {"background.png", {320, 160}, kWhite, memberHeader},
        {"center_person.png", {83, 83}, kWhite, personPlaceholder},
        {"push_setting1.png", {100, 30}, kWhite, [](Ctx& c) { pushSwitch(c, true); }},
        {"push_setting2.png", {100, 30}, kWhite, [](Ctx& c) { pushSwitch(c, false); }},
        {"version.png", {30, 30}, kWhite, versionMark},
        {"app_name.png", {60, 60}, kPage, appLogo},

        // ---- job and company pages
        {"attestation.png", {10, 10}, kWhite,
         [](Ctx& c) {
             // The disc touches the edges of the 10-point canvas, so the mark uses all of its
             // small area.
             circle(c.cr(), c.centre(), 5);
             fill(c.cr(), p::red);
             glyph::tick(c.cr(), box(c.centre(), 5, 3.6), p::white, 1.2);
         }},
        {"watch.png", {18, 18}, kWhite, [](Ctx& c) { glyphIn(c, glyph::clock, 15, {p::midGrey, 1.5}); }},
        {"eye.png", {25, 12}, kWhite,
         [](Ctx& c) { glyph::eye(c.cr(), {1, -3, 23, 18}, {p::midGrey, 1.5}); }},
        {"haveResume.png", {14, 14}, kWhite,
         [](Ctx& c) { glyphIn(c, glyph::documentWithPerson, 13, {p::midGrey, 1.2}); }},
        {"phoneUnselected.png", {22, 22}, kWhite,
         [](Ctx& c) { glyphIn(c, glyph::handset, 17, {p::grey8(140), 1.5}); }},
        {"collect_star.png", {22, 22}, kWhite, [](Ctx& c) { collectStar(c, false); }},
        {"clollect_stars.png", {22, 22}, kWhite, [](Ctx& c) { collectStar(c, true); }},
        {"man_phone.png", {15, 18}, kWhite,
         [](Ctx& c) {
             // The handset stood upright: earpiece at the top, mouthpiece at the bottom.
             cairo_translate(c.cr(), 7.5, 9);
             // The order matters: the origin is first moved to the middle of the 15 by 18 canvas,
             // so this 45-degree clockwise turn goes around that point. Turning first would shift
             // the handset along slanted axes. The glyph's box is centred on (0, 0) for the same
             // reason.
             cairo_rotate(c.cr(), M_PI / 4);
             glyph::handset(c.cr(), square({0, 0}, 19), Ink{p::red, 0.5}.solid());
         }},
        {"star.png", {15, 15}, kWhite,
         [](Ctx& c) { glyphIn(c, glyph::star, 13, Ink{p::orange, 1}.solid()); }},

        // ---- maps and location
        {"ditu.png", {13, 13}, kWhite, [](Ctx& c) { glyphIn(c, glyph::pin, 13, Ink{p::red, 0.5}.solid()); }},
        {"location.png", {20, 20}, kWhite,
         [](Ctx& c) { glyphIn(c, glyph::navArrow, 17, Ink{p::red, 1.5}.solid()); }},
        {"dingwei.png", {20, 20}, kWhite, [](Ctx& c) { glyphIn(c, glyph::crosshair, 20, {p::red, 1.5}); }},

        // ---- resume
        {"picture.jpg", {70, 85}, kWhite, [](Ctx& c) { placeholderPhoto(c, true); }},
        {"chuangjianjianli.jpg", {142, 172}, kPage, createResume},
        {"edit_resume.png", {62, 62}, kPage, [](Ctx& c) { cardAction(c, pencilOverDocument, false); }},
        {"edit_resume2.png", {62, 62}, kPage, [](Ctx& c) { cardAction(c, pencilOverDocument, true); }},
        {"preview_resume.png", {62, 62}, kPage, [](Ctx& c) { cardAction(c, eyeOverDocument, false); }},
        {"refresh_resume.png", {62, 62}, kPage, [](Ctx& c) { cardAction(c, glyph::refresh, false); }},
        {"refresh_resume2.png", {62, 62}, kPage, [](Ctx& c) { cardAction(c, glyph::refresh, true); }},
        {"set_privacy.png", {62, 62}, kPage, [](Ctx& c) { cardAction(c, glyph::padlock, false); }},
        {"set_privacy2.png", {62, 62}, kPage, [](Ctx& c) { cardAction(c, glyph::padlock, true); }},
        {"shield_firm.png", {62, 62}, kPage, [](Ctx& c) { cardAction(c, buildingCrossed, false); }},
        {"shield_firm2.png", {62, 62}, kPage, [](Ctx& c) { cardAction(c, buildingCrossed, true); }},
        // The normal look despite the "2": it serves both states.
        {"delete_resume2.png", {62, 62}, kPage, [](Ctx& c) { cardAction(c, glyph::trash, false); }},
        {"apply_resume_img.png", {40, 40}, kWhite, [](Ctx& c) { counterButton(c, glyph::paperPlane, false); }},
        {"apply_resume_img2.png", {40, 40}, kWhite, [](Ctx& c) { counterButton(c, glyph::paperPlane, true); }},
        {"who_attent_my.png", {40, 40}, kWhite, [](Ctx& c) { counterButton(c, personWithHeart, false); }},
        {"who_attent_my2.png", {40, 40}, kWhite, [](Ctx& c) { counterButton(c, personWithHeart, true); }},
        {"interview.png", {40, 40}, kWhite, [](Ctx& c) { counterButton(c, glyph::calendarTick, false); }},
        {"interview2.png", {40, 40}, kWhite, [](Ctx& c) { counterButton(c, glyph::calendarTick, true); }},
        {"edit.jpg", {20, 20}, kWhite,
         [](Ctx& c) {
             fillCanvas(c, p::white);
             glyphIn(c, glyph::pencil, 16, {p::red, 1.5});
         }},
        {"photos.png", {50, 58}, kWhite, [](Ctx& c) { placeholderPhoto(c, false); }},

        // ---- video resume and recording
        {"image_background.png", {320, 227}, kWhite, videoPoster},
        {"btn_play.png", {50, 50}, kPlayer, [](Ctx& c) { videoButton(c, false); }},
        {"btn_pause.png", {50, 50}, kPlayer, [](Ctx& c) { videoButton(c, true); }},
        {"video_longvideo_btn_shoot.png", {80, 80}, kCamera, shootButton},
        {"video_longvideo_btn_stop.png", {80, 80}, kCamera, stopButton},
        {"touch_focus_not.png", {90, 90}, kCamera, focusFrame},
        {"record_close_normal.png", {50, 50}, kCamera, [](Ctx& c) { recordClose(c, Look::Normal); }},
        {"record_close_highlighted.png", {50, 50}, kCamera, [](Ctx& c) { recordClose(c, Look::Highlighted); }},
        {"record_close_disable.png", {50, 50}, kCamera, [](Ctx& c) { recordClose(c, Look::Disabled); }},
        {"record_lensflip_normal.png", {35, 35}, kCamera, [](Ctx& c) { recordLensFlip(c, Look::Normal); }},
        {"record_lensflip_highlighted.png", {35, 35}, kCamera,
         [](Ctx& c) { recordLensFlip(c, Look::Highlighted); }},
        {"record_lensflip_disable.png", {35, 35}, kCamera, [](Ctx& c) { recordLensFlip(c, Look::Disabled); }},
        {"record_flashlight_normal.png", {35, 35}, kCamera, [](Ctx& c) { recordFlashlight(c, Look::Normal); }},
        {"record_flashlight_highlighted.png", {35, 35}, kCamera,
         [](Ctx& c) { recordFlashlight(c, Look::Highlighted); }},
        {"record_flashlight_disable.png", {35, 35}, kCamera,
         [](Ctx& c) { recordFlashlight(c, Look::Disabled); }},
        {"record_progressbar_front.png", {16, 22}, kCamera,
         [](Ctx& c) {
             // The bar is 4 points wide in the middle of a 16-point canvas, so 6 transparent
             // points remain on either side. A radius of 2 rounds its ends fully.
             roundedRect(c.cr(), {6, 0, 4, 22}, 2);
             fill(c.cr(), p::white);
         }},

        // ---- company (employer workspace)
        {"logo.png", {95, 95}, kWhite, logoPlaceholder},
        {"zhaopin.png", {50, 50}, kWhite, [](Ctx& c) { menuButton(c, glyph::documentWithPlus); }},
        {"guanli.png", {50, 50}, kWhite, [](Ctx& c) { menuButton(c, listWithGear); }},
        {"sousuo.png", {50, 50}, kWhite, [](Ctx& c) { menuButton(c, magnifierOverCard); }},
        {"backgrounds.png", {320, 50}, kWhite,
         [](Ctx& c) {
             fillCanvas(c, kActionRow);
             // A lighter line one point high along the top edge, drawn over the row's fill; in the
             // other order the fill would hide it.
             cairo_rectangle(c.cr(), 0, 0, 320, 1);
             fill(c.cr(), p::grey8(90));
         }},
        {"examine.png", {18, 13}, kActionRow,
         [](Ctx& c) { glyph::eye(c.cr(), {0.5, -3, 17, 19}, {p::white, 1.5}); }},
        {"refresh_ex.png", {18, 18}, kActionRow, [](Ctx& c) { glyphIn(c, glyph::refresh, 17, {p::white, 1.5}); }},
        {"compile.png", {18, 18}, kActionRow, [](Ctx& c) { glyphIn(c, glyph::pencil, 16, {p::white, 1.5}); }},
        {"company_resume.png", {18, 18}, kActionRow,
         [](Ctx& c) { glyphIn(c, glyph::documentWithPerson, 17, {p::white, 1.5}); }},
        {"deletes_res.png", {18, 18}, kActionRow, [](Ctx& c) { glyphIn(c, glyph::trash, 16, {p::white, 1.5}); }},

        // ---- refresh views
        {"KSRefresh.bundle/arrow.png", {18, 36}, kWhite, pullArrow},

        // ---- shake to find jobs
        {"shake_logo_up.png", {225, 127}, kCamera, [](Ctx& c) { shakeEmblemHalf(c, true); }},
        {"shake_logo_down.png", {225, 127}, kCamera, [](Ctx& c) { shakeEmblemHalf(c, false); }},
    };
    return pictures;
}

}  // namespace resgen
