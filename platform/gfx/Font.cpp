/*
 * Sets up one process-wide Pango context and measures fonts with it. Descriptions name a single
 * family, so boldness and size alone select a face, and both caches are keyed by that pair. A
 * metrics call takes the shared mutex, looks the pair up and, on a miss, lays out one sample
 * character. The description cache has no lock of its own and relies on its callers here holding
 * that mutex.
 */
#include "gfx/Font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <utility>

#include "gfx/Internal.h"

namespace gfx {
namespace detail {

// The static initialiser runs once even when several threads make the first call together, and the
// later ones wait for it.
PangoShared& pango() {
    static PangoShared* shared = [] {
        auto* s = new PangoShared;  // lives for the whole run
        s->fontMap = pango_cairo_font_map_new();
        s->context = pango_font_map_create_context(s->fontMap);
        // Outlines as designed, positions unrounded: a layout measures the same at every scale.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(s->context, options);
        // Pango has copied the options by now, so this reference can go.
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(s->context, FALSE);
        pango_context_set_language(s->context, pango_language_from_string("zh-cn"));
        return s;
    }();
    return *shared;
}

// The cache owns the returned description, so callers must not free it. Call this with the mutex
// of pango() held.
const PangoFontDescription* fontDescription(const Font& font) {
    static std::map<std::pair<bool, double>, PangoFontDescription*> cache;
    auto key = std::make_pair(font.bold(), font.pointSize());
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, Font::family().c_str());
    pango_font_description_set_weight(desc, font.bold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, PANGO_STYLE_NORMAL);
    // Absolute size: one unit of user space is one point whatever the resolution.
    double size = std::isfinite(font.pointSize()) ? std::clamp(font.pointSize(), 0.0, 10000.0) : 0.0;
    // Pango counts 1024 units to the point, so 17 pt is stored as 17408. The size is clamped but
    // the cache key is not: 10000 and 20000 get separate entries of equal size.
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    cache.emplace(key, desc);
    return desc;
}

}  // namespace detail

namespace {

struct Metrics {
    double ascent, descent, line;
};

Metrics metricsOf(const Font& font) {
    auto& p = detail::pango();
    std::lock_guard lock(p.mutex);
    static std::map<std::pair<bool, double>, Metrics> cache;
    auto key = std::make_pair(font.bold(), font.pointSize());
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    PangoLayout* layout = pango_layout_new(p.context);
    pango_layout_set_font_description(layout, detail::fontDescription(font));
    pango_layout_set_text(layout, "\xe4\xb8\xad", -1);  // one CJK ideograph
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // The baseline is measured down from the top of the layout, so it serves as the ascent, and
    // the descent is what remains of the logical height: a baseline of 15 in a height of 20 leaves
    // 5.
    double baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    g_object_unref(layout);
    Metrics m{baseline, logical.height / double(PANGO_SCALE) - baseline,
              logical.height / double(PANGO_SCALE)};
    cache.emplace(key, m);
    return m;
}

bool containsBold(std::string_view name) {
    std::string lower(name);
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("bold") != std::string::npos;
}

}  // namespace

Font::Font() = default;

Font Font::system(double size) {
    return Font("", size, false);
}
Font Font::boldSystem(double size) {
    return Font("", size, true);
}
// "Arial-BoldMT" selects the bold face. The name itself is kept and takes part in operator==, so
// two fonts that draw alike can still compare unequal.
Font Font::named(std::string_view name, double size) {
    return Font(std::string(name), size, containsBold(name));
}

const std::string& Font::family() {
    static const std::string name = "Noto Sans CJK SC";
    return name;
}

std::string Font::loadedFamily() {
    auto& p = detail::pango();
    std::lock_guard lock(p.mutex);
    // The loaded font comes with a reference that is released below; when nothing loads the result
    // is an empty string.
    PangoFont* font =
        pango_font_map_load_font(p.fontMap, p.context, detail::fontDescription(Font::system(17)));
    if (!font) return {};
    PangoFontDescription* desc = pango_font_describe(font);
    // The family text belongs to desc, so it is copied before desc is freed.
    std::string family =
        pango_font_description_get_family(desc) ? pango_font_description_get_family(desc) : "";
    pango_font_description_free(desc);
    g_object_unref(font);
    return family;
}

Font Font::withSize(double size) const {
    Font f = *this;
    f.size_ = size;
    return f;
}

double Font::ascender() const {
    return metricsOf(*this).ascent;
}
double Font::descender() const {
    return metricsOf(*this).descent;
}
double Font::lineHeight() const {
    return metricsOf(*this).line;
}

}  // namespace gfx

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Fontconfig keeps its patterns behind encoded offsets, which the leak checker cannot follow: every
// font it has matched would be reported as leaked at exit. Those are fontconfig's caches, not leaks
// of ours.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the leak checker's own hook, which it looks up by name
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
#endif
