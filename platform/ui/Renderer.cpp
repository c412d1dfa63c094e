/*
 * Paints view trees into canvases: renderScreen() draws the windows onto a canvas kept between
 * frames, snapshot() draws one view onto a canvas of its own. Both lay out first and then start a
 * RenderPass, whose draw() places a view and whose drawContent() paints it and calls draw() for
 * the subviews. The pass mirrors the painter's transform and clip in ctm_ and clip_, so a change
 * to one must be matched in the other and undone on the way out.
 */
#include "ui/Renderer.h"

#include "base/Clock.h"
#include "gfx/Painter.h"
#include "ui/AnimationInternal.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace detail {

// One walk over a tree. Keeps the user-to-device transform and the clip (device space, as a box) so
// that views outside the clip are skipped without asking cairo.
class RenderPass {
  public:
    explicit RenderPass(gfx::Painter& painter)
        : painter_(painter), ctm_(painter.transform()), clip_(ctm_.apply(painter.clipBounds())) {}

    void draw(View& v) {
        if (v.hidden_) return;
        Presentation pr;
        const detail::TransitionState* transition = nullptr;
        if (v.animations_ && !v.animations_->empty()) {
            pr = v.presentation();
            if (v.animations_->transition) transition = &*v.animations_->transition;
        } else {
            pr.frame = Rect(v.origin_, v.size_);
            pr.boundsOrigin = v.boundsOrigin_;
            pr.alpha = v.alpha_;
            pr.backgroundColor = v.backgroundColor_;
            pr.transform = v.transform_;
        }
        const double alpha = pr.alpha;
        // Written as a negation so that a NaN alpha is skipped too.
        if (!(alpha > 0)) return;

        const Size size = pr.frame.size;
        const Rect bounds(pr.boundsOrigin, size);
        Transform local;
        if (pr.transform.isIdentity()) {
            // Brings the bounds origin to the frame's origin: with a bounds origin y of 30 and a
            // frame y of 100, content at 30 lands at 100.
            local =
                Transform::translation(pr.frame.x() - pr.boundsOrigin.x, pr.frame.y() - pr.boundsOrigin.y);
        } else {
            // The transform works about the view's centre: the centre of the bounds goes to 0,0,
            // is transformed, then goes to the centre of the frame.
            local = Transform::translation(-pr.boundsOrigin.x - size.width / 2,
                                           -pr.boundsOrigin.y - size.height / 2)
                        .concat(pr.transform)
                        .concat(Transform::translation(pr.frame.midX(), pr.frame.midY()));
        }
        const Transform device = local.concat(ctm_);
        const bool hasSubviews = !v.subviews_.empty();
        Rect reach = bounds;
        if (v.shadowOpacity_ > 0) {
            reach = reach.unionWith(bounds.offset(v.shadowOffset_.x, v.shadowOffset_.y))
                        .inset(-v.shadowRadius_ * 2, -v.shadowRadius_ * 2);
        }
        // A view out of reach can be skipped whole only if its subviews cannot show outside it: it
        // clips, has none, or is in a transition, which clips to the bounds. Otherwise the walk
        // goes on, as a subview may stick out into the clip.
        if (!device.apply(reach).intersects(clip_) && (v.clipsToBounds_ || !hasSubviews || transition))
            return;

        painter_.save();
        painter_.concat(local);
        const Transform savedCtm = ctm_;
        const Rect savedClip = clip_;
        ctm_ = device;
        // Overlapping parts drawn one by one at half opacity would show through each other. A
        // group is drawn at full opacity and blended once, in endGroup(); a is then 1 so that
        // alpha does not count twice. A view with subviews therefore never reaches drawContent()
        // with a below 1.
        const bool group = alpha < 1 && (hasSubviews || !v.appliesDrawingAlpha() || transition);
        const double a = group ? 1.0 : alpha;
        if (group) painter_.beginGroup();

        if (transition) {
            // The content moves within the view's bounds; the old picture leaves over the new one.
            painter_.clip(bounds);
            clip_ = clip_.intersection(device.apply(bounds));
            const Point shift = pr.contentOffset;
            painter_.save();
            painter_.translate(shift.x, shift.y);
            // The shift applies to the new content only; ctm_ and the painter both go back before
            // the old picture is placed by its own offset.
            ctm_ = Transform::translation(shift.x, shift.y).concat(device);
            drawContent(v, bounds, pr.backgroundColor, a, hasSubviews);
            ctm_ = device;
            painter_.restore();
            Point newOffset, oldOffset;
            double oldAlpha = 1;
            transition->offsets(size, base::now(), newOffset, oldOffset, oldAlpha);
            if (!transition->oldContent.empty()) {
                painter_.drawImage(transition->oldContent, bounds.offset(oldOffset.x, oldOffset.y),
                                   gfx::ContentMode::ScaleToFill, oldAlpha * a);
            }
        } else {
            drawContent(v, bounds, pr.backgroundColor, a, hasSubviews);
        }

        if (group) painter_.endGroup(alpha);
        ctm_ = savedCtm;
        clip_ = savedClip;
        painter_.restore();
    }

    // Shadow, background, the view's own drawing, its subviews and its border, at opacity `a`.
    void drawContent(View& v, const Rect& bounds, const gfx::Color& background, double a, bool hasSubviews) {
        const double radius = v.cornerRadius_;
        if (v.shadowOpacity_ > 0) {
            // Three opacities multiply: an opaque colour at shadow opacity 0.5 with a at 0.5 is
            // drawn at 0.25.
            const gfx::Color shadow = v.shadowColor_.withAlpha(v.shadowColor_.a() * v.shadowOpacity_ * a);
            painter_.drawShadow(bounds, radius, shadow, v.shadowOffset_, v.shadowRadius_);
        }
        if (!background.isClear()) {
            const gfx::Color fill = a < 1 ? background.withAlpha(background.a() * a) : background;
            if (radius > 0)
                painter_.fillRoundedRect(bounds, radius, fill);
            else
                painter_.fillRect(bounds, fill);
        }
        const Rect savedClip = clip_;
        // The clip starts after the shadow, which reaches past the bounds, and ends before the
        // border, which is thus painted over the subviews.
        if (v.clipsToBounds_) {
            painter_.save();
            if (radius > 0)
                painter_.clipRounded(bounds, radius);
            else
                painter_.clip(bounds);
            clip_ = clip_.intersection(ctm_.apply(bounds));
        }
        const double outerAlpha = painter_.alpha();
        painter_.setAlpha(outerAlpha * a);
        // The view is told which part can show: the device clip taken back to its own coordinates
        // and cut to its bounds.
        v.draw(painter_, ctm_.inverted().apply(clip_).intersection(bounds));
        painter_.setAlpha(outerAlpha);
        if (hasSubviews && !clip_.isEmpty()) {
            const auto subs = v.subviews_;  // a draw() must not change the tree, but stay safe
            for (const auto& sub : subs) draw(*sub);
        }
        if (v.clipsToBounds_) painter_.restore();
        clip_ = savedClip;
        if (v.borderWidth_ > 0 && !v.borderColor_.isClear()) {
            const gfx::Color border =
                a < 1 ? v.borderColor_.withAlpha(v.borderColor_.a() * a) : v.borderColor_;
            painter_.drawBorder(bounds, radius, v.borderWidth_, border);
        }
    }

  private:
    gfx::Painter& painter_;
    // Must stay declared before clip_, whose initializer uses it: members are initialized in
    // declaration order.
    Transform ctm_;
    Rect clip_;
};

}  // namespace detail

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

const gfx::Canvas& Renderer::renderScreen() {
    Screen& screen = Screen::main();
    const Size size = screen.size();
    const double scale = screen.scale();
    // The canvas is replaced when the screen's size or scale changes, so a reference returned
    // earlier does not outlive that.
    if (!canvas_ || canvas_->size() != size || canvas_->scale() != scale) {
        canvas_ = std::make_unique<gfx::Canvas>(size, scale);
    }
    screen.beginDisplay();
    screen.layoutIfNeeded();
    gfx::Painter& painter = canvas_->painter();
    // The canvas still holds the previous frame, which would show wherever no window paints.
    painter.clear(gfx::Color::black());
    detail::RenderPass pass(painter);
    for (Window* window : screen.windows()) pass.draw(*window);
    screen.endDisplay();
    ++frames_;
    return *canvas_;
}

gfx::Image Renderer::snapshot(View& view, double scale) {
    // Zero, negative and NaN scales fall back to the screen's.
    if (!(scale > 0)) scale = Screen::main().scale();
    view.layoutIfNeeded();
    const Rect bounds = view.bounds();
    if (bounds.size.isEmpty()) return {};
    gfx::Canvas canvas(bounds.size, scale);
    gfx::Painter& painter = canvas.painter();
    painter.translate(-bounds.x(), -bounds.y());
    // draw() will apply the view's own placement, so its inverse goes in first and cancels it; the
    // translation above then puts the bounds' corner at 0,0. The view's alpha and hidden flag
    // still count: a hidden view draws nothing.
    painter.concat(view.transformToSuperview().inverted());
    detail::RenderPass pass(painter);
    pass.draw(view);
    return canvas.image();
}

}  // namespace ui
