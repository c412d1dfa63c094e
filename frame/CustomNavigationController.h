#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/NotificationCenter.h"
#include "frame/NavigationBarView.h"
#include "frame/SuperViewController.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
}

// One tab's stack of screens under its own bar. The screens' views lie one over another in the
// content area, in stack order, the top one last; each screen lays itself out. The screens are not
// child controllers: the stack tells a screen when it becomes the top (viewCanBeSee) and when it
// stops being the top (viewCannotBeSee) itself. On a pop it restores no button, but it gives the
// screen that comes back the bar title it showed when it was first covered (its own title when it
// has one), before the screen's viewCanBeSee sets its own: a screen that sets no title never shows
// the title of a screen that has closed.
//
// Whenever the stack is down to its root, by any pop or by the root being replaced, it shows no back
// arrow, whatever a screen asked; a pop that ends at the root also brings the tab bar back.
//
// A hook may move the stack itself (a screen that closes as it is told it leaves): the operation that
// sent it then leaves the stack as the hook left it, and a screen is only told what still holds when
// its turn comes (viewCanBeSee while it is the top, viewCannotBeSee while it is on the stack). A
// screen taken off is let go on the main queue's next turn, after what it let go itself as it left.
//
// Made with ui::make<CustomNavigationController>(root): the view tree is built, the "relogin"
// observer registered and the root pushed (so the root gets its first viewCanBeSee) while the stack
// is made. The stack holds its screens; each screen knows its stack weakly. Main thread.
class CustomNavigationController : public ui::ViewController,
                                   public SuperViewControllerDelegate,
                                   public NavigationBarViewDelegate {
  public:
    explicit CustomNavigationController(ui::ViewControllerPtr root);
    ~CustomNavigationController() override;

    void loadView() override;
    void viewDidLoad() override;

    // The screens, the root first and the top last.
    const std::vector<ui::ViewControllerPtr>& controllers() const { return controllers_; }
    ui::ViewController* topViewController() const {
        return controllers_.empty() ? nullptr : controllers_.back().get();
    }

    // ---- moving screens
    // Pushes the screen, unless it is of exactly the top's class (then nothing happens at all).
    void pushAndDisplayViewController(const ui::ViewControllerPtr& screen) override;
    // Pops the top screen (nothing on a stack of one).
    void dismissViewController() override;
    // The presenting controller's own dismissal stays reachable beside the pop.
    using ui::ViewController::dismissViewController;
    // Replaces the top screen by this one.
    void popAndPushViewController(const ui::ViewControllerPtr& screen) override;
    // Pops up to `count` screens, never the root; the top is then shown again and told viewCanBeSee,
    // also when nothing was popped.
    void popViewControllers(int count) override;
    // Drops every screen above the root, telling no screen.
    void popToRootViewController() override;
    // The back action of both back buttons.
    void returnButtonClicked() override;

    // ---- the bar and the tab bar
    void setBarTitle(const std::string& title) override;
    void setRightBtn(const std::vector<std::shared_ptr<ui::Button>>& buttons) override;
    std::vector<std::shared_ptr<ui::Button>> getRightBtn() override;
    void setLeftBtn(const std::shared_ptr<ui::Button>& button) override;
    void setNavigationBarColor(const gfx::Color& color) override;
    // The tab bar of the tab bar controller that holds this stack, while the stack's tab is the one in
    // sight; else once its tab comes into sight again. Nothing is resized.
    void setTabBarHidden(bool hidden) override;
    // The stack's tab comes into sight: the tab bar as the stack last asked.
    void viewWillAppear(bool animated) override;
    // Shows or hides the back arrow; on a stack of one it stays hidden.
    void setReturnBtnHidden(bool hidden) override;
    // Hidden: the content area fills the screen and the bar area lies above it, out of sight.
    void setNavigaionBarHidden(bool hidden) override;
    void setFirstViewController(const ui::ViewControllerPtr& screen) override;

    // ---- hooks, passed to the top screen
    void viewCanBeSee();
    void viewCannotBeSee();
    void nextViewController();

    // ---- views
    const ui::ViewPtr& showContentView() const { return showContentView_; }
    const ui::ViewPtr& navBarView() const { return navBarView_; }
    const std::shared_ptr<NavigationBarView>& navBar() const { return navBar_; }
    const std::shared_ptr<ui::Button>& returnBut() const { return returnBut_; }

    // The "relogin" notification acts once per process (on the first stack that gets it): that stack
    // pops to its root and pushes a new "LoginViewController". Tests put the count back to 0.
    static void resetReloginCount();

  private:
    enum class Hook { CanBeSee, CannotBeSee, Next };
    // Sends the hook to the screen while what it says still holds: viewCanBeSee and nextViewController
    // to the top only, viewCannotBeSee to a screen still on this stack.
    void hook(const ui::ViewControllerPtr& screen, Hook hook);
    bool holds(const ui::ViewControllerPtr& screen) const;
    bool isTop(const ui::ViewControllerPtr& screen) const;
    std::shared_ptr<SuperViewControllerDelegate> selfAsDelegate();
    void adopt(const ui::ViewControllerPtr& screen);
    void displayViewAtIndex(size_t index);
    // Takes the top screen off: its view leaves the content area and its entry the list; the stack
    // lets go of it on the main queue's next turn. Down to the root, the back arrow hides.
    void removeTop();
    // After a pop: back at the root, the tab bar shows.
    void showTabBarAtRoot();
    // Puts the screen on top, shows it and tells it so.
    void append(const ui::ViewControllerPtr& screen);
    // The top is about to be covered: the bar title it shows is kept, the first time.
    void keepTitleOfTop();
    // The top is back: its own title, else the one it showed when first covered.
    void restoreTitleOfTop();
    void relogin();
    void applyTabBarHidden();

    ui::ViewControllerPtr root_;  // until the view is built
    std::vector<ui::ViewControllerPtr> controllers_;
    std::unordered_map<const ui::ViewController*, std::string> coveredTitles_;  // screens on the stack only
    ui::ViewPtr showContentView_;
    ui::ViewPtr navBarView_;
    std::shared_ptr<NavigationBarView> navBar_;
    std::shared_ptr<ui::Button> returnBut_;
    base::NotificationCenter::Token relogin_;
    bool tabBarHidden_ = false;  // as the stack last asked
};
