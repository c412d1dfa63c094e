#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
}

// What a screen asks of the stack that holds it. Every operation is optional: the defaults do
// nothing (getRightBtn gives no buttons). The stack's bar title is `setBarTitle`, so that it does not
// clash with a screen's own title.
class SuperViewControllerDelegate {
  public:
    virtual ~SuperViewControllerDelegate() = default;

    virtual void setTabBarHidden(bool) {}
    virtual void setReturnBtnHidden(bool) {}
    virtual void setNavigationBarColor(const gfx::Color&) {}
    virtual void setBarTitle(const std::string&) {}
    // The bar's right buttons, the first one rightmost; an empty list removes them.
    virtual void setRightBtn(const std::vector<std::shared_ptr<ui::Button>>&) {}
    virtual void setLeftBtn(const std::shared_ptr<ui::Button>&) {}
    virtual std::vector<std::shared_ptr<ui::Button>> getRightBtn() { return {}; }
    virtual void hidenItsTabBar(bool) {}
    virtual void setNavigaionBarHidden(bool) {}
    virtual void setFirstViewController(const ui::ViewControllerPtr&) {}
    virtual void pushAndDisplayViewController(const ui::ViewControllerPtr&) {}
    virtual void popAndPushViewController(const ui::ViewControllerPtr&) {}
    virtual void dismissViewController() {}
    virtual void popToRootViewController() {}
    virtual void popViewControllers(int) {}
};

// The base of every screen that lives on a tab's stack. Made with ui::make, so its view is built and
// viewDidLoad has run before its creator calls any setter on it. The stack tells it when it becomes
// the top (viewCanBeSee) and when it stops being the top (viewCannotBeSee, possibly twice in a row):
// a screen sets its bar title, colour and buttons in viewCanBeSee and clears its right buttons,
// timers and observers in viewCannotBeSee. Tab switches and the platform's appearance calls do not
// reach these hooks.
class SuperViewController : public ui::ViewController {
  public:
    SuperViewController();
    ~SuperViewController() override;

    // The plain view, in the screens' light grey (238, 239, 240).
    void loadView() override;

    // The stack the screen is on (held weakly: the stack holds its screens); null before the screen
    // was pushed, and once its stack is gone.
    std::shared_ptr<SuperViewControllerDelegate> myNavigationController() const {
        return myNavigationController_.lock();
    }
    void setMyNavigationController(std::weak_ptr<SuperViewControllerDelegate> stack) {
        myNavigationController_ = std::move(stack);
    }

    // ---- hooks (empty here)
    virtual void viewCanBeSee() {}
    virtual void viewCannotBeSee() {}
    virtual void nextViewController() {}

    static gfx::Color backgroundColor() { return gfx::Color::rgb(238, 239, 240); }

  private:
    std::weak_ptr<SuperViewControllerDelegate> myNavigationController_;
};
