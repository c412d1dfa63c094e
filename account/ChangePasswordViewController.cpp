#include "account/ChangePasswordViewController.h"

#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Company.h"
#include "net/T_Interface.h"

namespace {

bool acceptable(const std::string& password) {
    return password.size() >= 6 && password.size() <= 18 && InitData::stringIsalnum(password);
}

}  // namespace

void ChangePasswordViewController::sureButClick(const std::string& oldPwd, const std::string& newPwd,
                                                const std::string& repeated) {
    record("sureButClick");
    if (!acceptable(oldPwd) || !acceptable(newPwd)) {
        InitData::netAlert("请输入6-18位数字或字母");
        return;
    }
    if (repeated != newPwd) {
        InitData::netAlert("确认密码必须与新密码相同");
        return;
    }
    const T_User user = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [company = type_ == 1, user, oldPwd, newPwd, repeated] {
            if (company) return ITF_Company().editPasswordByUser(user, oldPwd, newPwd, repeated);
            return T_Interface().editPasswordByUsername(user.username, user.userpwd, oldPwd, newPwd,
                                                        repeated);
        },
        [newPwd](ChangePasswordViewController& s, bool done) {
            if (!done) return;
            s.record("password changed");
            if (auto stack = s.myNavigationController()) stack->dismissViewController();
            if (auto member = InitData::getUser()) {
                member->userpwd = newPwd;
                InitData::setUser(member);
            }
        });
}
