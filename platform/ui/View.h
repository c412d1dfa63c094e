#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/Animation.h"
#include "ui/Responder.h"

namespace gfx {
class Painter;
}

namespace ui {

class View;
class Window;
class GestureRecognizer;
using ViewPtr = std::shared_ptr<View>;

namespace detail {
struct ViewAnimations;
class Animator;
class RenderPass;
}  // namespace detail

// How a view follows its superview's size: the flexible parts of each axis share the change in
// proportion to their current lengths (equally when all are zero).
enum Autoresizing : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1u << 0,
    FlexibleWidth = 1u << 1,
    FlexibleRightMargin = 1u << 2,
    FlexibleTopMargin = 1u << 3,
    FlexibleHeight = 1u << 4,
    FlexibleBottomMargin = 1u << 5,
};
constexpr unsigned operator|(Autoresizing a, Autoresizing b) {
    return unsigned(a) | unsigned(b);
}

// Makes a view (or any ui object) held by a shared pointer and, for views, runs its didMake() hook,
// where it may use shared_from_this(): `auto label = ui::make<ui::Label>(Rect(20, 18, 220, 20));`
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args);

// A rectangle of the screen and the node of the view tree: it draws its shadow and background, then
// its own content (draw), then its subviews in order, back to front, then its border. Views are held by
// shared pointers: a superview holds its subviews; a view knows its superview without holding it.
// All calls on the main thread.
//
// Geometry: frame() is the rectangle in the superview's coordinates; bounds() is the same rectangle in
// the view's own coordinates (origin (0, 0) unless a scroll view moves it); transform() turns the
// view about its centre. Changing the size re-lays the subviews by their autoresizing masks and asks
// for layoutSubviews before the next frame.
class View : public Responder, public std::enable_shared_from_this<View> {
  public:
    View();
    explicit View(const Rect& frame);
    ~View() override;

    // ---- geometry
    // With a transform other than identity: the bounding box of the turned view.
    Rect frame() const;
    // Places the view; with a transform the untransformed rectangle takes the frame's place and size.
    void setFrame(const Rect& frame);
    Rect bounds() const { return Rect(boundsOrigin_, size_); }
    void setBounds(const Rect& bounds);
    Point center() const { return {origin_.x + size_.width / 2, origin_.y + size_.height / 2}; }
    void setCenter(Point center);
    Size size() const { return size_; }
    void setSize(Size size);
    void setOrigin(Point origin);
    const Transform& transform() const { return transform_; }
    void setTransform(const Transform& transform);

    // ---- look
    const Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& color);  // a pattern colour tiles an image
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    // Hidden itself or below a hidden view, or in no window.
    bool isVisibleOnScreen() const;
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    const Color& borderColor() const { return borderColor_; }
    void setBorderColor(const Color& color);
    // A soft shadow under the view's rounded rectangle: colour times opacity (0: none).
    void setShadow(const Color& color, double opacity, Point offset, double radius);
    double shadowOpacity() const { return shadowOpacity_; }

    // ---- identity
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Depth first, the view itself first; nullptr when none.
    View* viewWithTag(int tag);
    // A short class name for dumps and messages ("Label", "Button"); subclasses may override.
    virtual std::string className() const;

    // ---- tree (the order of subviews is the drawing order, back to front)
    View* superview() const { return superview_; }
    const std::vector<ViewPtr>& subviews() const { return subviews_; }
    Window* window() const { return window_; }
    void addSubview(const ViewPtr& view);
    void insertSubview(const ViewPtr& view, size_t index);
    void insertSubviewAbove(const ViewPtr& view, const View* sibling);
    void insertSubviewBelow(const ViewPtr& view, const View* sibling);
    void insertSubviewAbove(const ViewPtr& view, const ViewPtr& sibling) {
        insertSubviewAbove(view, sibling.get());
    }
    void insertSubviewBelow(const ViewPtr& view, const ViewPtr& sibling) {
        insertSubviewBelow(view, sibling.get());
    }
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void bringSubviewToFront(const ViewPtr& view) { bringSubviewToFront(view.get()); }
    void sendSubviewToBack(const ViewPtr& view) { sendSubviewToBack(view.get()); }
    void removeFromSuperview();
    bool isDescendantOf(const View* view) const;  // true for the view itself
    // The index of a subview; -1 when it is not one.
    int indexOfSubview(const View* view) const;

    // ---- events
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    // Off: the view and its whole subtree take no touches (they pass to what lies behind).
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    // The deepest visible view under a point (in this view's coordinates) that takes touches, front
    // to back; nullptr when none. Hidden views, views with alpha below 0.01 and views that take no
    // touches miss, and so does everything below a view whose bounds do not hold the point. A finger
    // touches what is drawn: a subview on its way somewhere (a frame, bounds or transform animation
    // under way) is found where it is drawn now, not at the place it is moving to (a movement asked
    // for this very moment has not moved it yet).
    virtual View* hitTest(Point point);
    virtual bool pointInside(Point point) const;
    // Whether the view itself (not its subtree) takes touches now; a disabled control does not.
    virtual bool takesTouches() const { return true; }

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // The controller that owns this view, or nullptr: it is the next responder before the superview.
    // A controller sets itself and clears this before it goes.
    void setViewController(Responder* controller) { controller_ = controller; }
    Responder* viewController() const { return controller_; }
    Responder* nextResponder() const override;

    // First responder: through the window the view is in. Views that take typing override
    // canBecomeFirstResponder (and the Responder typing methods).
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;
    // Makes the first responder in this subtree (the view included) resign. With force, even a
    // responder that refuses. Returns whether none is left in the subtree.
    virtual bool endEditing(bool force = false);
    // Called by the window when focus arrives or leaves (text inputs show and hide the keyboard here).
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

    // ---- coordinates (model values)
    Point convertPoint(Point point, const View* to) const;  // to == nullptr: window coordinates
    Point convertPointFrom(Point point, const View* from) const;
    Rect convertRect(const Rect& rect, const View* to) const;
    Rect convertRectFrom(const Rect& rect, const View* from) const;
    // From this view's coordinates to its superview's.
    Transform transformToSuperview() const;
    // The same as the view is drawn now, while a frame, bounds or transform animation moves it.
    Transform transformToSuperviewAsDrawn() const;
    // A point of the window in this view's coordinates as it and its superviews are drawn now: where
    // a finger at that point lands on the view.
    Point convertPointFromWindowAsDrawn(Point point) const;

    // ---- layout and size
    void setNeedsLayout();
    // Runs layoutSubviews here and below wherever it was asked for.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // The size the view would like within `size` (the current size unless a subclass knows better).
    virtual Size sizeThatFits(Size size) const;
    // Resizes the view to sizeThatFits(its current size), keeping its origin.
    void sizeToFit();
    unsigned autoresizingMask() const { return autoresizing_; }
    void setAutoresizingMask(unsigned mask) { autoresizing_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

    // ---- drawing
    // Asks for a new frame that shows this view's current state.
    void setNeedsDisplay();
    // Paints the view's own content over its background, in its bounds' coordinates (rect: the part
    // that needs painting). Runs inside a frame; it must only paint.
    virtual void draw(gfx::Painter& painter, const Rect& rect);
    // The renderer applies the view's alpha to everything draw() paints (through the painter), so a
    // draw() paints in plain colours. A translucent view without subviews is then drawn straight,
    // with no offscreen group; a class whose own drawing overlaps itself and must fade as one picture
    // returns false here and is composited as a group.
    virtual bool appliesDrawingAlpha() const { return true; }

    // ---- animation
    // Runs `changes` now and animates frame, centre, bounds, alpha, background colour and transform of
    // every view it changed (and a subclass's own animated value, below), from the values on screen
    // before to the new ones. The completion comes
    // on the main queue once the animation lands (at once, on the next turn, when nothing changed).
    static void animate(double duration, const std::function<void()>& changes, Completion completion = {});
    static void animate(double duration, const AnimationOptions& options,
                        const std::function<void()>& changes, Completion completion = {});
    // Runs `changes` with no animation, also inside an animate() block.
    static void performWithoutAnimation(const std::function<void()>& changes);
    // Draws the view's content moving in as the transition says (replacing a running transition).
    void addTransition(const Transition& transition);
    // Adds (or replaces) the keyed animation.
    void addAnimation(const std::string& key, LayerAnimation animation);
    void removeAnimation(const std::string& key);
    // Removes the keyed animations and transitions, and lands the property animations at once.
    void removeAllAnimations();
    bool hasAnimation(const std::string& key) const;
    bool isAnimating() const;
    // The values drawn at this moment.
    Presentation presentation() const;

    // ---- hooks (the default implementations do nothing)
    virtual void willMoveToSuperview(View*) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window*) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View*) {}
    virtual void willRemoveSubview(View*) {}

  protected:
    // Runs once, right after make() built the view; shared_from_this() works from here on.
    virtual void didMake() {}
    // Called after the size changed (before autoresizing the subviews).
    virtual void sizeDidChange(Size) {}

    // A number of the subclass's own that its drawing follows (a slider's value) animates as the
    // frame does: the subclass gives it through animatedValue() and calls willChangeAnimatedValue()
    // right before it changes. Changed inside animate(), it is drawn moving from the number drawn
    // before to the new one over the animation's duration; changed outside, it lands at once.
    void willChangeAnimatedValue();
    virtual double animatedValue() const { return 0; }
    // The number to draw at this moment.
    double presentedAnimatedValue() const;

    template <class T, class... Args>
    friend std::shared_ptr<T> make(Args&&... args);

  private:
    friend class Window;
    friend struct detail::ViewAnimations;
    friend class detail::Animator;
    friend class detail::RenderPass;

    enum class Property { Frame, Bounds, Alpha, Background, Transform, Value };
    void willChange(Property property);
    void dropAnimations();
    void applyFrame(Point origin, Size size);
    void resizeSubviews(Size oldSize);
    void autoresize(Size oldSuperSize, Size newSuperSize);
    void attach(const ViewPtr& view, size_t index);
    void detachFromSuperview();
    void setWindowRecursive(Window* window);
    void markSubtreeNeedsLayout();

    View* superview_ = nullptr;
    Window* window_ = nullptr;
    Responder* controller_ = nullptr;
    std::vector<ViewPtr> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::unique_ptr<detail::ViewAnimations> animations_;

    Point origin_;
    Size size_;
    Point boundsOrigin_;
    Transform transform_;
    Color backgroundColor_;
    Color borderColor_ = Color::black();
    Color shadowColor_ = Color::black();
    Point shadowOffset_{0, -3};
    double alpha_ = 1;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    double shadowOpacity_ = 0;
    double shadowRadius_ = 3;
    int tag_ = 0;
    unsigned autoresizing_ = AutoresizingNone;
    bool hidden_ = false;
    bool clipsToBounds_ = false;
    bool userInteractionEnabled_ = true;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool subtreeNeedsLayout_ = true;
};

template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    auto made = std::make_shared<T>(std::forward<Args>(args)...);
    if constexpr (std::is_base_of_v<View, T>) static_cast<View&>(*made).didMake();
    return made;
}

// The views of a subtree, depth first, the root first, that are of class T.
template <class T>
void collectViews(View& root, std::vector<T*>& out) {
    if (auto* t = dynamic_cast<T*>(&root)) out.push_back(t);
    for (const auto& sub : root.subviews()) collectViews(*sub, out);
}

}  // namespace ui
