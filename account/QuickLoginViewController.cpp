/*
 * Logs a member in by mobile number and texted code, using one service call for both steps:
 * without a code it asks for one, with a code it logs in. The countdown blocks repeated requests
 * in between. A successful login goes into the session first, and loggedIn then closes one or two
 * screens depending on sign_, possibly opening resume creation.
 */
#include "account/QuickLoginViewController.h"

#include <optional>
#include <utility>

#include "account/AccountRows.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/MainThreadRequest.h"
#include "net/T_Interface.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/Make.h"

void QuickLoginViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    ui::View& root = *view();
    root.setBackgroundColor(accountrows::pageColor());
    accountrows::addBackgroundTap(root);
    const double width = root.bounds().width();
    const double h = accountrows::kRowHeight;
    auto phone =
        accountrows::addFieldRow(root, gfx::Rect(0, 0, width, h), "", "请输入手机号", false, false, 100);
    phoneNumber_ = phone.field;
    phoneNumber_->setKeyboardType(ui::KeyboardType::NumberPad);
    auto code = accountrows::addCodeButton(*phone.row, 100);
    timeLab_ = code.label;
    getNumber_ = code.button;
    countdown_.attach(timeLab_, getNumber_);
    getNumber_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                          &QuickLoginViewController::getNumber);

    auto codeRow =
        accountrows::addFieldRow(root, gfx::Rect(0, h + 1, width, h), "", "请输入验证码", false, true);
    authenticate_ = codeRow.field;
    // The row may come without a clear button, so it is tested before the action is attached.
    if (codeRow.clear) {
        codeRow.clear->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                                 &QuickLoginViewController::phoneCancel);
    }
    phoneNumber_->setDelegate(ui::shared(this));
    authenticate_->setDelegate(ui::shared(this));

    auto submit = accountrows::addRedButton(root, gfx::Rect(20, 2 * (h + 1) + 20, width - 40, 44), "登录");
    submit->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      &QuickLoginViewController::submitButClick);
}

void QuickLoginViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("快捷登录");
}

bool QuickLoginViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void QuickLoginViewController::phoneCancel() {
    authenticate_->setText("");
}

void QuickLoginViewController::getNumber() {
    if (countdown_.isCounting()) return;
    // The permission is a scoped object and has to outlive the request below, so it must stay a
    // named local.
    const AllowMainThreadRequest shortWait(MainThreadRequest::SmsCode);
    // The missing fourth argument is what makes this a request for a code; submitButClick passes
    // the typed code there.
    const auto sent =
        T_Interface().loginByUsername(std::nullopt, std::nullopt, phoneNumber_->text(), std::nullopt);
    // The answer serves only as a sign that the request went through and is not kept. Without one
    // the button stays usable.
    if (sent) countdown_.start();
}

void QuickLoginViewController::submitButClick() {
    // Only an empty code is stopped here; whether it is right is for the service to decide.
    if (authenticate_->text().empty()) {
        InitData::netAlert("验证码不能为空!");
        return;
    }
    view()->endEditing(true);
    frame::load(
        this,
        [mobile = phoneNumber_->text(), code = authenticate_->text()] {
            return T_Interface().loginByUsername(std::nullopt, std::nullopt, mobile, code);
        },
        [](QuickLoginViewController& s, std::optional<T_User> user) {
            if (!user) return;
            // A login by code keeps no password to log in with again.
            user->userpwd.clear();
            // The open id is cleared as well, so the stored record carries neither of the two
            // credentials.
            user->openID.clear();
            InitData::setUser(std::move(user));
            // Has to follow setUser, because loggedIn reads the member back from the session.
            s.loggedIn();
        });
}

void QuickLoginViewController::loggedIn() {
    // Kept in a local because this screen leaves the stack below, yet the resume screen is still
    // pushed onto it.
    auto stack = myNavigationController();
    if (!stack) return;
    if (sign_ > 0) {
        // Takes away this screen and the one beneath it, and returns early, so resume creation is
        // not offered on this path.
        stack->popViewControllers(2);
        return;
    }
    // This screen goes, and the login screen that opened it, back on top with a member who came in
    // without a password, gives its place to the member's home.
    stack->popViewControllers(1);
    // A person without a resume starts one over the member centre, which back then returns to.
    const T_User user = InitData::getUser().value_or(T_User{});
    // A member with utype 2 and no profile goes on to resume creation; with a profile, or with
    // another utype, the pop above was the last step.
    if (user.utype == 2 && !user.profile) {
        if (auto create = ui::ClassRegistry::make("CreateResumeViewController"))
            stack->pushAndDisplayViewController(create);
    }
}
