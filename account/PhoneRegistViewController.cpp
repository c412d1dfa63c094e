/*
 * Registers a member in two steps that share tv_, the answer to the last request for a code.
 * getNumber fills it and starts the countdown; submitButClick refuses to go on without it, checks
 * the code and the password length, then sends the registration through frame::load. On success
 * the user is stored first and the screen for the member type is pushed after that. setType has to
 * be called beforehand, as the type goes into both requests and picks that screen.
 */
#include "account/PhoneRegistViewController.h"

#include <utility>

#include "account/AccountRows.h"
#include "base/Text.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Apply.h"
#include "net/MainThreadRequest.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/Make.h"

void PhoneRegistViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    ui::View& root = *view();
    accountrows::preparePage(root);
    const double width = root.bounds().width();
    const double h = accountrows::kRowHeight;
    auto phone = accountrows::addTitledRow(root, gfx::Rect(0, 0, width, h), "手机号", "请输入手机号", false,
                                           false, 100);
    phoneNumber_ = phone.field;
    phoneNumber_->setKeyboardType(ui::KeyboardType::NumberPad);
    auto code = accountrows::addCodeButton(*phone.row, 100);
    countdown_.attach(code.label, code.button);
    code.button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                           &PhoneRegistViewController::getNumber);
    authenticate_ =
        accountrows::addTitledRow(root, gfx::Rect(0, h + 1, width, h), "验证码", "请输入验证码", false).field;
    // Rows are h + 1 apart, which leaves a gap of one unit between them; the button below starts
    // 20 under the third step.
    password_ = accountrows::addTitledRow(root, gfx::Rect(0, 2 * (h + 1), width, h), "密码",
                                          "请输入6-18位密码", false)
                    .field;
    for (auto* field : {phoneNumber_.get(), authenticate_.get(), password_.get()})
        field->setDelegate(ui::shared(this));
    auto submit = accountrows::addRedButton(root, gfx::Rect(20, 3 * (h + 1) + 20, width - 40, 44), "注册");
    submit->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      &PhoneRegistViewController::submitButClick);
}

void PhoneRegistViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("手机注册");
}

bool PhoneRegistViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void PhoneRegistViewController::getNumber() {
    // A tap during the countdown does nothing, so the code already held in tv_ stays valid.
    if (countdown_.isCounting()) return;
    // Asked on the main thread, as the user waits on the button; a failed request voids the code
    // kept from an earlier one.
    const AllowMainThreadRequest shortWait(MainThreadRequest::SmsCode);
    tv_ = ITF_Apply().sendCodeByType(type_, phoneNumber_->text());
    // After a failure the countdown is not started, so the user can ask again at once.
    if (tv_) countdown_.start();
}

void PhoneRegistViewController::submitButClick() {
    // This is a reference to the field's text; the capture list below makes the copy that the
    // request works on. If tv_ holds "4821", typing "4812" is refused here, while an empty rand
    // lets the typed code through to the service.
    const std::string& code = authenticate_->text();
    // Without a code asked for there is nothing to check. A service that sends its code back has it
    // compared here; one that keeps it to itself decides at registration, its refusal shown.
    if (!tv_ || (!tv_->rand.empty() && code != tv_->rand)) {
        InitData::netAlert("验证码错误!");
        return;
    }
    // Counted in UTF-16 units, not bytes: "abcdef" gives 6 and passes, and a character outside the
    // basic plane counts as 2.
    const size_t length = base::text::utf16Length(password_->text());
    if (length < 6 || length > 18) {
        InitData::netAlert("请输入6-18位密码");
        return;
    }
    view()->endEditing(true);
    frame::load(
        this,
        [type = type_, code, mobile = phoneNumber_->text(), pwd = password_->text()] {
            return ITF_Apply().phoneRegisterByType(type, code, mobile, pwd);
        },
        [](PhoneRegistViewController& s, std::optional<T_User> user) {
            // A refused registration leaves the form and tv_ as they were, so another try needs no
            // new code from this screen's side.
            if (!user) return;
            InitData::setUser(std::move(user));
            auto stack = s.myNavigationController();
            // With a type other than 1 or 2 there is no next screen: the user is stored and the
            // form stays.
            const char* next = s.type_ == 1   ? "EditCompanyViewController"
                               : s.type_ == 2 ? "CreateResumeViewController"
                                              : nullptr;
            if (!stack || !next) return;
            if (auto screen = ui::ClassRegistry::make(next)) stack->pushAndDisplayViewController(screen);
        });
}
