/*
 * Draws small PNG pictures with cairo and returns them as byte strings. renderFile maps a seed
 * path to one of the picture functions here, or to videoMp4 for a clip. Each picture function
 * checks its arguments, picks colours from one fixed palette and hands a drawing lambda to encode,
 * which owns the canvas. An empty string means an unknown path or id at every level, so renderFile
 * passes it on unchanged. Nothing is cached: a path is drawn afresh on each call.
 */
#include <cairo.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "service/demo/DemoData.h"
#include "service/demo/Internal.h"

namespace service::demo {

namespace {

using gfx::Canvas;
using gfx::Color;
using gfx::Font;
using gfx::Rect;
using gfx::Size;
using gfx::TextAlign;
using gfx::TextLayout;

// Soft, saturated tile colours.
const Color kPalette[] = {
    Color::rgb(52, 120, 246), Color::rgb(255, 122, 69), Color::rgb(38, 166, 154), Color::rgb(236, 64, 122),
    Color::rgb(126, 87, 194), Color::rgb(67, 160, 71),  Color::rgb(251, 140, 0),  Color::rgb(0, 137, 209),
    Color::rgb(229, 57, 53),  Color::rgb(0, 150, 136),  Color::rgb(94, 53, 177),  Color::rgb(121, 134, 203),
};
constexpr int kPaletteSize = sizeof kPalette / sizeof kPalette[0];

// The double modulo keeps the index in range for negative n too: with 12 entries, -1 becomes 11
// and 15 becomes 3.
Color palette(int n) {
    return kPalette[((n % kPaletteSize) + kPaletteSize) % kPaletteSize];
}

// Moves each channel the given share of the way to white, so amounts from 0 to 1 stay in range.
// The result is opaque whatever the alpha of c.
Color lighter(const Color& c, double amount) {
    return {c.r() + (1 - c.r()) * amount, c.g() + (1 - c.g()) * amount, c.b() + (1 - c.b()) * amount, 1};
}

Color darker(const Color& c, double amount) {
    return {c.r() * (1 - amount), c.g() * (1 - amount), c.b() * (1 - amount), 1};
}

void text(gfx::Painter& painter, const std::string& s, const Rect& box, double size, bool bold,
          const Color& color) {
    TextLayout layout;
    layout.text = s;
    layout.font = bold ? Font::boldSystem(size) : Font::system(size);
    layout.color = color;
    layout.align = TextAlign::Center;
    layout.maxLines = 2;
    layout.draw(painter, box, gfx::VerticalAlign::Center);
}

// The source pattern belongs to cairo's saved state, so the restore puts the previous source back
// before the pattern's own reference is dropped.
void verticalGradient(Canvas& canvas, const Color& top, const Color& bottom) {
    cairo_t* cr = canvas.painter().cairo();
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, canvas.size().height);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r(), top.g(), top.b());
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r(), bottom.g(), bottom.b());
    cairo_save(cr);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
}

// Encodes the picture drawn by `draw`. The client's picture cache refuses a download of exactly 1163
// bytes, so a picture of that size gets one more faint dot.
std::string encode(Size size, const std::function<void(Canvas&)>& draw) {
    Canvas canvas(size);
    // The drawing finishes before encode returns, so the callers' lambdas may capture their locals
    // by reference.
    draw(canvas);
    std::string png = canvas.pngData();
    if (png.size() == 1163) {
        canvas.painter().fillRect(Rect(0, 0, 1, 1), Color::gray(0.5, 0.5));
        png = canvas.pngData();
    }
    return png;
}

// Takes one to four decimal digits, so the value stays below 10000 and cannot overflow; other
// input gives -1. Leading zeros are accepted: "07" gives 7.
int number(std::string_view text) {
    if (text.empty() || text.size() > 4) return -1;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::string logoPng(int companyId) {
    std::string name = companyId == 0 ? std::string("企业") : detail::companyShortName(companyId);
    if (name.empty()) return "";
    // The step of 5 shares no factor with the 12 colours, so twelve consecutive ids get twelve
    // different grounds.
    Color ground = companyId == 0 ? Color::rgb(144, 154, 170) : palette(companyId * 5);
    return encode(Size(200, 200), [&](Canvas& c) {
        auto& p = c.painter();
        p.fillRect(Rect(0, 0, 200, 200), ground);
        p.fillEllipse(Rect(110, -50, 160, 160), lighter(ground, 0.18));
        p.fillRect(Rect(0, 160, 200, 40), darker(ground, 0.12));
        // size() counts bytes, and a common Chinese character takes three in UTF-8: two characters
        // (6) are set at 60, three (9) drop to 46.
        text(p, name, Rect(8, 30, 184, 120), name.size() > 6 ? 46 : 60, true, Color::white());
    });
}

std::string photoPng(int n) {
    // This also stops the -1 that number gives for a malformed path.
    if (n < 0 || n > 22) return "";
    Color ground = lighter(palette(n * 7 + 3), 0.55);
    Color figure = darker(palette(n * 7 + 3), 0.1);
    return encode(Size(240, 300), [&](Canvas& c) {
        auto& p = c.painter();
        p.fillRect(Rect(0, 0, 240, 300), ground);
        // Long hair behind the head on every second picture, then shoulders, neck and head.
        if (n % 2 == 1) p.fillRoundedRect(Rect(62, 62, 116, 150), 56, darker(figure, 0.3));
        // Later shapes cover earlier ones, so the order matters. This ellipse reaches down to y =
        // 400 and the canvas edge at 300 cuts it off.
        p.fillEllipse(Rect(30, 200, 180, 200), figure);
        p.fillRect(Rect(102, 160, 36, 50), figure);
        p.fillEllipse(Rect(72, 70, 96, 112), figure);
    });
}

// Slot 0 is a tall picture, slots 1 to 3 are wide banners.
std::string adPng(int subsiteId, int slot) {
    std::string site = detail::siteName(subsiteId);
    if (site.empty() || slot < 0 || slot > 3) return "";
    Color base = palette(subsiteId * 3 + slot);
    std::string headline = "Kelvaro招聘 · " + site + "站";
    if (slot == 0) {
        return encode(Size(640, 960), [&](Canvas& c) {
            verticalGradient(c, lighter(base, 0.15), darker(base, 0.35));
            auto& p = c.painter();
            p.fillEllipse(Rect(-160, -120, 520, 520), lighter(base, 0.25).withAlpha(0.5));
            p.fillEllipse(Rect(380, 620, 420, 420), lighter(base, 0.35).withAlpha(0.4));
            text(p, "Kelvaro招聘", Rect(40, 300, 560, 110), 76, true, Color::white());
            text(p, site + "站", Rect(40, 420, 560, 80), 48, false, Color::white());
            text(p, "名企直招 天天更新", Rect(40, 760, 560, 60), 32, false, lighter(base, 0.8));
        });
    }
    static const char* const slogans[] = {"", "", "名企直招 天天更新", "视频简历 让HR看见你"};
    // Slot 0 has returned by now and slot 1 shows the headline, so the first two slogans are never
    // read.
    std::string slogan = slot == 1 ? headline : slogans[slot];
    return encode(Size(640, 270), [&](Canvas& c) {
        verticalGradient(c, lighter(base, 0.1), darker(base, 0.25));
        auto& p = c.painter();
        for (int i = 0; i < 5; ++i) {
            double r = 40 + i * 22;
            // The centres move right and up as the circles grow: i = 0 has radius 40 at (520,
            // 200), i = 4 has radius 128 at (592, 80).
            p.fillEllipse(Rect(520 - r + i * 18, 200 - r - i * 30, 2 * r, 2 * r),
                          Color::white().withAlpha(0.08));
        }
        p.fillRoundedRect(Rect(40, 188, 150, 40), 20, Color::white());
        text(p, "立即查看", Rect(40, 188, 150, 40), 20, true, base);
        text(p, slogan, Rect(40, 50, 560, 120), 46, true, Color::white());
    });
}

std::string newsPng(int n) {
    std::string category = detail::newsPictureCategory(n);
    if (category.empty()) return "";
    // This reaches odd palette entries only, so the colour repeats after six pictures: 1 and 7
    // both use entry 3.
    Color base = palette(n * 2 + 1);
    return encode(Size(300, 200), [&](Canvas& c) {
        verticalGradient(c, lighter(base, 0.2), base);
        auto& p = c.painter();
        p.fillRect(Rect(0, 150, 300, 50), darker(base, 0.2));
        p.strokeLine({30, 130}, {270, 130}, 2, Color::white().withAlpha(0.6));
        text(p, category, Rect(20, 40, 260, 80), 40, true, Color::white());
        text(p, "Kelvaro招聘", Rect(20, 155, 260, 40), 18, false, Color::white().withAlpha(0.9));
    });
}

std::string renderFile(std::string_view path) {
    auto cut = [&](std::string_view prefix, std::string_view suffix, std::string_view& middle) {
        // The length test keeps prefix and suffix from overlapping, so the length passed to substr
        // cannot wrap below zero.
        if (path.size() < prefix.size() + suffix.size() || !path.starts_with(prefix) ||
            !path.ends_with(suffix))
            return false;
        middle = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
        return true;
    };
    std::string_view m;
    if (path == "seed/logo/default.png") return logoPng(0);
    if (cut("seed/logo/c", ".png", m) && m.size() == 2) {
        int n = number(m);
        // "c00" must fail here, because logoPng takes 0 for the default logo.
        return n >= 1 ? logoPng(n) : "";
    }
    if (cut("seed/photo/p", ".png", m) && m.size() == 2) return photoPng(number(m));
    if (cut("seed/news/n", ".png", m) && m.size() == 2) return newsPng(number(m));
    if (cut("seed/ad/", ".png", m)) {
        size_t bar = m.find('_');
        if (bar == std::string_view::npos) return "";
        int site = number(m.substr(0, bar));
        std::string_view rest = m.substr(bar + 1);
        // "3_welcome" and "3_0" both give slot 0, "3_2" gives slot 2, and "3_12" is refused.
        int slot = rest == "welcome" ? 0 : (rest.size() == 1 ? number(rest) : -1);
        return slot >= 0 ? adPng(site, slot) : "";
    }
    if (path == "seed/video/company1.mp4") return videoMp4(-1);
    if (cut("seed/video/r", ".mp4", m) && m.size() == 2) {
        int n = number(m);
        // A malformed number is -1, which videoMp4 would take for the company clip, so it is
        // filtered out first.
        return n >= 0 && n <= 20 ? videoMp4(n) : "";
    }
    return "";
}

}  // namespace service::demo
