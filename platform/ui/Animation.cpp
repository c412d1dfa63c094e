/*
 * Runs view animations by keeping the model values at their final state and computing what to draw
 * from the clock. A change inside View::animate first passes through willChange, which records the
 * value on screen; once the closure returns, each record that differs from the new model value
 * becomes a property animation in the view's ViewAnimations. Keyed animations and transitions are
 * stored there directly. Animator holds the views weakly, wakes on a one-shot timer, removes what
 * has landed and posts completions to the main queue. Drawing asks presentation(), which lays
 * property animations, then keyed ones, then the transition over the model.
 */
#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "ui/AnimationInternal.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace ui {

namespace {

// The longest wait between steps while something runs; schedule picks an earlier time when an
// animation ends sooner.
constexpr double kFrameInterval = 1.0 / 60.0;

double cubicBezier(double x1, double y1, double x2, double y2, double t) {
    // Solve x(s) = t for s by Newton's method with a bisection fallback, then return y(s).
    auto coord = [](double p1, double p2, double s) {
        // The curve's end points are fixed at 0 and 1, so the term for the first vanishes and the
        // last is plain s cubed.
        const double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // [lo, hi] brackets the solution, and s = t is the first guess. The search relies on x(s)
    // rising with s, which holds while x1 and x2 lie in 0..1. Twenty rounds leave s within about a
    // millionth.
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 20; ++i) {
        const double x = coord(x1, x2, s) - t;
        if (std::abs(x) < 1e-7) break;
        if (x > 0)
            hi = s;
        else
            lo = s;
        s = (lo + hi) / 2;
    }
    return coord(y1, y2, s);
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

gfx::Color lerpColor(const gfx::Color& a, const gfx::Color& b, double t) {
    // A pattern has no components to blend, so the old colour stays until the end and then
    // switches in one go.
    if (a.isPattern() || b.isPattern()) return t < 1 ? a : b;
    // A clear end takes the other end's hue, so fading in does not pass through grey.
    const gfx::Color& from = a.isClear() ? b.withAlpha(0) : a;
    const gfx::Color& to = b.isClear() ? a.withAlpha(0) : b;
    return gfx::Color(lerp(from.r(), to.r(), t), lerp(from.g(), to.g(), t), lerp(from.b(), to.b(), t),
                      lerp(from.a(), to.a(), t));
}

// Interpolates rotation, scale and translation separately so a turn keeps its size on the way.
Transform lerpTransform(const Transform& a, const Transform& b, double t) {
    auto parts = [](const Transform& m, double& angle, double& sx, double& sy) {
        // The first row gives the x scale as its length and the angle as its direction. The
        // determinant carries the sign, so a mirror shows up as a negative sy: scaling(1, -1) has
        // determinant -1 and yields angle 0, sx 1, sy -1. A first row of zero length would divide
        // by zero, hence the fallback to the second row's length.
        sx = std::hypot(m.a, m.b);
        angle = std::atan2(m.b, m.a);
        const double det = m.a * m.d - m.b * m.c;
        sy = sx != 0 ? det / sx : std::hypot(m.c, m.d);
    };
    double a0, sx0, sy0, a1, sx1, sy1;
    parts(a, a0, sx0, sy0);
    parts(b, a1, sx1, sy1);
    // Turning from 0 to pi goes clockwise; otherwise the short way round.
    double d = a1 - a0;
    while (d > M_PI + 1e-9) d -= 2 * M_PI;
    while (d < -M_PI - 1e-9) d += 2 * M_PI;
    // d is now at most half a turn either way. From 3 to -3 radians the raw difference is -6,
    // which becomes about 0.28, so the view turns a little instead of nearly all the way back. The
    // 1e-9 slack keeps rounding from flipping an exact half turn.
    const double angle = a0 + d * t;
    // Scale comes before rotation, matching how parts took the matrix apart; the other order would
    // shear a non-uniform scale. The translation is then set directly, so it moves in a straight
    // line whatever the angle does.
    Transform m = Transform::scaling(lerp(sx0, sx1, t), lerp(sy0, sy1, t)).concat(Transform::rotation(angle));
    m.tx = lerp(a.tx, b.tx, t);
    m.ty = lerp(a.ty, b.ty, t);
    return m;
}

// The value of key frames at progress t.
template <class T, class Lerp>
T keyFrameValue(const std::vector<T>& values, const std::vector<double>& keyTimes, double t, Lerp mix) {
    // values must not be empty, which callers check first. Returning here for a single value also
    // keeps the even spacing below from dividing by n - 1 = 0.
    if (values.size() == 1) return values.front();
    const size_t n = values.size();
    // keyTimes count only when there is one per value; otherwise the frames are spread evenly,
    // three values falling at 0, 0.5 and 1.
    auto timeOf = [&](size_t i) { return keyTimes.size() == n ? keyTimes[i] : double(i) / double(n - 1); };
    if (t <= timeOf(0)) return values.front();
    // Takes the first segment whose end reaches t, so key times must ascend. Values {0, 1, 0} at t
    // = 0.25 use the segment 0..0.5 and mix halfway, giving 0.5. Two frames at the same time make
    // a jump: the earlier value shows at that time, the later one just after.
    for (size_t i = 1; i < n; ++i) {
        const double t0 = timeOf(i - 1), t1 = timeOf(i);
        if (t <= t1) return mix(values[i - 1], values[i], t1 > t0 ? (t - t0) / (t1 - t0) : 1.0);
    }
    // Key times may stop short of 1; the last value then holds for the rest.
    return values.back();
}

}  // namespace

// Clamping makes times outside 0..1 hold the end values. Every curve returns exactly 0 at 0 and 1
// at 1, since the first guess in cubicBezier already solves both ends.
double applyCurve(Curve curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
        case Curve::Linear:
            return t;
        case Curve::EaseIn:
            return cubicBezier(0.42, 0, 1, 1, t);
        case Curve::EaseOut:
            return cubicBezier(0, 0, 0.58, 1, t);
        case Curve::EaseInOut:
            return cubicBezier(0.42, 0, 0.58, 1, t);
    }
    return t;
}

// The factories set the property, its key frames and the duration; curve, delay and repetition
// keep the defaults of LayerAnimation until the chained setters change them. Position fills
// points, the others fill values, and apply reads the list that belongs to the property.
LayerAnimation LayerAnimation::position(Point from, Point to, double duration) {
    LayerAnimation a;
    a.property = Property::Position;
    a.points = {from, to};
    a.duration = duration;
    return a;
}

LayerAnimation LayerAnimation::opacity(std::vector<double> keyFrames, double duration) {
    LayerAnimation a;
    a.property = Property::Opacity;
    a.values = std::move(keyFrames);
    a.duration = duration;
    return a;
}

LayerAnimation LayerAnimation::rotation(double fromRadians, double toRadians, double duration) {
    LayerAnimation a;
    a.property = Property::Rotation;
    a.values = {fromRadians, toRadians};
    a.duration = duration;
    return a;
}

LayerAnimation LayerAnimation::scale(double from, double to, double duration) {
    LayerAnimation a;
    a.property = Property::Scale;
    a.values = {from, to};
    a.duration = duration;
    return a;
}

namespace detail {

// ---- timing

double Timing::end() const {
    // Returning early also avoids zero times infinity, which would be NaN for an endless animation
    // with no duration.
    if (std::isinf(repeatCount)) return std::numeric_limits<double>::infinity();
    // One play of an autoreversing animation is the way there and back. Start 10, duration 0.5,
    // autoreverse and 3 plays end at 10 + 1 * 3 = 13.
    const double cycle = duration * (autoreverse ? 2 : 1);
    return start + cycle * std::max(repeatCount, 0.0);
}

// Eased progress at the given time. It is 0 up to the start, so a property animation shows its old
// value throughout its delay, and it holds the final value after the end until Animator::step
// removes the animation.
double Timing::progress(double now) const {
    if (now <= start) return 0;
    // A zero duration jumps to its end state, and must not reach the fmod and the division below.
    // With autoreverse the end state is the starting value.
    if (!(duration > 0)) return autoreverse ? 0 : 1;
    double elapsed = now - start;
    const double cycle = duration * (autoreverse ? 2 : 1);
    if (!std::isinf(repeatCount) && elapsed >= cycle * repeatCount) {
        // Landed: the end of the last cycle.
        return autoreverse ? 0 : applyCurve(curve, 1);
    }
    // The second half of an autoreversing cycle runs the same curve backwards. With duration 0.5
    // and 0.75 elapsed, the cycle is 1, t folds from 0.75 to 0.25, and the curve is read at 0.5.
    double t = std::fmod(elapsed, cycle);
    if (autoreverse && t > duration) t = cycle - t;
    return applyCurve(curve, t / duration);
}

// ---- per view

double ViewAnimations::nextEnd() const {
    // Stays infinite when nothing is held or everything repeats without end; step uses that to
    // tell endless animations from ones that will land.
    double end = std::numeric_limits<double>::infinity();
    for (const auto& p : properties) end = std::min(end, p.timing.end());
    for (const auto& k : keyed) end = std::min(end, k.timing.end());
    if (transition) end = std::min(end, transition->timing.end());
    return end;
}

// Fills in just the member of PropertyValue that the property uses; the rest keep their defaults,
// so callers must read the member that fits the property.
PropertyValue ViewAnimations::valueAt(const PropertyAnimation& a, double now) {
    const double t = a.timing.progress(now);
    PropertyValue v;
    switch (View::Property(a.property)) {
        case View::Property::Frame:
        case View::Property::Bounds:
            v.rect = Rect(lerp(a.from.rect.x(), a.to.rect.x(), t), lerp(a.from.rect.y(), a.to.rect.y(), t),
                          lerp(a.from.rect.width(), a.to.rect.width(), t),
                          lerp(a.from.rect.height(), a.to.rect.height(), t));
            break;
        case View::Property::Alpha:
        case View::Property::Value:
            v.number = lerp(a.from.number, a.to.number, t);
            break;
        case View::Property::Background:
            v.color = lerpColor(a.from.color, a.to.color, t);
            break;
        case View::Property::Transform:
            v.transform = lerpTransform(a.from.transform, a.to.transform, t);
            break;
    }
    return v;
}

// The order matters: keyed animations build on the frame and transform the property animations
// left in p, and the transition needs the final frame size. Where two keyed animations set the
// same position or opacity, the one added later wins, while rotations and scales combine.
void ViewAnimations::apply(Presentation& p, double now) const {
    for (const auto& a : properties) {
        const PropertyValue v = valueAt(a, now);
        switch (View::Property(a.property)) {
            case View::Property::Frame:
                p.frame = v.rect;
                break;
            case View::Property::Bounds:
                p.boundsOrigin = v.rect.origin;
                break;
            case View::Property::Alpha:
                p.alpha = v.number;
                break;
            case View::Property::Background:
                p.backgroundColor = v.color;
                break;
            case View::Property::Transform:
                p.transform = v.transform;
                break;
            case View::Property::Value:  // the subclass draws it (presentedAnimatedValue)
                break;
        }
    }
    for (const auto& k : keyed) {
        // A keyed animation shows nothing of itself during its delay. Progress would be 0 there,
        // which would put its first key frame on screen too early.
        if (now < k.timing.start) continue;
        const double t = k.timing.progress(now);
        const LayerAnimation& a = k.animation;
        switch (a.property) {
            case LayerAnimation::Property::Position:
                if (!a.points.empty()) {
                    const Point c = keyFrameValue(a.points, a.keyTimes, t, [](Point x, Point y, double f) {
                        return Point(lerp(x.x, y.x, f), lerp(x.y, y.y, f));
                    });
                    // The key frames give the centre, but the frame stores its corner. A 100 by 40
                    // view centred on (200, 100) gets origin (150, 80).
                    p.frame.origin = Point(c.x - p.frame.width() / 2, c.y - p.frame.height() / 2);
                }
                break;
            case LayerAnimation::Property::Opacity:
                // Key frames are not limited when they are set, so the result is brought into the
                // range alpha allows.
                if (!a.values.empty())
                    p.alpha = std::clamp(keyFrameValue(a.values, a.keyTimes, t, lerp), 0.0, 1.0);
                break;
            case LayerAnimation::Property::Rotation:
                if (!a.values.empty()) {
                    // The keyed turn is applied ahead of the view's own transform, which then acts
                    // on the turned content; keyed scale does the same.
                    p.transform =
                        Transform::rotation(keyFrameValue(a.values, a.keyTimes, t, lerp)).concat(p.transform);
                }
                break;
            case LayerAnimation::Property::Scale:
                if (!a.values.empty()) {
                    const double s = keyFrameValue(a.values, a.keyTimes, t, lerp);
                    p.transform = Transform::scaling(s, s).concat(p.transform);
                }
                break;
        }
    }
    if (transition) {
        Point newOffset, oldOffset;
        double oldAlpha = 0;
        // Only the offset of the new content goes into the presentation; the values for the old
        // content are dropped here.
        transition->offsets(p.frame.size, now, newOffset, oldOffset, oldAlpha);
        p.contentOffset = p.contentOffset + newOffset;
    }
}

// Places the new and the old content at a given time. For a push from the right on a view 320
// wide, t = 0.25 puts the new content at x = 240 and the old at -80, so they stay edge to edge.
void TransitionState::offsets(Size size, double now, Point& newOffset, Point& oldOffset,
                              double& oldAlpha) const {
    const double t = timing.progress(now);
    Point from;  // the edge the transition comes from
    switch (transition.subtype) {
        case TransitionSubtype::FromLeft:
            from = {-size.width, 0};
            break;
        case TransitionSubtype::FromRight:
            from = {size.width, 0};
            break;
        case TransitionSubtype::FromTop:
            from = {0, -size.height};
            break;
        case TransitionSubtype::FromBottom:
            from = {0, size.height};
            break;
    }
    // Start from both contents in place and the old one opaque, so the cases set just what their
    // type moves or fades.
    newOffset = oldOffset = Point();
    oldAlpha = 1;
    switch (transition.type) {
        case TransitionType::Push:  // the new content pushes the old out on the far side
            newOffset = Point(from.x * (1 - t), from.y * (1 - t));
            oldOffset = Point(-from.x * t, -from.y * t);
            break;
        case TransitionType::Reveal:  // the old content slides away, uncovering the new in place
            oldOffset = Point(-from.x * t, -from.y * t);
            break;
        case TransitionType::Fade:
            oldAlpha = 1 - t;
            break;
    }
}

// ---- the animator

Animator& Animator::shared() {
    // The object is never deleted, so the timer callback's this pointer stays valid, as do calls
    // made while other statics are being destroyed.
    static Animator* const animator = new Animator();
    return *animator;
}

// Puts the view on the list that step walks and makes sure a timer is pending. Call it after the
// animation has been stored, because schedule reads the view's end times. A view that no
// shared_ptr owns cannot be listed.
void Animator::track(View& view) {
    const auto weak = view.weak_from_this();
    if (weak.expired()) return;
    // Neither side ordering before the other means both share one owner. This finds an existing
    // entry without locking, and keeps a view from being stepped twice per frame.
    const bool known = std::any_of(views_.begin(), views_.end(), [&](const std::weak_ptr<View>& w) {
        return !w.owner_before(weak) && !weak.owner_before(w);
    });
    if (!known) views_.push_back(weak);
    Screen::main().setNeedsDisplay();
    schedule(base::now());
}

// Wakes at the next frame or at the earliest end, whichever comes first. At time 10 with an
// animation ending at 10.005, the timer is set for 10.005 rather than about 10.017.
void Animator::schedule(double now) {
    double next = now + kFrameInterval;
    for (const auto& weak : views_) {
        if (auto v = weak.lock(); v && v->animations_) next = std::min(next, v->animations_->nextEnd());
    }
    // An end that has already passed must not give the timer a negative delay.
    next = std::max(next, now);
    if (timer_ && timer_->isValid()) {
        // A pending timer is only ever moved earlier. Pushing it back would delay frames that
        // other views are waiting for.
        if (timerFireDate_ <= next) return;  // fires soon enough
        timer_->setFireDate(next);
        timerFireDate_ = next;
        return;
    }
    timerFireDate_ = next;
    timer_ = base::Timer::scheduled(next - now, false, [this] {
        // Clearing the timer first lets schedule create a fresh one. When step returns false none
        // is created, and frames stop until track is called again.
        timer_.reset();
        const double at = base::now();
        if (step(at)) schedule(at);
    });
    timer_->setKeepsFiringWhileTracking(true);
}

// Removes whatever has ended by now, forgets views that are gone or idle, and requests a redraw.
// Returns whether further frames are needed.
bool Animator::step(double now) {
    struct Landed {
        double end;
        uint64_t seq;
        std::shared_ptr<AnimationGroup> group;  // a property animation's
        Completion completion;                  // a keyed animation's
    };
    // Landed animations are gathered over all views first, so that completions can be ordered
    // across views and the lists are not touched by them during the walk.
    std::vector<Landed> landed;
    bool running = false;
    bool changed = false;
    std::vector<std::weak_ptr<View>> keep;
    for (const auto& weak : views_) {
        auto view = weak.lock();
        if (!view || !view->animations_) continue;
        ViewAnimations& anims = *view->animations_;
        auto& props = anims.properties;
        for (auto it = props.begin(); it != props.end();) {
            if (it->timing.end() <= now) {
                // The group pointer is copied before the erase, which destroys the animation's own
                // reference to it.
                landed.push_back({it->timing.end(), it->group ? it->group->seq : 0, it->group, {}});
                it = props.erase(it);
            } else {
                ++it;
            }
        }
        auto& keyed = anims.keyed;
        for (auto it = keyed.begin(); it != keyed.end();) {
            if (it->timing.end() <= now) {
                landed.push_back({it->timing.end(), it->seq, nullptr, std::move(it->animation.completion)});
                it = keyed.erase(it);
            } else {
                ++it;
            }
        }
        if (anims.transition && anims.transition->timing.end() <= now) anims.transition.reset();
        changed = true;
        if (!anims.empty()) {
            // An endless animation on a view without a window stays listed even though it does not
            // ask for frames, so a later step still finds it.
            keep.push_back(weak);
            // Endless animations only keep the frames coming while they can be seen.
            if (view->window() || std::isfinite(anims.nextEnd())) running = true;
        }
    }
    views_ = std::move(keep);
    if (changed) Screen::main().setNeedsDisplay();
    // One step can cover several ends, for instance after a jump of a manual clock. Completions go
    // out in order of end time, and equal ends in the order the animations were started, since
    // groups and keyed animations draw seq from one counter.
    std::stable_sort(landed.begin(), landed.end(), [](const Landed& a, const Landed& b) {
        return a.end != b.end ? a.end < b.end : a.seq < b.seq;
    });
    for (auto& l : landed) {
        if (l.group) {
            finishGroupPart(l.group, true);
        } else if (l.completion) {
            base::mainQueue().async([c = std::move(l.completion)] { c(true); });
        }
    }
    return running;
}

// Counts off one property animation of an animate call; the last one posts the completion. If a
// call moves frame and alpha, pending is 2. Replacing the alpha animation clears finished and
// leaves 1; when the frame lands, pending reaches 0 and the completion gets false.
void Animator::finishGroupPart(const std::shared_ptr<AnimationGroup>& group, bool finished) {
    if (!group) return;
    if (!finished) group->finished = false;
    if (--group->pending > 0) return;
    if (group->completion) {
        base::mainQueue().async([c = std::move(group->completion), f = group->finished] { c(f); });
        group->completion = {};
    }
}

// Reads the value the view has been set to, ignoring animations. Each property uses the same
// member of PropertyValue here as in valueAt and sameValue.
PropertyValue Animator::modelValue(const View& view, int property) {
    PropertyValue v;
    switch (View::Property(property)) {
        case View::Property::Frame:
            v.rect = Rect(view.origin_, view.size_);
            break;
        case View::Property::Bounds:
            v.rect = Rect(view.boundsOrigin_, view.size_);
            break;
        case View::Property::Alpha:
            v.number = view.alpha_;
            break;
        case View::Property::Background:
            v.color = view.backgroundColor_;
            break;
        case View::Property::Transform:
            v.transform = view.transform_;
            break;
        case View::Property::Value:
            v.number = view.animatedValue();
            break;
    }
    return v;
}

// What is on screen for one property: the model value, or the animated value if an animation of it
// is running. Keyed animations are not considered.
PropertyValue Animator::presentationValue(const View& view, int property, double now) {
    PropertyValue v = modelValue(view, property);
    if (!view.animations_) return v;
    for (const auto& a : view.animations_->properties) {
        if (a.property == property) v = ViewAnimations::valueAt(a, now);
    }
    return v;
}

bool Animator::sameValue(int property, const PropertyValue& a, const PropertyValue& b) {
    switch (View::Property(property)) {
        case View::Property::Frame:
            return a.rect == b.rect;
        case View::Property::Bounds:
            // Only the origin counts, because apply takes nothing else from a bounds animation; a
            // change of size is animated through Frame.
            return a.rect.origin == b.rect.origin;
        case View::Property::Alpha:
        case View::Property::Value:
            return a.number == b.number;
        case View::Property::Background:
            return a.color == b.color;
        case View::Property::Transform:
            return a.transform == b.transform;
    }
    return true;
}

void Animator::endProperty(View& view, int property, bool finished) {
    if (!view.animations_) return;
    auto& props = view.animations_->properties;
    for (auto it = props.begin(); it != props.end();) {
        if (it->property == property) {
            // Hold the group across the erase, which may drop the last other reference to it.
            auto group = it->group;
            it = props.erase(it);
            finishGroupPart(group, finished);
        } else {
            ++it;
        }
    }
}

}  // namespace detail

// ---- View's side

void View::dropAnimations() {
    if (!animations_) return;
    // Their completions still come, unfinished.
    for (auto& a : animations_->properties) detail::Animator::finishGroupPart(a.group, false);
    for (auto& k : animations_->keyed) {
        if (k.animation.completion) {
            base::mainQueue().async([c = std::move(k.animation.completion)] { c(false); });
        }
    }
    // Done last, once the completions have been handed over. A running transition has none and
    // simply disappears; the next step finds no animations and drops the view from its list.
    animations_.reset();
}

// Must be called before the property is changed, because it records the value being left. What
// happens depends on the innermost capture: record for animate, or end a running animation of the
// property when there is no capture or it is not animated.
void View::willChange(Property property) {
    auto& animator = detail::Animator::shared();
    if (animator.captures.empty()) {
        // A change made without animation lands a running animation of the property at once.
        if (animations_ && !animations_->properties.empty()) {
            detail::Animator::endProperty(*this, int(property), false);
        }
        return;
    }
    // The innermost block decides, so performWithoutAnimation inside animate suppresses animation
    // for its own changes alone.
    detail::Animator::Capture& capture = *animator.captures.back();
    if (!capture.animated) {
        if (animations_) detail::Animator::endProperty(*this, int(property), false);
        return;
    }
    // The first record of a property is kept. Setting alpha from 1 to 0.5 and then to 0 in one
    // block animates from 1 to 0.
    for (const auto& r : capture.records) {
        if (r.property == int(property) && r.view.lock().get() == this) return;
    }
    auto weak = weak_from_this();
    if (weak.expired()) return;  // not held by a shared pointer: nothing to animate from
    // Recording the value on screen, not the model, lets a new animation take over midway without
    // a jump: a fade-in interrupted at 0.4 fades out from 0.4.
    capture.records.push_back(
        {weak, int(property), detail::Animator::presentationValue(*this, int(property), base::now())});
}

void View::willChangeAnimatedValue() {
    willChange(Property::Value);
}

double View::presentedAnimatedValue() const {
    return detail::Animator::presentationValue(*this, int(Property::Value), base::now()).number;
}

void View::animate(double duration, const std::function<void()>& changes, Completion completion) {
    animate(duration, AnimationOptions{}, changes, std::move(completion));
}

// Runs the changes under a capture, then turns the records into animations sharing one group and
// one start time. The model already holds the new values when this returns.
void View::animate(double duration, const AnimationOptions& options, const std::function<void()>& changes,
                   Completion completion) {
    auto& animator = detail::Animator::shared();
    detail::Animator::Capture capture;
    capture.duration = std::max(duration, 0.0);
    capture.options = options;
    // The stack holds a pointer to a local, so it must be popped before this function returns. A
    // nested animate call pushes its own capture and collects its own records.
    animator.captures.push_back(&capture);
    if (changes) changes();
    animator.captures.pop_back();

    const double now = base::now();
    auto group = std::make_shared<detail::AnimationGroup>();
    group->completion = std::move(completion);
    group->seq = animator.nextSeq_++;
    std::vector<std::pair<std::shared_ptr<View>, detail::PropertyAnimation>> started;
    for (auto& record : capture.records) {
        auto view = record.view.lock();
        // Records hold views weakly, so a view destroyed by the changes is skipped.
        if (!view) continue;
        const auto after = detail::Animator::modelValue(*view, record.property);
        // A property set back to what was showing needs no animation and does not count towards
        // the group.
        if (detail::Animator::sameValue(record.property, record.before, after)) continue;
        // With a delay, even a zero duration goes through the animator: the old value shows until
        // the delay is over, then the new one appears.
        if (!(capture.duration > 0) && !(options.delay > 0)) {
            detail::Animator::endProperty(*view, record.property, false);  // lands at once
            continue;
        }
        detail::PropertyAnimation a;
        a.property = record.property;
        a.from = record.before;
        a.to = after;
        a.timing.start = now + std::max(options.delay, 0.0);
        a.timing.duration = capture.duration;
        a.timing.curve = options.curve;
        a.timing.autoreverse = options.autoreverse;
        a.timing.repeatCount = options.repeatCount;
        a.group = group;
        started.emplace_back(view, std::move(a));
    }
    // Set before any part is attached, so that the count is complete when the first part ends.
    group->pending = int(started.size());
    if (started.empty()) {
        // Nothing moves: the completion still comes, on the next turn.
        if (group->completion) {
            base::mainQueue().async([c = std::move(group->completion)] { c(true); });
        }
        return;
    }
    for (auto& [view, a] : started) {
        // A new animation of a property replaces the one running (which ends unfinished).
        detail::Animator::endProperty(*view, a.property, false);
        if (!view->animations_) view->animations_ = std::make_unique<detail::ViewAnimations>();
        view->animations_->properties.push_back(std::move(a));
        animator.track(*view);
    }
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
    auto& animator = detail::Animator::shared();
    detail::Animator::Capture capture;
    capture.animated = false;
    animator.captures.push_back(&capture);
    if (changes) changes();
    animator.captures.pop_back();
}

// Call this before changing the view's content, since the snapshot of the outgoing content is
// taken here. A transition already running is replaced.
void View::addTransition(const Transition& transition) {
    if (!animations_) animations_ = std::make_unique<detail::ViewAnimations>();
    detail::TransitionState state;
    state.transition = transition;
    state.timing.start = base::now();
    state.timing.duration = std::max(transition.duration, 0.0);
    state.timing.curve = transition.curve;
    // What shows now goes away during the transition; a view that shows nothing yet only comes in.
    if (isVisibleOnScreen() && !size_.isEmpty()) state.oldContent = Renderer::snapshot(*this);
    // Stored after the snapshot, which therefore does not show the view under this new transition.
    animations_->transition = std::move(state);
    detail::Animator::shared().track(*this);
}

void View::addAnimation(const std::string& key, LayerAnimation animation) {
    if (!animations_) animations_ = std::make_unique<detail::ViewAnimations>();
    // Keys are unique per view: adding one again ends the earlier animation, whose completion gets
    // false.
    removeAnimation(key);
    detail::KeyedAnimation k;
    k.key = key;
    k.timing.start = base::now() + std::max(animation.delay, 0.0);
    k.timing.duration = std::max(animation.duration, 0.0);
    k.timing.curve = animation.curve;
    k.timing.autoreverse = animation.autoreverses;
    k.timing.repeatCount = animation.repeatCount;
    k.seq = detail::Animator::shared().nextSeq_++;
    // The move comes last because the timing above is copied out of animation.
    k.animation = std::move(animation);
    animations_->keyed.push_back(std::move(k));
    detail::Animator::shared().track(*this);
}

void View::removeAnimation(const std::string& key) {
    if (!animations_) return;
    auto& keyed = animations_->keyed;
    for (auto it = keyed.begin(); it != keyed.end(); ++it) {
        if (it->key == key) {
            if (it->animation.completion) {
                base::mainQueue().async([c = std::move(it->animation.completion)] { c(false); });
            }
            // key may refer to the very entry being erased, as it does when removeAllAnimations
            // calls this, so it must not be read after this point.
            keyed.erase(it);
            setNeedsDisplay();
            return;
        }
    }
}

void View::removeAllAnimations() {
    if (!animations_) return;
    while (!animations_->keyed.empty()) removeAnimation(animations_->keyed.front().key);
    // Each call removes at least the front entry, so the loop ends. Every completion still pending
    // gets false.
    while (!animations_->properties.empty()) {
        detail::Animator::endProperty(*this, animations_->properties.front().property, false);
    }
    animations_->transition.reset();
    setNeedsDisplay();
}

bool View::hasAnimation(const std::string& key) const {
    if (!animations_) return false;
    return std::any_of(animations_->keyed.begin(), animations_->keyed.end(),
                       [&](const detail::KeyedAnimation& k) { return k.key == key; });
}

bool View::isAnimating() const {
    // The container outlives its animations, so its mere existence does not mean that something is
    // running.
    return animations_ && !animations_->empty();
}

// Maps the view's coordinates to its superview following property animations; keyed animations and
// transitions are left out.
Transform View::transformToSuperviewAsDrawn() const {
    if (!animations_ || animations_->properties.empty()) return transformToSuperview();
    // Only movements under way are followed: one asked for this very moment (or still in its delay)
    // has moved nothing yet, and a touch then finds the view at its new place, as it does when the
    // change is not animated.
    const double now = base::now();
    // Unlike presentationValue, this uses the model value until the start has passed, where
    // progress 0 would give the old place.
    const auto drawn = [&](Property property) {
        detail::PropertyValue value = detail::Animator::modelValue(*this, int(property));
        for (const auto& a : animations_->properties) {
            if (a.property == int(property) && now > a.timing.start)
                value = detail::ViewAnimations::valueAt(a, now);
        }
        return value;
    };
    const Rect frame = drawn(Property::Frame).rect;
    const Point origin = drawn(Property::Bounds).rect.origin;
    const Transform transform = drawn(Property::Transform).transform;
    // As the renderer places it.
    if (transform.isIdentity()) return Transform::translation(frame.x() - origin.x, frame.y() - origin.y);
    // Moves the centre of the bounds to zero, transforms about it, then moves it to the centre of
    // the frame. With frame (100, 50, 40, 20) and bounds origin (0, 0), the point (20, 10) goes to
    // (0, 0) and ends at (120, 60) under a pure turn or scale.
    return Transform::translation(-origin.x - frame.width() / 2, -origin.y - frame.height() / 2)
        .concat(transform)
        .concat(Transform::translation(frame.midX(), frame.midY()));
}

// Starts from the model values, so a view without animations is drawn exactly as set. The clock is
// read once, which keeps all its animations at the same moment.
Presentation View::presentation() const {
    Presentation p;
    p.frame = Rect(origin_, size_);
    p.alpha = alpha_;
    p.backgroundColor = backgroundColor_;
    p.boundsOrigin = boundsOrigin_;
    p.transform = transform_;
    if (animations_ && !animations_->empty()) animations_->apply(p, base::now());
    return p;
}

}  // namespace ui
