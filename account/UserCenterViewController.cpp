#include "account/UserCenterViewController.h"

#include "core/InitData.h"
#include "net/T_Interface.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Make.h"

void UserCenterViewController::viewDidLoad() {
    auto button = ui::makeButton(ui::Rect(20, 300, InitData::Width() - 40, 40), "退出登录",
                                 {.color = ui::Color::white()},
                                 {.background = InitData::getSkinColor(), .cornerRadius = 5});
    button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &UserCenterViewController::logout);
    view()->addSubview(button);
}

void UserCenterViewController::logout() {
    record("logout");
    const T_User user = InitData::getUser().value_or(T_User{});
    if (!T_Interface().loginOutByUsername(user.username, user.userpwd)) return;
    InitData::setUser(std::nullopt);
    auto keep = ui::shared(this);  // the stack lets go of this screen below
    if (auto stack = myNavigationController()) {
        stack->setTabBarHidden(false);
        if (auto login = ui::ClassRegistry::make("LoginViewController"))
            stack->popAndPushViewController(login);
    }
}
