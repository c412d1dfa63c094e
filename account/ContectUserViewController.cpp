/*
 * Builds a two-field form and turns its contents, together with the account data handed in through
 * setType(), into one binding request. setType() only stores its values and the button's handler
 * copies them when tapped, so it has to run before the user can submit. The handler checks the
 * fields, sends the request through frame::load and, in the result callback, stores the member
 * before it touches the stack.
 */
#include "account/ContectUserViewController.h"

#include <optional>
#include <utility>

#include "account/AccountRows.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Apply.h"
#include "ui/Button.h"
#include "ui/Make.h"

void ContectUserViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    ui::View& root = *view();
    root.setBackgroundColor(accountrows::pageColor());
    accountrows::addBackgroundTap(root);
    const double width = root.bounds().width();
    const double h = accountrows::kRowHeight;
    userName_ =
        accountrows::addFieldRow(root, gfx::Rect(0, 0, width, h), "username.jpg", "请输入用户名", false)
            .field;
    password_ =
        accountrows::addFieldRow(root, gfx::Rect(0, h, width, h), "pwd.png", "请输入密码", true).field;
    userName_->setDelegate(ui::shared(this));
    password_->setDelegate(ui::shared(this));
    // Each line covers the last unit of its row: with a row height of 50 they would lie at y 49
    // and 99.
    for (int row = 0; row < 2; ++row) {
        root.addSubview(ui::makeBox(gfx::Rect(15, (row + 1) * h - 1, width - 30, 1),
                                    {.background = accountrows::pageColor()}));
    }
    auto bind = accountrows::addRedButton(root, gfx::Rect(20, 2 * h + 20, width - 40, 44), "立即绑定");
    bind->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                    &ContectUserViewController::loginButClick);
}

void ContectUserViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("账号绑定");
}

void ContectUserViewController::setType(int type, const std::string& openId, const std::string& nick,
                                        const std::string& token) {
    type_ = type;
    openId_ = openId;
    nick_ = nick;
    token_ = token;
}

bool ContectUserViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void ContectUserViewController::loginButClick() {
    // The user name is checked before the password, and the first empty field stops the submit
    // with its own placeholder as the message.
    for (const auto* field : {userName_.get(), password_.get()}) {
        if (field->text().empty()) {
            InitData::netAlert(field->placeholder());
            return;
        }
    }
    view()->endEditing(true);
    frame::load(
        this,
        [type = type_, openId = openId_, nick = nick_, token = token_, username = userName_->text(),
         pwd = password_->text()] {
            return ITF_Apply().connectAgencyBytype(type, openId, nick, true, 0, pwd, "", "", username, token);
        },
        [](ContectUserViewController& s, std::optional<T_User> user) {
            // No member, or one without a positive ID, counts as a failed binding: nothing is
            // stored and the form stays as typed.
            if (!user || user->ID <= 0) return;
            // Set before the move below, which hands the member over.
            user->openID = s.openId_;
            InitData::setUser(std::move(user));
            // The registration form below finds the member in and gives its place to the member's
            // home: nothing of the outside account's forms stays under it.
            if (auto stack = s.myNavigationController()) stack->popViewControllers(1);
        });
}
