#include "account/LoginViewController.h"

#include <string>

#include "core/InitData.h"
#include "base/OwnedTimer.h"
#include "ui/Make.h"

void LoginViewController::viewCanBeSee() {
    ScreenStub::viewCanBeSee();
    if (auto stack = myNavigationController()) stack->setNavigationBarColor(InitData::getSkinColor());
    record("login stored member");
    weibo_ = base::NotificationCenter::defaultCenter().add(
        "weibo", nullptr,
        base::whileAlive(ui::shared(this),
                         [](LoginViewController& s, const base::Notification& n) { s.weiboLogin(n); }));
}

void LoginViewController::viewCannotBeSee() {
    ScreenStub::viewCannotBeSee();
    weibo_.reset();
}

void LoginViewController::setSign(int sign) {
    sign_ = sign;
    record("setSign " + std::to_string(sign));
}

void LoginViewController::weiboLogin(const base::Notification& notification) {
    const std::string* uid = notification.get<std::string>("uid");
    const std::string* nick = notification.get<std::string>("nick");
    record("weiboLogin " + (uid ? *uid : std::string()) + " " + (nick ? *nick : std::string()));
}
