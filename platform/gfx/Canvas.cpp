/*
 * Owns a cairo image surface and the painter that draws on it, and reads the finished pixels back
 * as colours, an Image or PNG bytes. Sizes are given in points; the scale turns them into whole
 * pixels when the surface is made, and the context is scaled alike so that drawing stays in
 * points. Both reading single pixels and copying to an Image go through data(), which flushes
 * cairo first. A moved-from canvas has no surface and reads as empty.
 */
#include "gfx/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>

#include "gfx/Internal.h"

namespace gfx {
namespace {

constexpr double kMaxPixelsPerSide = 16384;

// Zero, negative, infinite and NaN scales, and those above 16, become 1.
double saneScale(double s) {
    return std::isfinite(s) && s > 0 && s <= 16 ? s : 1.0;
}

// Rounds up so that a partly covered pixel is kept: 10.5 points at scale 1.5 are 15.75, so 16
// pixels. The tiny subtraction stops a rounding error just above a whole number from adding a
// pixel. Sizes that are negative or not finite give 0.
int pixels(double points, double scale) {
    double v = std::isfinite(points) ? std::ceil(points * scale - 1e-9) : 0;
    return static_cast<int>(std::clamp(v, 0.0, kMaxPixelsPerSide));
}

cairo_surface_t* makeSurface(Size size, double scale) {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(size.width, scale),
                                      pixels(size.height, scale));
}

// A new context (one reference, which the caller drops after the Painter took its own).
cairo_t* makeContext(cairo_surface_t* surface, double scale) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    return cr;
}

// `closure` is the string that pngData collects the PNG in; cairo may hand over the data in
// several pieces.
cairo_status_t appendChunk(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Members are initialised in the order the class declares them, which must stay scale_, surface_,
// painter_, as each uses those before it.
Canvas::Canvas(Size size, double scale)
    : size_(size),
      scale_(saneScale(scale)),
      surface_(makeSurface(size, scale_)),
      painter_(makeContext(surface_, scale_)) {
    cairo_destroy(painter_.cairo());  // the painter holds the context now
}

Canvas::~Canvas() {
    // Replaced here because the member itself is destroyed only after this body, when the surface
    // reference has already been dropped.
    painter_ = Painter(nullptr);
    if (surface_) cairo_surface_destroy(surface_);
}

Canvas::Canvas(Canvas&& other) noexcept
    : size_(other.size_),
      scale_(other.scale_),
      surface_(std::exchange(other.surface_, nullptr)),
      painter_(std::move(other.painter_)) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    // Without this test, a self-move would release the surface and then keep the pointer to it.
    if (this != &other) {
        painter_ = std::move(other.painter_);
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
        size_ = other.size_;
        scale_ = other.scale_;
    }
    return *this;
}

int Canvas::pixelWidth() const {
    return surface_ ? cairo_image_surface_get_width(surface_) : 0;
}
int Canvas::pixelHeight() const {
    return surface_ ? cairo_image_surface_get_height(surface_) : 0;
}

const uint8_t* Canvas::data() const {
    if (!surface_) return nullptr;
    // Completes any pending drawing, so that the memory holds what was painted.
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

int Canvas::stride() const {
    return surface_ ? cairo_image_surface_get_stride(surface_) : 0;
}

Color Canvas::pixel(Point p) const {
    double x = std::floor(p.x * scale_), y = std::floor(p.y * scale_);
    // Written as a negated range test so that NaN coordinates fail it too, before the casts to
    // int. At scale 2, x = 1.5 is pixel 3.
    if (!(x >= 0 && y >= 0 && x < pixelWidth() && y < pixelHeight())) return {};
    return pixelAt(static_cast<int>(x), static_cast<int>(y));
}

Color Canvas::pixelAt(int px, int py) const {
    if (px < 0 || py < 0 || px >= pixelWidth() || py >= pixelHeight()) return {};
    const uint8_t* row = data() + static_cast<size_t>(py) * stride();
    uint32_t word;
    std::memcpy(&word, row + static_cast<size_t>(px) * 4, 4);
    double a = (word >> 24) & 0xFF;
    if (a == 0) return {};
    // Undoes the premultiplication; both values run to 255, so that factor cancels out. The word
    // 0x80400000 gives red 64 / 128 = 0.5 and alpha 128 / 255. Alpha 0 has returned above, which
    // avoids dividing by zero.
    auto un = [&](int shift) { return ((word >> shift) & 0xFF) / a; };
    return {un(16), un(8), un(0), a / 255.0};
}

Image Canvas::image() const {
    if (!surface_) return {};
    return Image::fromPixels(pixelWidth(), pixelHeight(), stride(), data(), scale_);
}

std::string Canvas::pngData() const {
    std::string out;
    if (!surface_ || pixelWidth() == 0 || pixelHeight() == 0) return out;
    cairo_surface_flush(surface_);
    // Drops partial output on failure, so an empty string is the sign of failure that writePng
    // relies on.
    if (cairo_surface_write_to_png_stream(surface_, appendChunk, &out) != CAIRO_STATUS_SUCCESS) out.clear();
    return out;
}

bool Canvas::writePng(const std::filesystem::path& file) const {
    std::string bytes = pngData();
    if (bytes.empty()) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close(), so an error in opening, writing or the final flush gives false.
    return static_cast<bool>(out);
}

}  // namespace gfx
