#pragma once
// Internals of view animation; not for use outside platform/ui.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Image.h"
#include "ui/Animation.h"
#include "ui/View.h"

namespace base {
class Timer;
}

namespace ui::detail {

// The animations started by one animate() call: their completion runs once all of them are done.
struct AnimationGroup {
    Completion completion;
    int pending = 0;
    bool finished = true;
    uint64_t seq = 0;
};

// One value of an animatable property.
struct PropertyValue {
    Rect rect;            // Frame: origin and size; Bounds: the origin
    double number = 0;    // Alpha; Value
    gfx::Color color;     // Background
    Transform transform;  // Transform
};

struct Timing {
    double start = 0;  // when it starts moving (after any delay)
    double duration = 0;
    Curve curve = Curve::EaseInOut;
    bool autoreverse = false;
    double repeatCount = 1;

    // When it lands (infinity for endless repeats).
    double end() const;
    // Progress 0..1 through the values at a moment (after the curve), following repeats and
    // reversals; 0 before the start.
    double progress(double now) const;
};

struct PropertyAnimation {
    int property = 0;  // View::Property
    PropertyValue from;
    PropertyValue to;
    Timing timing;
    std::shared_ptr<AnimationGroup> group;
};

struct KeyedAnimation {
    std::string key;
    LayerAnimation animation;
    Timing timing;
    uint64_t seq = 0;
};

struct TransitionState {
    Transition transition;
    Timing timing;
    gfx::Image oldContent;  // the view as it was drawn when the transition began (empty: not shown)

    // Where the new and the old content are drawn, relative to the view, at a moment; and how
    // opaque the old content is.
    void offsets(Size size, double now, Point& newOffset, Point& oldOffset, double& oldAlpha) const;
};

struct ViewAnimations {
    std::vector<PropertyAnimation> properties;
    std::vector<KeyedAnimation> keyed;
    std::optional<TransitionState> transition;

    bool empty() const { return properties.empty() && keyed.empty() && !transition; }
    // Earliest end of what runs (infinity when only endless ones run).
    double nextEnd() const;
    void apply(Presentation& p, double now) const;
    // The value of a property animation at a moment (only its property's field is set).
    static PropertyValue valueAt(const PropertyAnimation& a, double now);
};

// Drives every running animation from one frame timer and lands them in order.
class Animator {
  public:
    static Animator& shared();

    // The view got an animation: make sure the frame timer runs.
    void track(View& view);
    // Lands and removes what ended by `now`; posts completions in order. Returns whether anything
    // still runs in a window.
    bool step(double now);

    // animate() blocks being recorded, innermost last.
    struct Record {
        std::weak_ptr<View> view;
        int property;
        PropertyValue before;
    };
    struct Capture {
        bool animated = true;
        double duration = 0;
        AnimationOptions options;
        std::vector<Record> records;
    };
    std::vector<Capture*> captures;

    // Ends property animations of a view: removed (not finished) unless `land`.
    static void endProperty(View& view, int property, bool finished);
    static void finishGroupPart(const std::shared_ptr<AnimationGroup>& group, bool finished);
    static PropertyValue presentationValue(const View& view, int property, double now);
    static PropertyValue modelValue(const View& view, int property);
    static bool sameValue(int property, const PropertyValue& a, const PropertyValue& b);

  private:
    void schedule(double now);
    std::vector<std::weak_ptr<View>> views_;
    std::shared_ptr<base::Timer> timer_;
    double timerFireDate_ = 0;
    uint64_t nextSeq_ = 1;
    friend class ui::View;
};

}  // namespace ui::detail
