#pragma once
// Shared internals of the gfx library; not for use outside platform/gfx.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <mutex>

#include "gfx/Geometry.h"
#include "gfx/TextLayout.h"

namespace gfx {

namespace detail {

// Decoded pixels of an Image: an ARGB32 cairo image surface (owned) and its pixels-per-point.
struct ImageData {
    cairo_surface_t* surface = nullptr;
    double scale = 1;
    int width = 0;   // pixels
    int height = 0;  // pixels

    ImageData(cairo_surface_t* s, double sc);
    ~ImageData();
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;
};

// The one font map and context every layout is made in. Pango objects are not thread-safe: every
// use of them (building, measuring, drawing a layout) holds `mutex`.
struct PangoShared {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    std::mutex mutex;
};
PangoShared& pango();

// The description of a font, from a cache that never frees them. Call with the pango mutex held.
const PangoFontDescription* fontDescription(const Font& font);

// Draws a layout on a cairo context whose source is already set. Takes the pango mutex.
void drawLayout(cairo_t* cr, const TextLayout& layout, Point origin);
// As a label: width of the box, height limited by it, placed vertically in it.
void drawLayoutInBox(cairo_t* cr, const TextLayout& layout, const Rect& box, VerticalAlign valign);

// Sets a cairo source that tiles an image of `scale` pixels per point from the user-space origin.
void setPatternSource(cairo_t* cr, cairo_surface_t* image, double scale);

}  // namespace detail
}  // namespace gfx
