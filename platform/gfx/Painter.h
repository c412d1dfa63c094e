#pragma once
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

typedef struct _cairo cairo_t;

namespace gfx {

struct TextLayout;
enum class VerticalAlign;

// An outline made of straight lines, curves and arcs, in points.
class Path {
  public:
    Path& moveTo(Point p);
    Path& lineTo(Point p);
    Path& curveTo(Point control1, Point control2, Point end);
    // Arc around `center`, angles in radians measured from +x towards +y.
    Path& arc(Point center, double radius, double startAngle, double endAngle);
    Path& close();
    Path& addRect(const Rect& r);
    Path& addRoundedRect(const Rect& r, double radius);
    Path& addEllipse(const Rect& r);

    bool empty() const { return ops_.empty(); }
    // Replays the path on a cairo context (adds to its current path).
    void apply(cairo_t* cr) const;

  private:
    enum class Op { Move, Line, Curve, Arc, Close };
    struct Step {
        Op op;
        double v[6];
    };
    std::vector<Step> ops_;
};

// Drawing commands over a cairo context, in points. Keeps its own reference on the context.
// Move-only. Each call leaves the context's state (transform, clip, source) as it found it, except
// the explicit state calls (save/restore, translate/scale/rotate/concat, clip, group).
class Painter {
  public:
    explicit Painter(cairo_t* cr);
    ~Painter();
    Painter(Painter&& other) noexcept;
    Painter& operator=(Painter&& other) noexcept;
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    cairo_t* cairo() const { return cr_; }

    void save();
    void restore();

    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);
    void concat(const Transform& t);
    // The current user-to-device transform.
    Transform transform() const;

    // Intersects the clip with a rectangle / rounded rectangle / path.
    void clip(const Rect& r);
    void clipRounded(const Rect& r, double radius);
    void clip(const Path& path);
    // The clip's bounding box in current user coordinates (to skip what cannot show).
    Rect clipBounds() const;
    bool isClippedOut(const Rect& r) const;

    // The opacity everything drawn from now on is multiplied by (colours, pictures, text; not
    // clear()). The renderer sets a view's alpha here while the view draws, so a draw() paints in
    // plain colours. Not kept by save() / restore().
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);

    // Everything drawn until endGroup() is composited as one layer with `alpha` (0..1).
    void beginGroup();
    void endGroup(double alpha);

    // Wipes the area to transparent (or to the colour) without blending.
    void clear(const Color& color = Color::clear());
    void clearRect(const Rect& r);

    void fillRect(const Rect& r, const Color& color);
    void fillRoundedRect(const Rect& r, double radius, const Color& color);
    void fillEllipse(const Rect& r, const Color& color);
    void fillPath(const Path& path, const Color& color);
    // Strokes centred on the outline.
    void strokeRect(const Rect& r, double lineWidth, const Color& color);
    void strokeEllipse(const Rect& r, double lineWidth, const Color& color);
    void strokePath(const Path& path, double lineWidth, const Color& color);
    void strokeLine(Point from, Point to, double lineWidth, const Color& color);
    // A view's border: `width` thick, lying inside `bounds`, following the corner radius.
    void drawBorder(const Rect& bounds, double cornerRadius, double width, const Color& color);
    // A soft shadow under a (rounded) rectangle: the shape moved by `offset`, spread over `blur`
    // points; `color` carries the shadow's opacity.
    void drawShadow(const Rect& r, double cornerRadius, const Color& color, Point offset, double blur);

    // The picture placed in `box` by the content mode (not clipped to the box), with opacity.
    void drawImage(const Image& image, const Rect& box, ContentMode mode = ContentMode::ScaleToFill,
                   double alpha = 1.0);
    // Fills the picture's own shape (its opacity as a mask), placed as drawImage places it, with a
    // colour: darkening a pressed picture, tinting a template.
    void fillImageShape(const Image& image, const Rect& box, ContentMode mode, const Color& color);
    // Text as TextLayout::draw does.
    void drawText(const TextLayout& layout, Point origin);
    void drawText(const TextLayout& layout, const Rect& box, VerticalAlign valign);

  private:
    void setSource(const Color& color);
    // The colour with the painter's alpha applied.
    Color withPainterAlpha(const Color& color) const;
    void fillCurrentPath(const Color& color);
    void strokeCurrentPath(double lineWidth, const Color& color);
    cairo_t* cr_ = nullptr;
    double alpha_ = 1;
};

}  // namespace gfx
