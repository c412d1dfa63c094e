#pragma once
// Shared internals of the gfx library; not for use outside platform/gfx.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <mutex>
#include <string>

#include "gfx/Geometry.h"
#include "gfx/TextLayout.h"

namespace gfx {

namespace detail {

// The pixels of an Image and its pixels-per-point. Pixels are an ARGB32 cairo image surface (owned),
// either given when made or decoded from `encoded` the first time they are asked for (resource
// pictures: their size comes from the file's header, so a picture that is never drawn is never
// decoded). Encoded bytes that do not decode after all give clear pixels of the header's size.
struct ImageData {
    double scale = 1;
    int width = 0;          // pixels
    int height = 0;         // pixels
    bool resource = false;  // a picture of the resource folder (Image::named)

    ImageData(cairo_surface_t* s, double sc);
    ImageData(std::string encoded, int pixelWidth, int pixelHeight, double sc);
    ~ImageData();
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    // Never null; safe to call from any thread.
    cairo_surface_t* surface() const;

  private:
    mutable std::once_flag decoded_;
    mutable cairo_surface_t* surface_ = nullptr;
    mutable std::string encoded_;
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
