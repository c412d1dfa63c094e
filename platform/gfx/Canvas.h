#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "gfx/Painter.h"

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

// An offscreen ARGB picture of W x H points at a scale (pixels per point), with a painter whose user
// space is in points. Starts transparent. Move-only.
class Canvas {
  public:
    Canvas(Size size, double scale = 1);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;

    // The one painter over the canvas (scale already applied).
    Painter& painter() { return painter_; }

    // The colour of the pixel under a point (straight alpha); clear outside the canvas.
    Color pixel(Point p) const;
    Color pixelAt(int px, int py) const;

    // Pixels in cairo's ARGB32 layout (native-endian words, premultiplied), rows `stride` bytes apart.
    // Valid until the next drawing.
    const uint8_t* data() const;
    int stride() const;

    // A copy of the current pixels as an Image at the canvas scale.
    Image image() const;
    std::string pngData() const;
    bool writePng(const std::filesystem::path& file) const;

    cairo_surface_t* cairoSurface() const { return surface_; }

  private:
    Size size_;
    double scale_ = 1;
    cairo_surface_t* surface_ = nullptr;
    Painter painter_;
};

}  // namespace gfx
