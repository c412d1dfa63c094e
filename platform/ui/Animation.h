#pragma once
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/Types.h"

// Animation descriptions. Views run them (View::animate, View::addTransition, View::addAnimation) on
// the process clock: the model values change at once, only what is drawn moves. A frame timer runs at
// 60 Hz while something animates and not at all otherwise; on a manual clock an animation lands when
// the test moves the clock past its end.
namespace ui {

enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };

// Progress 0..1 of time mapped through a timing curve.
double applyCurve(Curve curve, double t);

struct AnimationOptions {
    double delay = 0;
    Curve curve = Curve::EaseInOut;
    bool autoreverse = false;
    // Times the animation plays; infinity repeats until it is removed.
    double repeatCount = 1;
};

// The last step of an animation: called on the main queue once it lands, with whether it ran to its
// end (false: removed or replaced before). Accepts callables with or without the flag.
class Completion {
  public:
    Completion() = default;
    Completion(std::nullptr_t) {}
    template <class F, std::enable_if_t<std::is_invocable_v<F&, bool>, int> = 0>
    Completion(F f) : fn_(std::move(f)) {}
    template <class F, std::enable_if_t<!std::is_invocable_v<F&, bool> && std::is_invocable_v<F&>, int> = 0>
    Completion(F f) : fn_([g = std::move(f)](bool) mutable { g(); }) {}

    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()(bool finished) const {
        if (fn_) fn_(finished);
    }

  private:
    std::function<void(bool)> fn_;
};

// A transition of a view's content: the view is drawn moving in from an edge (push) or uncovered
// from an edge (reveal), starting when it is added.
enum class TransitionType { Push, Reveal, Fade };
enum class TransitionSubtype { FromLeft, FromRight, FromTop, FromBottom };

struct Transition {
    TransitionType type = TransitionType::Push;
    TransitionSubtype subtype = TransitionSubtype::FromLeft;
    double duration = 0.3;
    Curve curve = Curve::EaseInOut;
};

// A keyed animation of one property, drawn over the view's model value while it runs and removed at
// its end (the model value shows again). Values are key frames spread evenly over the duration
// (or at keyTimes, 0..1, when given).
struct LayerAnimation {
    enum class Property {
        Position,  // the view's centre, in its superview (points)
        Opacity,   // alpha
        Rotation,  // rotation about the centre, radians
        Scale,     // uniform scale about the centre
    };

    Property property = Property::Opacity;
    std::vector<double> values;  // Opacity, Rotation, Scale
    std::vector<Point> points;   // Position
    std::vector<double> keyTimes;
    double duration = 0.25;
    double delay = 0;
    Curve curve = Curve::Linear;
    bool autoreverses = false;
    double repeatCount = 1;  // infinity: until removed
    Completion completion;

    static constexpr double forever() { return std::numeric_limits<double>::infinity(); }

    static LayerAnimation position(Point from, Point to, double duration);
    static LayerAnimation opacity(std::vector<double> keyFrames, double duration);
    static LayerAnimation rotation(double fromRadians, double toRadians, double duration);
    static LayerAnimation scale(double from, double to, double duration);

    LayerAnimation& withCurve(Curve c) {
        curve = c;
        return *this;
    }
    LayerAnimation& autoreversing(bool on = true) {
        autoreverses = on;
        return *this;
    }
    LayerAnimation& repeating(double count) {
        repeatCount = count;
        return *this;
    }
    LayerAnimation& then(Completion c) {
        completion = std::move(c);
        return *this;
    }
};

// What a view looks like at this moment: its model values with the running animations applied.
struct Presentation {
    Rect frame;          // untransformed frame (origin and size) in the superview
    Point boundsOrigin;  // the bounds' origin (scrolling)
    double alpha = 1;
    gfx::Color backgroundColor;
    Transform transform;  // about the centre
    Point contentOffset;  // where a transition draws the view's content, relative to the view
};

}  // namespace ui
