/*
 * Computes rectangles and affine transforms by value; no operation here changes its operands.
 * Rectangle operations go through the min and max accessors or standardized(), which is how
 * negative sizes are handled, while offset() keeps the sign of the size. Transforms treat points
 * as row vectors, so in a product the left one acts first.
 */
#include "gfx/Geometry.h"

#include <algorithm>
#include <cmath>

namespace gfx {

// With origin 10 and width -4 the rectangle spans 6 to 10, so minX is 6 and maxX is 10.
double Rect::minX() const {
    return std::min(origin.x, origin.x + size.width);
}
double Rect::maxX() const {
    return std::max(origin.x, origin.x + size.width);
}
double Rect::midX() const {
    return origin.x + size.width / 2;
}
double Rect::minY() const {
    return std::min(origin.y, origin.y + size.height);
}
double Rect::maxY() const {
    return std::max(origin.y, origin.y + size.height);
}
double Rect::midY() const {
    return origin.y + size.height / 2;
}

Rect Rect::standardized() const {
    return {minX(), minY(), std::fabs(size.width), std::fabs(size.height)};
}

bool Rect::contains(Point p) const {
    return !isEmpty() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& r) const {
    // An empty rectangle neither holds another nor is held by one.
    if (isEmpty() || r.isEmpty()) return false;
    return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
}

bool Rect::intersects(const Rect& r) const {
    return !intersection(r).isEmpty();
}

Rect Rect::intersection(const Rect& r) const {
    double x0 = std::max(minX(), r.minX());
    double y0 = std::max(minY(), r.minY());
    double x1 = std::min(maxX(), r.maxX());
    double y1 = std::min(maxY(), r.maxY());
    // Touching edges count as no overlap: 0..10 and 10..20 give x0 = x1 = 10 and so an empty
    // result.
    if (isEmpty() || r.isEmpty() || x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& r) const {
    if (r.isEmpty()) return standardized();
    if (isEmpty()) return r.standardized();
    double x0 = std::min(minX(), r.minX());
    double y0 = std::min(minY(), r.minY());
    double x1 = std::max(maxX(), r.maxX());
    double y1 = std::max(maxY(), r.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

// The size is not held at zero: taking 6 off each side of a width of 10 leaves -2.
Rect Rect::inset(double dx, double dy) const {
    Rect s = standardized();
    return {s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy};
}

Rect Rect::inset(const EdgeInsets& e) const {
    Rect s = standardized();
    return {s.origin.x + e.left, s.origin.y + e.top, s.size.width - e.left - e.right,
            s.size.height - e.top - e.bottom};
}

Rect Rect::offset(double dx, double dy) const {
    return {origin.x + dx, origin.y + dy, size.width, size.height};
}

Rect Rect::integral() const {
    // Rounds outwards: 0.2..1.5 becomes 0..2.
    double x0 = std::floor(minX()), y0 = std::floor(minY());
    double x1 = std::ceil(maxX()), y1 = std::ceil(maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Transform Transform::translation(double dx, double dy) {
    return {1, 0, 0, 1, dx, dy};
}
Transform Transform::scaling(double sx, double sy) {
    return {sx, 0, 0, sy, 0, 0};
}
// A quarter turn has c = 0 and s = 1, which takes (1, 0) to (0, 1).
Transform Transform::rotation(double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

Transform Transform::concat(const Transform& n) const {
    // Row-vector convention: p' = p * this * next.
    return {a * n.a + b * n.c, a * n.b + b * n.d,          c * n.a + d * n.c,
            c * n.b + d * n.d, tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
}

Transform Transform::inverted() const {
    double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return identity();
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The translation is run back through the inverted linear part. Scaling by 2 and then moving
    // by 10 inverts to a factor of 0.5 and a shift of -5, so 3 goes to 16 and returns to 3.
    return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

bool Transform::isIdentity() const {
    // The comparison is exact, so a full turn built with rotation() can miss it by a rounding
    // error in the sine.
    return *this == Transform{};
}

Point Transform::apply(Point p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Rect Transform::apply(const Rect& r) const {
    Rect s = r.standardized();
    // Rotation can make any corner the outermost one, so all four are mapped before the extremes
    // are taken.
    Point p[4] = {apply(Point{s.minX(), s.minY()}), apply(Point{s.maxX(), s.minY()}),
                  apply(Point{s.minX(), s.maxY()}), apply(Point{s.maxX(), s.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace gfx
