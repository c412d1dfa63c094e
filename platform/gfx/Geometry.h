#pragma once

// Plane geometry in points: positions, sizes, rectangles, insets and affine transforms.
namespace gfx {

struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double px, double py) : x(px), y(py) {}
    Point offset(double dx, double dy) const { return {x + dx, y + dy}; }
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr bool operator==(Point a, Point b) = default;
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend constexpr bool operator==(Size a, Size b) = default;
};

// Space taken off each edge of a rectangle (negative values grow it).
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(double t, double l, double b, double r) : top(t), left(l), bottom(b), right(r) {}
    static constexpr EdgeInsets all(double v) { return {v, v, v, v}; }
    friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// Origin and size. A negative width or height is read as extending the other way: the min/max
// accessors and the operations below work on the standardised rectangle.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;
    Point center() const { return {midX(), midY()}; }
    // Zero width or zero height.
    bool isEmpty() const { return size.width == 0 || size.height == 0; }

    Rect standardized() const;
    // Points on the min edges belong to the rectangle, points on the max edges do not.
    bool contains(Point p) const;
    bool contains(const Rect& r) const;
    // True when the two share some area (touching edges do not count).
    bool intersects(const Rect& r) const;
    // The common area; an empty Rect() when there is none.
    Rect intersection(const Rect& r) const;
    // Smallest rectangle holding both (an empty operand is ignored).
    Rect unionWith(const Rect& r) const;
    // dx, dy taken off each side (negative grows).
    Rect inset(double dx, double dy) const;
    Rect inset(const EdgeInsets& e) const;
    Rect offset(double dx, double dy) const;
    // Smallest rectangle on whole numbers that holds this one.
    Rect integral() const;

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform identity() { return {}; }
    static Transform translation(double dx, double dy);
    static Transform scaling(double sx, double sy);
    // Angle in radians; positive turns +x towards +y (clockwise on a screen whose y grows down).
    static Transform rotation(double radians);

    // This transform first, then `next`.
    Transform concat(const Transform& next) const;
    // Shorthands: translation/scaling/rotation applied BEFORE this transform.
    Transform translated(double dx, double dy) const { return translation(dx, dy).concat(*this); }
    Transform scaled(double sx, double sy) const { return scaling(sx, sy).concat(*this); }
    Transform rotated(double radians) const { return rotation(radians).concat(*this); }
    // The inverse; identity when the transform cannot be inverted.
    Transform inverted() const;
    bool isIdentity() const;

    Point apply(Point p) const;
    // Bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;

    friend constexpr bool operator==(const Transform&, const Transform&) = default;
};

}  // namespace gfx
