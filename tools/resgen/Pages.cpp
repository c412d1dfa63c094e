// The large illustrations: guide pages, the theme landscape, the registration art, the member-centre
// header and the shake emblem. Line art in white on the system's red gradients, as the icons are
// drawn, only bigger.
#include <algorithm>
#include <cmath>

#include "Catalogue.h"
#include "Glyphs.h"

namespace resgen {
namespace {

namespace p = palette;

const double kArt = 4;  // stroke of the guide page line art

// Covers the whole canvas, so it has to run before the scene, the words and the page dots. The
// discs are faint enough to overlap, each one lightening the gradient a little further.
void redGradientPage(Ctx& c) {
    cairo_t* cr = c.cr();
    fillRectGradient(cr, c.bounds(), {0, 0}, p::red, {0, c.size.height}, p::redOrange);
    // Soft discs give the flat page some depth.
    circle(cr, {290, 70}, 120);
    fill(cr, p::white.withAlpha(0.07));
    circle(cr, {20, 500}, 110);
    fill(cr, p::white.withAlpha(0.06));
    circle(cr, {160, 215}, 125);
    fill(cr, p::white.withAlpha(0.08));
    struct Dot {
        double x, y, r, a;
    };
    for (const Dot& d : {Dot{40, 110, 3, 0.5}, Dot{280, 300, 4, 0.4}, Dot{60, 300, 2.5, 0.45},
                         Dot{262, 130, 2.5, 0.5}, Dot{95, 70, 2, 0.4}, Dot{230, 330, 2, 0.35}}) {
        circle(cr, {d.x, d.y}, d.r);
        fill(cr, p::white.withAlpha(d.a));
    }
}

// `current` counts from 1 while `i` counts from 0, hence the `i + 1`. The dots sit 18 apart around
// x 160, at 142, 160 and 178. A page outside 1 to 3 leaves all three dim.
void pageDots(Ctx& c, int current) {
    for (int i = 0; i < 3; ++i) {
        circle(c.cr(), {160.0 + (i - 1) * 18, 530}, 4);
        fill(c.cr(), p::white.withAlpha(i + 1 == current ? 1.0 : 0.4));
    }
}

// Painted from back to front: the briefcase, the tint of the glass, then the magnifier, whose
// outline must go on top of the tint.
void searchScene(Ctx& c) {
    cairo_t* cr = c.cr();
    const Ink line{p::white, kArt, false, p::white};
    glyph::briefcase(cr, square({126, 232}, 150), line);
    // The lens of the magnifier: a faint glass over the briefcase.
    const Rect lens = square({199.7, 198.7}, 104);
    // The disc is placed in fractions of the lens box, as on a 24-unit grid, so it follows the box
    // when that is moved or resized. For the 104 box it is centred about 43.3 in from the left and
    // top, with a radius of 33.8. These fractions have to match the ring that the magnifier glyph
    // draws.
    circle(cr, {lens.x() + lens.width() * 10 / 24, lens.y() + lens.height() * 10 / 24},
           lens.width() * 7.8 / 24);
    fill(cr, p::white.withAlpha(0.2));
    glyph::magnifier(cr, lens, {p::white, kArt + 1});
}

void videoResumeScene(Ctx& c) {
    cairo_t* cr = c.cr();
    const Rect card{48, 132, 124, 164};
    roundedRect(cr, card, 12);
    fill(cr, p::white.withAlpha(0.12));
    roundedRect(cr, card, 12);
    stroke(cr, p::white, kArt);
    glyph::headAndShoulders(cr, {80, 150, 60, 64}, {p::white, kArt});
    // Lines of text on the card, gathered into one path and stroked together below. The long ones
    // run from x 68 to 152, which leaves 20 on both sides of a card spanning 48 to 172.
    for (auto [y, w] : {std::pair{238.0, 84.0}, {256.0, 84.0}, {274.0, 56.0}}) {
        polyline(cr, {{68, y}, {68 + w, y}});
    }
    stroke(cr, p::white, kArt);
    glyph::videoCamera(cr, square({236, 214}, 112), {p::white, kArt});
    circle(cr, {203, 214}, 9);
    fill(cr, p::white);
}

void shakeScene(Ctx& c) {
    cairo_t* cr = c.cr();
    const Point mid{160, 214};
    // Angle 0 points right and pi points left, so the pairs of arcs mirror each other around the
    // phone. Each arc spans 0.38 radians (about 22 degrees) either way, and the outer one is
    // fainter, like a wave dying away.
    for (double side : {0.0, M_PI}) {
        for (auto [r, a] : {std::pair{86.0, 1.0}, {108.0, 0.55}}) {
            // cairo_arc joins its start by a straight line to any current point; a new sub-path
            // rules that line out.
            cairo_new_sub_path(cr);
            cairo_arc(cr, mid.x, mid.y, r, side - 0.38, side + 0.38);
            stroke(cr, p::white.withAlpha(a), kArt);
        }
    }
    // From here the origin is the phone's centre and the axes are tilted 12 degrees anticlockwise,
    // so the phone and all its details are laid out upright around (0, 0). The restore at the end
    // matters: guidePage goes on to draw words and dots in page coordinates.
    cairo_save(cr);
    cairo_translate(cr, mid.x, mid.y);
    cairo_rotate(cr, -12 * M_PI / 180);
    const Rect phone{-40, -76, 80, 152};
    roundedRect(cr, phone, 14);
    fill(cr, p::white.withAlpha(0.12));
    roundedRect(cr, phone, 14);
    stroke(cr, p::white, kArt);
    roundedRect(cr, {-30, -56, 60, 104}, 4);
    fill(cr, p::white.withAlpha(0.25));
    polyline(cr, {{-9, -66}, {9, -66}});
    stroke(cr, p::white, 3);
    circle(cr, {0, 62}, 5);
    stroke(cr, p::white, 2.5);
    // A pin on the little screen: jobs nearby.
    glyph::pin(cr, square({0, -8}, 40), Ink{p::white, 1}.solid(p::red));
    cairo_restore(cr);
}

}  // namespace

// Layers a page in order: background, scene, words, then the dots. `page` counts from 1, and the
// last page also gets the button, which ends at y 507.5, above the dots at 530.
void guidePage(Ctx& c, int page) {
    struct Words {
        const char* headline;
        const char* line;
    };
    static const Words words[] = {
        {"海量职位 一键搜索", "本地好工作 随时随地找"},
        {"视频简历 让企业先看见你", "录一段视频 好企业主动来联系"},
        {"摇一摇 附近好工作", "轻轻一摇 身边的招聘企业都在这里"},
    };
    redGradientPage(c);
    switch (page) {
        case 1:
            searchScene(c);
            break;
        case 2:
            videoResumeScene(c);
            break;
        default:
            shakeScene(c);
            break;
    }
    // The clamp keeps the index inside the table whatever the page number; page 2 reads entry 1.
    const Words& w = words[std::clamp(page, 1, 3) - 1];
    text(c, w.headline, 26, true, p::white, {0, 356, 320, 40});
    text(c, w.line, 15, false, p::white.withAlpha(0.85), {0, 402, 320, 24});
    if (page == 3) {
        // The rectangle that ends the guide is an invisible tap area: the button is drawn exactly there.
        const Rect button{40, 470, 240, 37.5};
        roundedRect(c.cr(), button, 19);
        fill(c.cr(), p::white);
        text(c, "立即体验", 17, true, p::red, button);
    }
    pageDots(c, page);
}

// Everything stands on a horizon at y 200, with the sky above and a 40-high strip of ground below.
// The large pyramid has its apex at (160, 72) and its base from x 70 to 250; the grid below
// repeats these numbers, so they must change together.
void landscape(Ctx& c) {
    cairo_t* cr = c.cr();
    fillRectGradient(cr, {0, 0, 320, 200}, {0, 0}, p::grey8(250), {0, 200}, p::grey8(232));
    cairo_rectangle(cr, 0, 200, 320, 40);
    fill(cr, p::grey8(242));
    circle(cr, {258, 58}, 16);
    fill(cr, p::white.withAlpha(0.8));
    // Two small pyramids behind, the large glass one in front: a lit face and a shaded face.
    polyline(cr, {{30, 200}, {62, 168}, {94, 200}}, true);
    polyline(cr, {{226, 200}, {258, 168}, {290, 200}}, true);
    // One fill covers both small pyramids. Their inner corners reach under the large one, which is
    // painted afterwards and hides them.
    fill(cr, p::grey8(188));
    polyline(cr, {{160, 72}, {70, 200}, {160, 200}}, true);
    fill(cr, p::grey8(204));
    polyline(cr, {{160, 72}, {250, 200}, {160, 200}}, true);
    fill(cr, p::grey8(170));
    // The glass grid.
    for (int i = 1; i < 6; ++i) {
        double y = 72 + i * 128.0 / 6;
        // Similar triangles: the half width grows from 0 at the apex to 90 at the base, 128 lower.
        // Row 3 lies at y 136, so its half width is 45 and it runs from x 115 to 205.
        double half = (y - 72) * 90 / 128;
        polyline(cr, {{160 - half, y}, {160 + half, y}});
    }
    for (int i = 1; i < 6; ++i) {
        double x = 70 + i * 180.0 / 6;
        polyline(cr, {{160, 72}, {x, 200}});
    }
    // Rows and rays are stroked as one path, so the translucent white does not build up where they
    // cross.
    stroke(cr, p::white.withAlpha(0.45), 0.8);
    // The ridge between the two faces. The third ray also falls on x 160, so this line has to come
    // after the grid.
    polyline(cr, {{160, 72}, {160, 200}});
    stroke(cr, p::grey8(153), 1);
    polyline(cr, {{0, 200.5}, {320, 200.5}});
    stroke(cr, p::red, 1.5);
}

void registrationArt(Ctx& c) {
    cairo_t* cr = c.cr();
    const Rect card{55, 50, 210, 150};
    roundedRect(cr, card, 14);
    fill(cr, p::white.withAlpha(0.12));
    roundedRect(cr, card, 14);
    stroke(cr, p::white, kArt);
    glyph::headAndShoulders(cr, {80, 80, 70, 80}, Ink{p::white, 1}.solid());
    for (auto [y, w] : {std::pair{100.0, 72.0}, {124.0, 72.0}, {148.0, 50.0}}) {
        polyline(cr, {{172, y}, {172 + w, y}});
    }
    stroke(cr, p::white, kArt);
    polyline(cr, {{80, 176}, {240, 176}});
    stroke(cr, p::white.withAlpha(0.5), 3);
    // The badge covers the card's lower right corner at (265, 200), so it is drawn after the card.
    // The arms of the plus reach 13 either way from the badge's centre.
    circle(cr, {256, 196}, 26);
    fill(cr, p::white);
    polyline(cr, {{256, 183}, {256, 209}});
    polyline(cr, {{243, 196}, {269, 196}});
    stroke(cr, p::red, 4);
    struct Dot {
        double x, y, r;
    };
    for (const Dot& d :
         {Dot{34, 64, 4}, Dot{290, 44, 3}, Dot{26, 190, 3}, Dot{300, 130, 4}, Dot{150, 26, 2.5}}) {
        circle(cr, {d.x, d.y}, d.r);
        fill(cr, p::white.withAlpha(0.6));
    }
    text(c, "注册会员 开启求职之旅", 20, true, p::white, {0, 250, 320, 40});
}

void memberHeader(Ctx& c) {
    cairo_t* cr = c.cr();
    fillRectGradient(cr, c.bounds(), {0, 0}, p::red, {320, 160}, p::redOrange);
    for (double r : {80.0, 140.0, 200.0}) {
        cairo_new_sub_path(cr);
        // With y pointing down, pi to 1.5 pi is the upper left quarter, opening from (320, 160)
        // into the picture. At a width of 16, the ring of radius 80 covers radii 72 to 88.
        cairo_arc(cr, 320, 160, r, M_PI, 1.5 * M_PI);
        stroke(cr, p::white.withAlpha(0.1), 16);
    }
}

// Both halves run the same drawing of the entire emblem and differ only in the shift, so the seam
// at y 127 meets exactly. Any change to the shapes reaches both halves.
void shakeEmblemHalf(Ctx& c, bool upper) {
    cairo_t* cr = c.cr();
    // Moves the seam to the top edge, so what lay at y 127 and below lands at 0 and below. The
    // shift stays on the context after the return.
    if (!upper) cairo_translate(cr, 0, -127);
    const Point mid{112.5, 127};
    circle(cr, mid, 100);
    fill(cr, p::red);
    for (double side : {0.0, M_PI}) {
        for (auto [r, a] : {std::pair{66.0, 1.0}, {82.0, 0.6}}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, mid.x, mid.y, r, side - 0.4, side + 0.4);
            stroke(cr, p::white.withAlpha(a), 3);
        }
    }
    cairo_save(cr);
    cairo_translate(cr, mid.x, mid.y);
    cairo_rotate(cr, 15 * M_PI / 180);
    roundedRect(cr, {-30, -50, 60, 100}, 9);
    stroke(cr, p::white, 3);
    polyline(cr, {{-7, -42}, {7, -42}});
    stroke(cr, p::white, 2.5);
    circle(cr, {0, 41}, 3.5);
    stroke(cr, p::white, 2);
    cairo_restore(cr);
}

}  // namespace resgen
