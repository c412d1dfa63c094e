/*
 * Records shapes as lists of path steps and draws shapes, pictures and text on a cairo context.
 * Path only stores steps; they reach cairo when apply replays them for a clip, fill or stroke. The
 * Painter methods that draw shapes first drop calls that would paint nothing, then build cairo's
 * current path, and end in fillCurrentPath or strokeCurrentPath, which apply the colour and use
 * the path up. The painter's alpha is kept beside the cairo state and is multiplied in just before
 * drawing. With a null context the drawing calls do nothing, while the private helpers rely on
 * their callers having checked for it.
 */
#include "gfx/Painter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gfx/Internal.h"
#include "gfx/TextLayout.h"

namespace gfx {
namespace {

// Appends to the current path without clearing it, so drawBorder can put two outlines into one
// path. The radius is limited to half the shorter side: a radius of 30 on a 100 by 40 box becomes
// 20.
void roundedRectPath(cairo_t* cr, const Rect& rect, double radius) {
    Rect r = rect.standardized();
    double rad = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    // Written as a negated test so that a NaN radius, which passes through the clamp, also takes
    // the plain rectangle.
    if (!(rad > 0)) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    // Without a new sub-path the first arc would be joined by a line to whatever point the path
    // ended on. The straight sides come from cairo linking each arc to the start of the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - rad, y0 + rad, rad, -M_PI / 2, 0);
    cairo_arc(cr, x1 - rad, y1 - rad, rad, 0, M_PI / 2);
    cairo_arc(cr, x0 + rad, y1 - rad, rad, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + rad, y0 + rad, rad, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, const Rect& rect) {
    Rect r = rect.standardized();
    // A zero width or height would give a zero scale below, which puts the cairo context in an
    // error state.
    if (r.isEmpty()) return;
    // The path is not part of the state that save and restore cover. The unit circle therefore
    // stays in the path as an ellipse, while the uneven scale is gone before a stroke, whose line
    // keeps an even width.
    cairo_save(cr);
    cairo_translate(cr, r.midX(), r.midY());
    cairo_scale(cr, r.width() / 2, r.height() / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

}  // namespace

// ---- Path ----

Path& Path::moveTo(Point p) {
    ops_.push_back({Op::Move, {p.x, p.y}});
    return *this;
}
Path& Path::lineTo(Point p) {
    ops_.push_back({Op::Line, {p.x, p.y}});
    return *this;
}
Path& Path::curveTo(Point c1, Point c2, Point e) {
    ops_.push_back({Op::Curve, {c1.x, c1.y, c2.x, c2.y, e.x, e.y}});
    return *this;
}
// Angles are in radians, and with y pointing down a growing angle turns clockwise. The order of a0
// and a1 decides the direction when the step is replayed.
Path& Path::arc(Point c, double radius, double a0, double a1) {
    ops_.push_back({Op::Arc, {c.x, c.y, radius, a0, a1}});
    return *this;
}
Path& Path::close() {
    ops_.push_back({Op::Close, {}});
    return *this;
}
Path& Path::addRect(const Rect& r) {
    Rect s = r.standardized();
    return moveTo({s.minX(), s.minY()})
        .lineTo({s.maxX(), s.minY()})
        .lineTo({s.maxX(), s.maxY()})
        .lineTo({s.minX(), s.maxY()})
        .close();
}
// Records the same outline as roundedRectPath, but as steps that can be replayed later.
Path& Path::addRoundedRect(const Rect& rect, double radius) {
    Rect r = rect.standardized();
    double rad = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (!(rad > 0)) return addRect(r);
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    // This is exactly where the first arc starts (angle -pi/2, straight above its centre), so no
    // stray line leads in from an earlier shape in the path.
    moveTo({x1 - rad, y0});
    arc({x1 - rad, y0 + rad}, rad, -M_PI / 2, 0);
    arc({x1 - rad, y1 - rad}, rad, 0, M_PI / 2);
    arc({x0 + rad, y1 - rad}, rad, M_PI / 2, M_PI);
    arc({x0 + rad, y0 + rad}, rad, M_PI, 3 * M_PI / 2);
    return close();
}
Path& Path::addEllipse(const Rect& rect) {
    // Four Bezier quarters (the usual 0.5523 control distance).
    Rect r = rect.standardized();
    const double k = 0.5522847498;
    double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    // Starts at the rightmost point and goes by the bottom, left and top back to it. With rx = 10
    // the control points lie about 5.52 from the centre line.
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    return close();
}

// Adds the steps to the context's current path under the transform in force now, not the one at
// recording time. Callers start a new path first.
void Path::apply(cairo_t* cr) const {
    for (const Step& s : ops_) {
        switch (s.op) {
            case Op::Move:
                cairo_move_to(cr, s.v[0], s.v[1]);
                break;
            case Op::Line:
                cairo_line_to(cr, s.v[0], s.v[1]);
                break;
            case Op::Curve:
                cairo_curve_to(cr, s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]);
                break;
            case Op::Arc:
                // cairo_arc raises an end angle below the start by full turns, so a sweep from
                // pi/2 to 0 would cover three quarters of the circle. The negative form draws the
                // intended quarter backwards.
                if (s.v[4] >= s.v[3])
                    cairo_arc(cr, s.v[0], s.v[1], s.v[2], s.v[3], s.v[4]);
                else
                    cairo_arc_negative(cr, s.v[0], s.v[1], s.v[2], s.v[3], s.v[4]);
                break;
            case Op::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

// ---- Painter ----

Painter::Painter(cairo_t* cr) : cr_(cr ? cairo_reference(cr) : nullptr) {}

// Gives back the reference the constructor took; the caller's own reference is unaffected.
Painter::~Painter() {
    if (cr_) cairo_destroy(cr_);
}

// The source is left without a context and with alpha 1, so its later drawing calls do nothing and
// its destructor releases nothing.
Painter::Painter(Painter&& other) noexcept
    : cr_(std::exchange(other.cr_, nullptr)), alpha_(std::exchange(other.alpha_, 1.0)) {}

Painter& Painter::operator=(Painter&& other) noexcept {
    // Moving onto itself would otherwise destroy the context and then keep using it.
    if (this != &other) {
        if (cr_) cairo_destroy(cr_);
        cr_ = std::exchange(other.cr_, nullptr);
        alpha_ = std::exchange(other.alpha_, 1.0);
    }
    return *this;
}

// Covers cairo's state (transform, clip, source) but not the value given to setAlpha, which stays
// as it is across save and restore.
void Painter::save() {
    if (cr_) cairo_save(cr_);
}
void Painter::restore() {
    if (cr_) cairo_restore(cr_);
}
void Painter::translate(double dx, double dy) {
    if (cr_) cairo_translate(cr_, dx, dy);
}
void Painter::scale(double sx, double sy) {
    // A zero scale would make the matrix singular and put the context in an error state for good.
    if (cr_ && sx != 0 && sy != 0 && std::isfinite(sx) && std::isfinite(sy)) cairo_scale(cr_, sx, sy);
}
void Painter::rotate(double radians) {
    if (cr_ && std::isfinite(radians)) cairo_rotate(cr_, radians);
}
// The given transform acts on coordinates first, then the existing one. A singular or non-finite
// matrix is ignored, because cairo would keep the error for the rest of the context's life; an
// infinite or NaN a, b, c or d shows up in the determinant.
void Painter::concat(const Transform& t) {
    double det = t.a * t.d - t.b * t.c;
    if (!cr_ || det == 0 || !std::isfinite(det) || !std::isfinite(t.tx) || !std::isfinite(t.ty)) return;
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}
Transform Painter::transform() const {
    if (!cr_) return {};
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

// Clips only ever shrink: the new area is intersected with the current one, and a restore to an
// earlier save is what widens it again.
void Painter::clip(const Rect& r) {
    if (!cr_) return;
    Rect s = r.standardized();
    cairo_rectangle(cr_, s.x(), s.y(), s.width(), s.height());
    cairo_clip(cr_);
}
void Painter::clipRounded(const Rect& r, double radius) {
    if (!cr_) return;
    roundedRectPath(cr_, r, radius);
    cairo_clip(cr_);
}
void Painter::clip(const Path& path) {
    if (!cr_) return;
    cairo_new_path(cr_);
    path.apply(cr_);
    cairo_clip(cr_);
}
// The bounds are in current user coordinates, so they change with the transform; under rotation
// they are the box around the clip.
Rect Painter::clipBounds() const {
    if (!cr_) return {};
    double x0, y0, x1, y1;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}
bool Painter::isClippedOut(const Rect& r) const {
    Rect bounds = clipBounds();
    Rect s = r.standardized();
    // Strict comparisons keep a rectangle that merely touches the edge. Without a context the
    // bounds are empty and everything counts as clipped out.
    return s.maxX() < bounds.minX() || s.minX() > bounds.maxX() || s.maxY() < bounds.minY() ||
           s.minY() > bounds.maxY() || bounds.isEmpty();
}

// Redirects drawing to a temporary surface until endGroup. cairo saves its state here and restores
// it at the pop, so saves and restores inside the group must balance.
void Painter::beginGroup() {
    if (cr_) cairo_push_group(cr_);
}
void Painter::endGroup(double alpha) {
    if (!cr_) return;
    // The popped pattern belongs to this method and is destroyed after painting. Painting it once
    // lets overlapping shapes in the group fade as one picture.
    cairo_pattern_t* group = cairo_pop_group(cr_);
    cairo_save(cr_);
    cairo_set_source(cr_, group);
    cairo_paint_with_alpha(cr_, std::clamp(alpha, 0.0, 1.0));
    cairo_restore(cr_);
    cairo_pattern_destroy(group);
}

void Painter::setAlpha(double alpha) {
    alpha_ = std::clamp(alpha, 0.0, 1.0);
}

// Multiplies the two opacities: a colour at 0.8 under a painter alpha of 0.5 is drawn at 0.4.
Color Painter::withPainterAlpha(const Color& color) const {
    return alpha_ >= 1 ? color : color.withAlpha(color.a() * alpha_);
}

void Painter::setSource(const Color& color) {
    if (color.isPattern()) {
        // The local Image keeps the surface alive during the call, since cairoSurface returns one
        // the Image still owns. The colour's alpha is not applied to a pattern here; the fill and
        // stroke helpers do that.
        Image img = color.patternImage();
        detail::setPatternSource(cr_, img.cairoSurface(), img.scale());
        return;
    }
    cairo_set_source_rgba(cr_, color.r(), color.g(), color.b(), color.a());
}

void Painter::clear(const Color& color) {
    if (!cr_) return;
    cairo_save(cr_);
    // SOURCE replaces what is there instead of blending, so a transparent colour really leaves
    // transparent pixels. The current clip still limits it, and the painter's alpha plays no part.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    setSource(color);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Painter::clearRect(const Rect& r) {
    if (!cr_) return;
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    Rect s = r.standardized();
    cairo_rectangle(cr_, s.x(), s.y(), s.width(), s.height());
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void Painter::fillRect(const Rect& r, const Color& color) {
    if (!cr_ || color.isClear() || r.isEmpty()) return;
    Rect s = r.standardized();
    cairo_new_path(cr_);
    cairo_rectangle(cr_, s.x(), s.y(), s.width(), s.height());
    fillCurrentPath(color);
}

void Painter::fillRoundedRect(const Rect& r, double radius, const Color& color) {
    if (!cr_ || color.isClear() || r.isEmpty()) return;
    cairo_new_path(cr_);
    roundedRectPath(cr_, r, radius);
    fillCurrentPath(color);
}

void Painter::fillEllipse(const Rect& r, const Color& color) {
    if (!cr_ || color.isClear() || r.isEmpty()) return;
    cairo_new_path(cr_);
    ellipsePath(cr_, r);
    fillCurrentPath(color);
}

void Painter::fillPath(const Path& path, const Color& color) {
    if (!cr_ || color.isClear() || path.empty()) return;
    cairo_new_path(cr_);
    path.apply(cr_);
    fillCurrentPath(color);
}

// Needs a context and a finished path, and leaves the path empty.
void Painter::fillCurrentPath(const Color& given) {
    const Color color = withPainterAlpha(given);
    // cairo_fill takes no opacity, so a translucent pattern is painted through a clip made from
    // the path. That clip follows the current fill rule, which drawBorder depends on, and the
    // restore removes it.
    if (color.isPattern() && color.a() < 1) {
        cairo_save(cr_);
        cairo_clip(cr_);
        setSource(color);
        cairo_paint_with_alpha(cr_, color.a());
        cairo_restore(cr_);
        return;
    }
    setSource(color);
    cairo_fill(cr_);
}

void Painter::strokeCurrentPath(double lineWidth, const Color& given) {
    const Color color = withPainterAlpha(given);
    cairo_save(cr_);
    cairo_set_line_width(cr_, lineWidth);
    if (color.isPattern() && color.a() < 1) {
        // A stroke cannot be turned into a clip the way a fill can. The line is drawn opaque into
        // a group, and the group is then painted at the wanted opacity.
        cairo_push_group(cr_);
        setSource(color.withAlpha(1));
        cairo_stroke(cr_);
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, color.a());
    } else {
        setSource(color);
        cairo_stroke(cr_);
    }
    cairo_restore(cr_);
}

void Painter::strokeRect(const Rect& r, double lineWidth, const Color& color) {
    if (!cr_ || color.isClear() || !(lineWidth > 0)) return;
    Rect s = r.standardized();
    cairo_new_path(cr_);
    cairo_rectangle(cr_, s.x(), s.y(), s.width(), s.height());
    strokeCurrentPath(lineWidth, color);
}

void Painter::strokeEllipse(const Rect& r, double lineWidth, const Color& color) {
    if (!cr_ || color.isClear() || !(lineWidth > 0) || r.isEmpty()) return;
    cairo_new_path(cr_);
    ellipsePath(cr_, r);
    strokeCurrentPath(lineWidth, color);
}

void Painter::strokePath(const Path& path, double lineWidth, const Color& color) {
    if (!cr_ || color.isClear() || !(lineWidth > 0) || path.empty()) return;
    cairo_new_path(cr_);
    path.apply(cr_);
    strokeCurrentPath(lineWidth, color);
}

void Painter::strokeLine(Point from, Point to, double lineWidth, const Color& color) {
    if (!cr_ || color.isClear() || !(lineWidth > 0)) return;
    cairo_new_path(cr_);
    cairo_move_to(cr_, from.x, from.y);
    cairo_line_to(cr_, to.x, to.y);
    strokeCurrentPath(lineWidth, color);
}

void Painter::drawBorder(const Rect& bounds, double cornerRadius, double width, const Color& color) {
    if (!cr_ || color.isClear() || !(width > 0) || bounds.isEmpty()) return;
    Rect outer = bounds.standardized();
    // The border lies wholly inside the bounds and is at most half the shorter side. On a 100 by
    // 40 box a width of 30 becomes 20, which leaves no inner area and fills the box.
    double w = std::min(width, std::min(outer.width(), outer.height()) / 2);
    Rect inner = outer.inset(w, w);
    cairo_new_path(cr_);
    roundedRectPath(cr_, outer, cornerRadius);
    // Taking the width off the radius keeps the band even round the corners: radius 12 with width
    // 10 gives an inner radius of 2.
    if (!inner.isEmpty()) roundedRectPath(cr_, inner, std::max(cornerRadius - w, 0.0));
    cairo_fill_rule_t rule = cairo_get_fill_rule(cr_);
    // Both outlines run the same way, so the default winding rule would fill the middle too;
    // even-odd leaves it open. The previous rule is put back afterwards.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    fillCurrentPath(color);
    cairo_set_fill_rule(cr_, rule);
}

void Painter::drawShadow(const Rect& r, double cornerRadius, const Color& color, Point offset, double blur) {
    if (!cr_ || color.isClear() || r.isEmpty()) return;
    Rect base = r.standardized().offset(offset.x, offset.y);
    // A pattern cannot serve as a shadow colour, so black at the pattern's opacity stands in.
    Color solid = color.isPattern() ? Color::black().withAlpha(color.a()) : color;
    if (!(blur > 0)) {
        fillRoundedRect(base, cornerRadius, solid);
        return;
    }
    // Layers from shrunk to grown by half the blur: dense in the middle, fading at the edge.
    constexpr int kLayers = 6;
    // Chosen so that six layers on top of each other add up to the colour's opacity: for 0.5 each
    // layer gets about 0.109, and 1 - 0.891^6 is 0.5 again.
    Color layer = solid.withAlpha(1 - std::pow(1 - solid.a(), 1.0 / kLayers));
    for (int i = 0; i < kLayers; ++i) {
        // A blur of 10 gives growths of -5, -3, -1, 1, 3 and 5. Small boxes can shrink to nothing
        // in the first layers, which are then skipped.
        double grow = -blur / 2 + blur * i / (kLayers - 1);
        Rect shape = base.inset(-grow, -grow);
        if (shape.width() <= 0 || shape.height() <= 0) continue;
        fillRoundedRect(shape, std::max(cornerRadius + grow, 0.0), layer);
    }
}

void Painter::drawImage(const Image& image, const Rect& box, ContentMode mode, double alpha) {
    alpha *= alpha_;
    if (!cr_ || image.empty() || !(alpha > 0)) return;
    Rect target = contentRect(mode, image.size(), box).standardized();
    if (target.isEmpty() || isClippedOut(target)) return;
    // The target is in points and the surface in pixels, so these factors let the picture be drawn
    // at its pixel size below.
    double sx = target.width() / image.pixelWidth(), sy = target.height() / image.pixelHeight();
    // How many device pixels one picture pixel covers, to choose the filter.
    double dx = sx, dy = 0;
    // Only the horizontal axis is measured. A 200 pixel picture across 50 points on a context with
    // 2 device pixels per point gives 0.25 * 2 = 0.5, below the limit, so the smoother downscaling
    // filter is used.
    cairo_user_to_device_distance(cr_, &dx, &dy);
    double density = std::hypot(dx, dy);
    cairo_save(cr_);
    cairo_translate(cr_, target.x(), target.y());
    cairo_scale(cr_, sx, sy);
    cairo_set_source_surface(cr_, image.cairoSurface(), 0, 0);
    cairo_pattern_t* source = cairo_get_source(cr_);
    // Repeats the edge pixels beyond the picture, so filtering does not blend its border with
    // transparency. The pattern is borrowed from the context and must not be destroyed here.
    cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(source, density < 0.75 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0, 0, image.pixelWidth(), image.pixelHeight());
    if (alpha >= 1) {
        cairo_fill(cr_);
    } else {
        cairo_clip(cr_);
        cairo_paint_with_alpha(cr_, alpha);
    }
    cairo_restore(cr_);
}

// Uses the picture's alpha as a stencil for the colour; the picture's own colours do not show.
void Painter::fillImageShape(const Image& image, const Rect& box, ContentMode mode, const Color& given) {
    const Color color = withPainterAlpha(given);
    if (!cr_ || image.empty() || color.isClear()) return;
    const Rect target = contentRect(mode, image.size(), box).standardized();
    if (target.isEmpty() || isClippedOut(target)) return;
    cairo_save(cr_);
    cairo_translate(cr_, target.x(), target.y());
    cairo_scale(cr_, target.width() / image.pixelWidth(), target.height() / image.pixelHeight());
    setSource(color);
    cairo_mask_surface(cr_, image.cairoSurface(), 0, 0);
    cairo_restore(cr_);
}

void Painter::drawText(const TextLayout& layout, Point origin) {
    if (!cr_ || layout.text.empty() || layout.color.isClear()) return;
    cairo_save(cr_);
    // The layout helpers draw with whatever source is set, so the colour has to be set before the
    // call.
    setSource(withPainterAlpha(layout.color));
    detail::drawLayout(cr_, layout, origin);
    cairo_restore(cr_);
}

void Painter::drawText(const TextLayout& layout, const Rect& box, VerticalAlign valign) {
    if (!cr_ || layout.text.empty() || layout.color.isClear()) return;
    cairo_save(cr_);
    setSource(withPainterAlpha(layout.color));
    detail::drawLayoutInBox(cr_, layout, box, valign);
    cairo_restore(cr_);
}

}  // namespace gfx
