#pragma once
#include <cstdint>
#include <memory>

namespace gfx {

class Image;
namespace detail {
struct ImageData;
}

// A colour with straight (not premultiplied) components in 0..1, or a pattern that tiles an image.
class Color {
  public:
    // Transparent black.
    Color() = default;
    // Components in 0..1 (clamped).
    Color(double red, double green, double blue, double alpha = 1.0);

    // From bytes 0..255 and alpha 0..1: Color::rgb(247, 54, 61).
    static Color rgb(int red, int green, int blue);
    static Color rgba(int red, int green, int blue, double alpha);
    // Grey of the given whiteness 0..1.
    static Color gray(double white, double alpha = 1.0);
    // A colour that tiles the image at its own size in points, from the origin of the painter's
    // user space at the time of painting (a view's top-left when a view paints its background).
    // An empty image gives the clear colour.
    static Color pattern(const Image& image);

    static Color clear() { return {}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color darkGray() { return gray(1.0 / 3.0); }
    static Color lightGray() { return gray(2.0 / 3.0); }
    static Color grayColor() { return gray(0.5); }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }
    static Color orange() { return {1, 0.5, 0, 1}; }

    // Components in 0..1.
    double r() const { return r_; }
    double g() const { return g_; }
    double b() const { return b_; }
    double a() const { return a_; }
    // Components rounded to bytes.
    uint8_t r8() const;
    uint8_t g8() const;
    uint8_t b8() const;
    uint8_t a8() const;

    // Same colour (or pattern) with another alpha (a pattern multiplies its image by it).
    Color withAlpha(double alpha) const;
    bool isPattern() const { return pattern_ != nullptr; }
    // The tiled image of a pattern colour; empty otherwise.
    Image patternImage() const;
    // Nothing would be painted: zero alpha.
    bool isClear() const { return a_ <= 0.0; }

    // Equal components (and the same pattern image).
    friend bool operator==(const Color& x, const Color& y);
    // Components within `tolerance` (in 0..1) of each other; patterns must be the same image.
    bool near(const Color& other, double tolerance = 2.0 / 255.0) const;

  private:
    double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    std::shared_ptr<const detail::ImageData> pattern_;
};

}  // namespace gfx
