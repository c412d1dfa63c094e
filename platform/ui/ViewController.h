#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "ui/View.h"

namespace ui {

class ViewController;
class NavigationController;
class TabBarController;
class TabBarItem;
using ViewControllerPtr = std::shared_ptr<ViewController>;

// Makes a view controller in two steps: constructs it, held by a shared pointer, then builds its view
// (loadView, then viewDidLoad). So a screen's viewDidLoad runs before its creator calls any setter on
// it, and shared_from_this() works there. `auto screen = ui::make<HomeScreen>(args...);`
template <class T>
concept ControllerType = std::is_base_of_v<ViewController, T>;
template <ControllerType T, class... Args>
std::shared_ptr<T> make(Args&&... args);

// The same as make<T>() for controllers, under a name that says so.
template <class T, class... Args>
std::shared_ptr<T> makeController(Args&&... args);

// Where a controller stands in showing on screen.
enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

// Owns one screen's view and follows its life: the view is built on first access (loadView, then
// viewDidLoad), and the controller is told when its view comes on screen and goes away
// (viewWillAppear / viewDidAppear / viewWillDisappear / viewDidDisappear) when it is made a window's
// root, presented or dismissed, when its tab is switched to or away from, and when it is pushed or
// popped in a NavigationController. Containers pass these calls on to the child controllers whose
// views are inside their own.
//
// When a view changes place, the calls come in this order: the leaving controller's will-disappear,
// the arriving one's will-appear, the change (and its animation), then the leaving one's
// did-disappear and the arriving one's did-appear.
//
// It is the next responder of its view: touches that no view handles reach touchesBegan/Moved/Ended
// here, then go on to the view's superview (or, for a presented controller, to its presenter).
// Controllers are held by shared pointers (make<T>); main thread only.
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
  public:
    ViewController();
    ~ViewController() override;

    // ---- the view
    // Builds the view on first access. Do not touch it in a constructor: a subclass's loadView and
    // viewDidLoad cannot run yet there (make<T> builds it right after).
    const ViewPtr& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded();
    // Makes the view: a plain view of the screen's size by default. An override makes its own and
    // hands it to setView().
    virtual void loadView();
    // Called once, right after the view is built.
    virtual void viewDidLoad() {}
    void setView(ViewPtr view);

    const std::string& title() const { return title_; }
    // Virtual: a screen that shows its title elsewhere (in the bar of its own stack) takes the call
    // also when its caller holds it as a plain controller (made by class name).
    virtual void setTitle(const std::string& title) { title_ = title; }

    // ---- appearance (the defaults do nothing)
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    Appearance appearance() const { return appearance_; }
    // For containers: start and end a change of this controller's showing. A call that would not
    // change its state is ignored, so a controller is never told twice that it appears. Both are
    // passed on to the child controllers shown inside the view.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // ---- children (a container holds its children; a child knows its parent)
    ViewController* parentViewController() const { return parent_; }
    const std::vector<ViewControllerPtr>& childViewControllers() const { return children_; }
    // Adds a child (taking it from its former parent). The container places the child's view.
    void addChildViewController(const ViewControllerPtr& child);
    void removeFromParentViewController();
    // The nearest container of that kind above this controller, or nullptr.
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;
    // How the controller shows in a tab bar (made on first use).
    TabBarItem& tabBarItem();

    // ---- modal presentation
    // Shows `controller` over the whole window, on behalf of the outermost container of this one:
    // animated, its view slides up from the bottom over 0.3 s. The completion runs once it has
    // landed. Refused (with a message on stderr, no completion) when this controller is not in a
    // window, already presents one, or `controller` is presented or a child elsewhere.
    void presentViewController(const ViewControllerPtr& controller, bool animated,
                               std::function<void()> completion = {});
    // Called on a presenter: dismisses what it presents (and whatever that presents in turn); called
    // on a presented controller: asks its presenter to dismiss it. Animated, the view slides down
    // over 0.3 s; the completion runs after it has gone. Does nothing when nothing is presented.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    // The controller that presents this one (or its outermost container), or nullptr.
    ViewController* presentingViewController() const;
    // The controller this one (or its outermost container) presents, or nullptr.
    ViewController* presentedViewController() const;

    Responder* nextResponder() const override;

  private:
    friend class Window;
    ViewController* outermost();
    const ViewController* outermost() const;
    // While presenting: the presenter's view leaves the window once the presented one has landed,
    // and comes back to the same place when it is dismissed.
    void setCoveredByPresentation(bool covered);
    // The controller that shows on top: this one, or the last of the ones presented above it.
    ViewController* topPresented();

    ViewPtr view_;
    std::string title_;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    ViewController* parent_ = nullptr;
    std::vector<ViewControllerPtr> children_;
    std::unique_ptr<TabBarItem> tabBarItem_;

    ViewControllerPtr presented_;
    ViewController* presenting_ = nullptr;
    uint64_t transitionSeq_ = 0;  // the presentation change in progress (stale completions skip)
    bool dismissing_ = false;
    std::weak_ptr<View> coveredSuperview_;  // where the view was before a presentation covered it
    size_t coveredIndex_ = 0;
};

template <ControllerType T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    auto made = std::make_shared<T>(std::forward<Args>(args)...);
    static_cast<ViewController&>(*made).loadViewIfNeeded();
    return made;
}

template <class T, class... Args>
std::shared_ptr<T> makeController(Args&&... args) {
    static_assert(std::is_base_of_v<ViewController, T>, "makeController makes view controllers");
    return make<T>(std::forward<Args>(args)...);
}

}  // namespace ui
