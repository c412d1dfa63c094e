/*
 * Builds a form of four fields, checks what was typed, sends the registration and opens the screen
 * that follows. Input that passes the checks goes to frame::load, whose last function gets the
 * user record or nothing. type_ must be set before the form is sent: it goes with the request, is
 * handed on to the phone form, and decides which user is kept and which screen comes next.
 */
#include "account/RegisterViewController.h"

#include <optional>
#include <utility>

#include "account/AccountRows.h"
#include "account/PhoneRegistViewController.h"
#include "base/Text.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Apply.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Make.h"

namespace {

// The length is counted in UTF-16 units, not bytes, and both ends of the range are allowed. Six
// common Chinese characters take 18 bytes in UTF-8 but count as 6.
bool goodLength(const std::string& password) {
    const size_t length = base::text::utf16Length(password);
    return length >= 6 && length <= 18;
}

}  // namespace

void RegisterViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    ui::View& root = *view();
    accountrows::preparePage(root);
    const double width = root.bounds().width();
    const double h = accountrows::kRowHeight;
    userNameField_ =
        accountrows::addFieldRow(root, gfx::Rect(0, 0, width, h), "username.jpg", "请输入用户名", false)
            .field;
    // Each row starts h + 1 below the one before, which leaves a 1-pt gap: were h 44, the rows
    // would start at 0, 45, 90 and 135 and the red button at 200.
    emailField_ =
        accountrows::addFieldRow(root, gfx::Rect(0, h + 1, width, h), "email.png", "请输入常用邮箱", false)
            .field;
    emailField_->setKeyboardType(ui::KeyboardType::EmailAddress);
    passWordField_ = accountrows::addFieldRow(root, gfx::Rect(0, 2 * (h + 1), width, h), "password.jpg",
                                              "请输入6-18位密码", true)
                         .field;
    againField_ = accountrows::addFieldRow(root, gfx::Rect(0, 3 * (h + 1), width, h), "password.jpg",
                                           "请确认密码", true)
                      .field;
    for (auto* field : {userNameField_.get(), emailField_.get(), passWordField_.get(), againField_.get()}) {
        field->setDelegate(ui::shared(this));
    }
    const double below = 4 * (h + 1) + 20;
    auto reg = accountrows::addRedButton(root, gfx::Rect(20, below, width - 40, 44), "注册");
    reg->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                   &RegisterViewController::registerButClick);
    auto back = ui::makeButton(gfx::Rect(width - 200, below + 54, 180, 30), "已有账号，立即登陆>>",
                               {gfx::Font::system(13), gfx::Color::gray(0.45), gfx::TextAlign::Right});
    back->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &RegisterViewController::gotoLogin);
    root.addSubview(back);
}

void RegisterViewController::viewCanBeSee() {
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("注册");
    auto phone = ui::makeButton(gfx::Rect(0, 0, 80, 40), "手机注册",
                                {gfx::Font::system(14), gfx::Color::white(), gfx::TextAlign::Center});
    phone->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                     &RegisterViewController::phoneRegister);
    // The bar belongs to the stack and not to this screen, so the button is set on each showing
    // and viewCannotBeSee takes it off again.
    stack->setRightBtn({phone});
}

void RegisterViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

bool RegisterViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void RegisterViewController::registerButClick() {
    // The first failing test wins, so a tap raises at most one alert, for the topmost field that
    // fails.
    const char* problem = nullptr;
    if (userNameField_->text().empty()) {
        problem = "请输入用户名";
    } else if (emailField_->text().empty()) {
        problem = "请输入常用邮箱";
    } else if (!goodLength(passWordField_->text())) {
        problem = "请输入6-18位密码";
    } else if (passWordField_->text() != againField_->text()) {
        // Reached only when the first password has a valid length, so an empty repeat is reported
        // as a mismatch too.
        problem = "两次输入密码不同";
    }
    if (problem) {
        InitData::netAlert(problem);
        return;
    }
    view()->endEditing(true);
    frame::load(
        this,
        [type = type_, name = userNameField_->text(), email = emailField_->text(),
         pwd = passWordField_->text(), again = againField_->text()] {
            return ITF_Apply().emailRegisterByType(type, name, email, pwd, again);
        },
        [name = userNameField_->text(), pwd = passWordField_->text()](RegisterViewController& s,
                                                                      std::optional<T_User> user) {
            if (!user) return;
            // For either type the returned record becomes the session's user first; the person
            // branch below then replaces it. A type other than 1 or 2 stops here, with the form
            // still showing.
            InitData::setUser(std::move(user));
            auto stack = s.myNavigationController();
            if (s.type_ == 1) {
                // The registration already stands at this point: if the next screen cannot be
                // made, the user stays stored and the form stays open.
                if (auto next = ui::ClassRegistry::make("EditCompanyViewController"); next && stack) {
                    stack->popAndPushViewController(next);
                }
            } else if (s.type_ == 2) {
                // A person is logged in by name and password the next time the login screen shows.
                T_User person;
                person.username = name;
                person.userpwd = pwd;
                InitData::setUser(person);
                if (auto next = ui::ClassRegistry::make("CreateResumeViewController"); next && stack) {
                    stack->popAndPushViewController(next);
                }
            }
        });
}

void RegisterViewController::phoneRegister() {
    auto stack = myNavigationController();
    if (!stack) return;
    auto phone = ui::make<PhoneRegistViewController>();
    phone->setType(type_);
    // Pushed on top and not swapped in, so this form and its typed text remain underneath.
    stack->pushAndDisplayViewController(phone);
}

void RegisterViewController::gotoLogin() {
    if (auto stack = myNavigationController()) stack->popViewControllers(2);
}
