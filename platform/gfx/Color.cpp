/*
 * Keeps a colour as four doubles, clamped to 0..1 on the way in, and turns them into bytes on
 * request. A pattern colour holds a pointer to the image's data, so patterns compare by that
 * pointer and not by their pixels.
 */
#include "gfx/Color.h"

#include <algorithm>
#include <cmath>

#include "gfx/Image.h"

namespace gfx {
namespace {
// NaN is tested first because std::clamp's comparisons are false for it and would let it through.
double clamp01(double v) {
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}
uint8_t toByte(double v) {
    // Rounds to nearest: 0.5 becomes 127.5, which lround takes up to 128.
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0));
}
}  // namespace

Color::Color(double red, double green, double blue, double alpha)
    : r_(clamp01(red)), g_(clamp01(green)), b_(clamp01(blue)), a_(clamp01(alpha)) {}

Color Color::rgb(int red, int green, int blue) {
    return rgba(red, green, blue, 1.0);
}

Color Color::rgba(int red, int green, int blue, double alpha) {
    return {red / 255.0, green / 255.0, blue / 255.0, alpha};
}

Color Color::gray(double white, double alpha) {
    return {white, white, white, alpha};
}

Color Color::pattern(const Image& image) {
    Color c;
    if (image.empty()) return c;
    // Opaque black lies behind the pattern; alpha 1 keeps isClear() false.
    c.r_ = c.g_ = c.b_ = 0;
    c.a_ = 1;
    c.pattern_ = image.data_;
    return c;
}

uint8_t Color::r8() const {
    return toByte(r_);
}
uint8_t Color::g8() const {
    return toByte(g_);
}
uint8_t Color::b8() const {
    return toByte(b_);
}
uint8_t Color::a8() const {
    return toByte(a_);
}

Color Color::withAlpha(double alpha) const {
    Color c = *this;
    c.a_ = clamp01(alpha);
    return c;
}

Image Color::patternImage() const {
    return pattern_ ? Image(pattern_) : Image();
}

bool operator==(const Color& x, const Color& y) {
    return x.r_ == y.r_ && x.g_ == y.g_ && x.b_ == y.b_ && x.a_ == y.a_ && x.pattern_ == y.pattern_;
}

bool Color::near(const Color& o, double tol) const {
    return pattern_ == o.pattern_ && std::fabs(r_ - o.r_) <= tol && std::fabs(g_ - o.g_) <= tol &&
           std::fabs(b_ - o.b_) <= tol && std::fabs(a_ - o.a_) <= tol;
}

}  // namespace gfx
