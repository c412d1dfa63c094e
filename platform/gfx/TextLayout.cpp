/*
 * Sets text with Pango, measures it and paints it through cairo, keeping finished layouts in a
 * least-recently-used cache. Measuring, caret lookup and drawing all take the pango mutex, ask the
 * one cache for an entry and build it on a miss, so equal settings give the same line breaks and
 * cut-off everywhere. Entries come back by reference and stay good only until a later lookup
 * evicts them or the cache is cleared, so a caller must hold the mutex until it has finished with
 * one.
 */
#include "gfx/TextLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <list>
#include <unordered_map>

#include "gfx/Internal.h"
#include "gfx/Painter.h"

namespace gfx {
namespace {

constexpr size_t kCacheCapacity = 512;
// One point is 1024 Pango units, so the largest extent becomes 1.024e9, below the 2.147e9 an int
// can hold.
constexpr double kMaxExtent = 1.0e6;  // points; keeps Pango units inside int

// Infinities and NaN become 0 first, because neither clamp nor lround gives a usable result for
// NaN.
int units(double points) {
    if (!std::isfinite(points)) return 0;
    return static_cast<int>(std::lround(std::clamp(points, -kMaxExtent, kMaxExtent) * PANGO_SCALE));
}

double points(int u) {
    return u / double(PANGO_SCALE);
}

// Rounds a measured extent up to whole points, ignoring the last bits of Pango's fixed point.
double roundUp(double v) {
    // A height of 20.0000001 stays 20 instead of growing to 21, while one real Pango unit more
    // (about 20.001) still rounds up.
    return std::ceil(v - 1e-6);
}

bool truncating(LineBreak b) {
    return b == LineBreak::TruncateHead || b == LineBreak::TruncateTail || b == LineBreak::TruncateMiddle;
}

// Holds one reference on `layout`, but copying an Entry doesn't add another and there is no
// destructor: the cache must release it through freeEntry. A null layout stands for empty text.
struct Entry {
    PangoLayout* layout = nullptr;
    int shownLines = 0;    // lines drawn (from the top)
    bool allShown = true;  // shownLines is every line of the layout
    double rawHeight = 0;  // unrounded height of the shown lines
    TextMetrics metrics;
};

void freeEntry(Entry& e) {
    if (e.layout) g_object_unref(e.layout);
    e.layout = nullptr;
}

// What a layout depends on, as bytes.
template <typename T>
void put(std::string& key, const T& v) {
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Every setting that build() reads must be in the key, or two different texts would share a
// layout. The fixed-size fields come first and the text last, so no separator or length is needed.
// Width and height are parameters because drawing in a box replaces the layout's own limits.
// Colour is left out since it doesn't affect the layout.
std::string keyOf(const TextLayout& t, double width, double height) {
    std::string key;
    key.reserve(t.text.size() + 64);
    put(key, t.font.pointSize());
    put(key, t.font.bold());
    put(key, width);
    put(key, height);
    put(key, t.maxLines);
    put(key, t.lineBreak);
    put(key, t.align);
    put(key, t.firstLineIndent);
    put(key, t.lineSpacing);
    key += t.text;
    return key;
}

// Bottom edge (Pango units) of each line's logical box, top to bottom.
std::vector<int> lineBottoms(PangoLayout* layout) {
    // A Pango layout has at least one line, so the result is never empty and callers may index its
    // first element.
    std::vector<int> bottoms;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        bottoms.push_back(logical.y + logical.height);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return bottoms;
}

// Works in two passes: the text is first laid out without an ellipsis to count lines against the
// limits, then, if it's cut in a truncating mode, laid out again with one. The metrics are taken
// from the final pass.
Entry build(const TextLayout& t, double width, double height) {
    auto& p = detail::pango();
    Entry e;
    if (t.text.empty()) return e;  // nothing to set: zero size, no lines

    PangoLayout* layout = pango_layout_new(p.context);
    e.layout = layout;
    pango_layout_set_font_description(layout, detail::fontDescription(t.font));
    // Lines broken inside a word get no hyphen: text is shown as written.
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout, attrs);
    // The layout holds its own reference on the list, so this one is given up here.
    pango_attr_list_unref(attrs);
    if (g_utf8_validate(t.text.data(), static_cast<gssize>(t.text.size()), nullptr)) {
        pango_layout_set_text(layout, t.text.data(), static_cast<int>(t.text.size()));
    } else {
        // Pango needs valid UTF-8. Repair replaces bad bytes, so the laid-out text can differ in
        // length from t.text; code that uses Pango's offsets therefore reads the text back from
        // the layout.
        gchar* valid = g_utf8_make_valid(t.text.data(), static_cast<gssize>(t.text.size()));
        pango_layout_set_text(layout, valid, -1);
        g_free(valid);
    }
    // A tiny positive width could round to 0 units, so it is held at 1. Without a width Pango's
    // default stays, which doesn't wrap.
    if (width > 0) pango_layout_set_width(layout, std::max(1, units(width)));
    pango_layout_set_wrap(layout,
                          t.lineBreak == LineBreak::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    switch (t.align) {
        case TextAlign::Left:
            pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
            break;
        case TextAlign::Center:
            pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
            break;
        case TextAlign::Right:
            pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
            break;
        case TextAlign::Justified:
            pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
            pango_layout_set_justify(layout, TRUE);
            break;
    }
    if (t.firstLineIndent != 0) pango_layout_set_indent(layout, units(t.firstLineIndent));
    if (t.lineSpacing != 0) pango_layout_set_spacing(layout, units(t.lineSpacing));

    // How many lines the limits let through (at least one).
    std::vector<int> bottoms = lineBottoms(layout);
    int total = static_cast<int>(bottoms.size());
    int limit = t.maxLines > 0 ? t.maxLines : INT_MAX;
    // Counts the lines whose bottom edge lies within the height. With bottoms at 20, 40 and 60
    // points and a height of 50, fit is 2, and a maxLines of 3 is lowered to 2. A height of 10
    // fits none, yet one line is still kept.
    if (height > 0) {
        int h = units(height);
        int fit = 0;
        while (fit < total && bottoms[fit] <= h) ++fit;
        limit = std::min(limit, std::max(fit, 1));
    }
    // Recorded before ellipsizing, since the second pass can bring the line count down to the
    // limit and hide that text was lost.
    bool cut = total > limit;
    // Pango ellipsizes only against a set width, so without one the extra lines are simply left
    // undrawn.
    if (cut && truncating(t.lineBreak) && width > 0) {
        pango_layout_set_ellipsize(layout, t.lineBreak == LineBreak::TruncateHead     ? PANGO_ELLIPSIZE_START
                                           : t.lineBreak == LineBreak::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                      : PANGO_ELLIPSIZE_END);
        // A negative height limits lines per paragraph; across paragraphs, limit the height instead.
        const bool oneParagraph = t.text.find_first_of("\r\n") == std::string::npos;
        // The bottoms are already in Pango units, so the height is passed on without conversion.
        pango_layout_set_height(layout, oneParagraph ? -limit : bottoms[limit - 1]);
        // Ellipsizing changes the lines, and the shown count and height below index into this
        // list.
        bottoms = lineBottoms(layout);
        total = static_cast<int>(bottoms.size());
    }
    // In the modes without an ellipsis total stays above limit, so allShown is false and drawEntry
    // must stop early.
    e.shownLines = std::min(total, limit);
    e.allShown = e.shownLines == total;

    // Width of the widest line shown, its indent included; the ink of the lines shown.
    double widest = 0;
    Rect ink;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    for (int i = 0; i < e.shownLines; ++i) {
        PangoRectangle inked, logical;
        pango_layout_iter_get_line_extents(it, &inked, &logical);
        // Lines without ink, such as blank ones, are kept out of the union.
        if (inked.width > 0 && inked.height > 0)
            ink = ink.unionWith(
                Rect(points(inked.x), points(inked.y), points(inked.width), points(inked.height)));
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        double w = points(logical.width);
        if (logical.width > 0) {
            if (t.firstLineIndent > 0 && line->is_paragraph_start) w += t.firstLineIndent;
            if (t.firstLineIndent < 0 && !line->is_paragraph_start) w -= t.firstLineIndent;
        }
        widest = std::max(widest, w);
        if (!pango_layout_iter_next_line(it)) break;
    }
    pango_layout_iter_free(it);

    // Both total and limit are at least 1, so the index is valid.
    e.rawHeight = points(bottoms[e.shownLines - 1]);
    e.metrics.size = {roundUp(widest), roundUp(e.rawHeight)};
    e.metrics.lines = e.shownLines;
    e.metrics.truncated = cut;
    e.metrics.baseline = points(pango_layout_get_baseline(layout));
    e.metrics.ink = ink;
    e.metrics.rawHeight = e.rawHeight;
    return e;
}

// Least-recently-used layouts by their settings. Used with the pango mutex held.
class LayoutCache {
  public:
    ~LayoutCache() { clear(); }

    // The list runs from most to least recently used, and the map points at its nodes. The
    // returned reference is into a list node.
    const Entry& get(const TextLayout& t, double width, double height) {
        std::string key = keyOf(t, width, height);
        auto found = index_.find(key);
        if (found != index_.end()) {
            // Splicing relinks the node without moving it, so the iterator stored in the map
            // remains valid.
            order_.splice(order_.begin(), order_, found->second);
            return found->second->second;
        }
        if (order_.size() >= kCacheCapacity) {
            auto& last = order_.back();
            // The map entry goes first, because its key is read from the node that is about to be
            // popped.
            index_.erase(last.first);
            freeEntry(last.second);
            order_.pop_back();
        }
        order_.emplace_front(std::move(key), build(t, width, height));
        // The local key has been moved into the list, so the map copies it from there.
        index_.emplace(order_.front().first, order_.begin());
        return order_.front().second;
    }

    // Pango references must be dropped before the list is emptied, as Entry doesn't release them
    // itself. Any reference from get() is dead afterwards.
    void clear() {
        for (auto& [key, entry] : order_) freeEntry(entry);
        order_.clear();
        index_.clear();
    }

  private:
    using Item = std::pair<std::string, Entry>;
    std::list<Item> order_;
    std::unordered_map<std::string, std::list<Item>::iterator> index_;
};

LayoutCache& cache() {
    static LayoutCache* c = new LayoutCache;  // lives for the whole run, like the font map
    return *c;
}

// Sets no colour: glyphs take the context's current source, which the caller must have set. A cut
// layout is drawn line by line, because showing it whole would also paint the lines past the
// limit.
void drawEntry(cairo_t* cr, const Entry& e, Point origin) {
    if (!e.layout) return;
    if (e.allShown) {
        cairo_move_to(cr, origin.x, origin.y);
        pango_cairo_show_layout(cr, e.layout);
        return;
    }
    PangoLayoutIter* it = pango_layout_get_iter(e.layout);
    for (int i = 0; i < e.shownLines; ++i) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        int baseline = pango_layout_iter_get_baseline(it);
        // A single line is placed by its baseline, whereas a whole layout is placed by its
        // top-left corner. logical.x carries alignment and indent.
        cairo_move_to(cr, origin.x + points(logical.x), origin.y + points(baseline));
        pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(it));
        if (!pango_layout_iter_next_line(it)) break;
    }
    pango_layout_iter_free(it);
}

double boxHeightLimit(const TextLayout& t, const Rect& box) {
    return t.height > 0 ? t.height : std::max(box.height(), 0.0);
}

}  // namespace

TextMetrics TextLayout::metrics() const {
    auto& p = detail::pango();
    std::lock_guard lock(p.mutex);
    // The metrics are copied out before the lock is released.
    return cache().get(*this, width, height).metrics;
}

void TextLayout::draw(Painter& painter, Point origin) const {
    painter.drawText(*this, origin);
}

void TextLayout::draw(Painter& painter, const Rect& box, VerticalAlign valign) const {
    painter.drawText(*this, box, valign);
}

std::string TextLayout::shownText() const {
    auto& p = detail::pango();
    std::lock_guard lock(p.mutex);
    const Entry& e = cache().get(*this, width, height);
    if (!e.layout) return {};
    // Run offsets count bytes in Pango's own copy of the text.
    const char* laidOut = pango_layout_get_text(e.layout);
    std::string out;
    PangoLayoutIter* it = pango_layout_get_iter(e.layout);
    for (int i = 0; i < e.shownLines; ++i) {
        if (i > 0) out += '\n';
        const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        // Runs in visual order; the ellipsis is a run of its own standing for the text it replaces.
        for (const GSList* r = line->runs; r; r = r->next) {
            const auto* run = static_cast<const PangoGlyphItem*>(r->data);
            if (run->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)
                out += "…";
            else
                out.append(laidOut + run->item->offset, size_t(run->item->length));
        }
        if (!pango_layout_iter_next_line(it)) break;
    }
    pango_layout_iter_free(it);
    return out;
}

Rect TextLayout::caretRect(size_t byteIndex) const {
    // Empty text has no layout, so the font's line height gives the caret its size.
    if (text.empty()) return {0, 0, 0, font.lineHeight()};
    auto& p = detail::pango();
    std::lock_guard lock(p.mutex);
    const Entry& e = cache().get(*this, width, height);
    if (!e.layout) return {};
    int length = static_cast<int>(std::strlen(pango_layout_get_text(e.layout)));
    PangoRectangle pos;
    // An index past the end is pulled back to it: 9 in "hello" becomes 5, the place after the last
    // character.
    pango_layout_index_to_pos(e.layout,
                              std::min(static_cast<int>(std::min<size_t>(byteIndex, INT_MAX)), length), &pos);
    return {points(pos.x), points(pos.y), 0, points(pos.height)};
}

size_t TextLayout::indexAt(Point pt) const {
    auto& p = detail::pango();
    std::lock_guard lock(p.mutex);
    const Entry& e = cache().get(*this, width, height);
    if (!e.layout) return 0;
    int index = 0, trailing = 0;
    // A point outside the text gives the closest position. `trailing` counts characters, not
    // bytes, so the loop steps over whole UTF-8 sequences: the far half of a leading two-byte "é"
    // gives index 0 and trailing 1, and the result is 2.
    pango_layout_xy_to_index(e.layout, units(pt.x), units(pt.y), &index, &trailing);
    const char* laidOut = pango_layout_get_text(e.layout);
    const char* at = laidOut + index;
    for (int i = 0; i < trailing && *at; ++i) at = g_utf8_next_char(at);
    return static_cast<size_t>(at - laidOut);
}

void TextLayout::clearCache() {
    auto& p = detail::pango();
    std::lock_guard lock(p.mutex);
    cache().clear();
}

namespace detail {

void drawLayout(cairo_t* cr, const TextLayout& t, Point origin) {
    auto& p = pango();
    std::lock_guard lock(p.mutex);
    drawEntry(cr, cache().get(t, t.width, t.height), origin);
}

void drawLayoutInBox(cairo_t* cr, const TextLayout& t, const Rect& box, VerticalAlign valign) {
    auto& p = pango();
    std::lock_guard lock(p.mutex);
    const Entry& e = cache().get(t, std::max(box.width(), 0.0), boxHeightLimit(t, box));
    double y = box.y();
    if (valign == VerticalAlign::Center)
        y += (box.height() - e.rawHeight) / 2;
    else if (valign == VerticalAlign::Bottom)
        y += box.height() - e.rawHeight;
    drawEntry(cr, e, {box.x(), y});
}

}  // namespace detail
}  // namespace gfx
