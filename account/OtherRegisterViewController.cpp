/*
 * Shows a three-field form that turns an outside account's identity into a new member. setType
 * stores the identity, the save button sends it with the typed values through frame::load, and a
 * usable answer becomes the session's user before the next screen replaces the form. The link
 * hands the same identity to the binding screen instead. While the form is visible it also listens
 * for a notification and gives way once a member has come in by another path.
 */
#include "account/OtherRegisterViewController.h"

#include <optional>
#include <utility>

#include "account/AccountRows.h"
#include "account/ContectUserViewController.h"
#include "account/LoginViewController.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/ITF_Apply.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

void OtherRegisterViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    ui::View& root = *view();
    root.setBackgroundColor(accountrows::pageColor());
    accountrows::addBackgroundTap(root);
    const double width = root.bounds().width();
    const double h = accountrows::kRowHeight;

    auto kindRow = ui::makeBox(gfx::Rect(0, 0, width, h), {.background = gfx::Color::white()});
    kindRow->addSubview(
        ui::makeImageView(gfx::Rect(12, (h - 21) / 2, 21, 21), gfx::Image::named("utype.png")));
    kindRow->addSubview(ui::makeLabel(gfx::Rect(50, 0, width - 60, h), "个人会员",
                                      {gfx::Font::system(14), gfx::Color::rgb(53, 53, 53)}));
    root.addSubview(kindRow);
    // The order of these push_backs is fixed: loginButClick reads fields_[0] as e-mail, [1] as
    // mobile number and [2] as password.
    fields_.push_back(
        accountrows::addFieldRow(root, gfx::Rect(0, h, width, h), "email.png", "请输入常用邮箱", false)
            .field);
    fields_.push_back(
        accountrows::addFieldRow(root, gfx::Rect(0, 2 * h, width, h), "phone.png", "请输入手机号", false)
            .field);
    fields_.push_back(
        accountrows::addFieldRow(root, gfx::Rect(0, 3 * h, width, h), "pwd.png", "请输入密码", true).field);
    for (auto& field : fields_) field->setDelegate(ui::shared(this));
    // A line in the page colour along the bottom of each row.
    for (int row = 0; row < 4; ++row) {
        // Added after the rows, so the line lies over their white background; it covers the last
        // unit of each row, from h - 1 for the first to 4 * h - 1 for the fourth.
        root.addSubview(ui::makeBox(gfx::Rect(15, (row + 1) * h - 1, width - 30, 1),
                                    {.background = accountrows::pageColor()}));
    }

    auto save = accountrows::addRedButton(root, gfx::Rect(20, 4 * h + 20, width - 40, 44), "保存");
    save->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                    &OtherRegisterViewController::loginButClick);
    auto bind = ui::makeButton(gfx::Rect(width - 170, 4 * h + 74, 150, 30), "已有账号,立即绑定>>",
                               {gfx::Font::system(13), gfx::Color::rgb(255, 140, 0), gfx::TextAlign::Right});
    bind->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                    &OtherRegisterViewController::connectUser);
    root.addSubview(bind);
}

void OtherRegisterViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("完善注册信息");
    // The token is kept in a member because the subscription is tied to it; viewCannotBeSee resets
    // it so that a covered form does not replace the top screen.
    mineChosen_ = base::NotificationCenter::defaultCenter().add(
        "LoginViewController", nullptr,
        base::whileAlive(ui::shared(this), [](OtherRegisterViewController& s, const base::Notification&) {
            s.giveWayToMember();
        }));
    // Asked once directly too, since a member may have come in before this subscription existed.
    giveWayToMember();
}

void OtherRegisterViewController::viewCannotBeSee() {
    mineChosen_.reset();
}

void OtherRegisterViewController::giveWayToMember() {
    if (!LoginViewController::memberCameIn()) return;
    auto stack = myNavigationController();
    const std::optional<T_User> member = InitData::getUser();
    // Both are needed: the member decides which home is made, and the stack is what swaps it in.
    // Without either the form stays.
    if (!stack || !member) return;
    if (auto home = ui::ClassRegistry::make(LoginViewController::memberHome(*member)))
        stack->popAndPushViewController(home);
}

void OtherRegisterViewController::setType(int type, const std::string& openId, const std::string& nick,
                                          const std::string& token) {
    type_ = type;
    openId_ = openId;
    nick_ = nick;
    token_ = token;
}

bool OtherRegisterViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void OtherRegisterViewController::loginButClick() {
    for (const auto& field : fields_) {
        // Stops at the first empty field and uses its placeholder as the message, so the
        // placeholder texts double as error texts. Nothing beyond emptiness is checked here.
        if (field->text().empty()) {
            InitData::netAlert(field->placeholder());
            return;
        }
    }
    view()->endEditing(true);
    frame::load(
        this,
        [type = type_, openId = openId_, nick = nick_, token = token_, email = fields_[0]->text(),
         mobile = fields_[1]->text(), pwd = fields_[2]->text()] {
            return ITF_Apply().connectAgencyBytype(type, openId, nick, false, 2, pwd, email, mobile, "",
                                                   token);
        },
        [](OtherRegisterViewController& s, std::optional<T_User> user) {
            // No record, or one whose ID is not positive, is no registration: the session is left
            // alone and the form keeps its input.
            if (!user || user->ID <= 0) return;
            user->openID = s.openId_;
            // Read before the record is moved into the session, because user must not be used
            // after that.
            const int utype = user->utype;
            InitData::setUser(std::move(user));
            auto stack = s.myNavigationController();
            if (!stack) return;
            // The returned record's utype picks the screen: 2 leads to the user centre, any other
            // value to the company editor.
            if (auto next = ui::ClassRegistry::make(utype == 2 ? "UserCenterViewController"
                                                               : "EditCompanyViewController")) {
                // The form is replaced rather than covered, so that going back does not lead to a
                // registration already done.
                stack->popAndPushViewController(next);
            }
        });
}

void OtherRegisterViewController::connectUser() {
    auto stack = myNavigationController();
    if (!stack) return;
    auto bind = ui::make<ContectUserViewController>();
    // The form stays below the binding screen; when it becomes the top again, viewCanBeSee checks
    // whether a member came in meanwhile.
    stack->pushAndDisplayViewController(bind);
    bind->setType(type_, openId_, nick_, token_);
}
