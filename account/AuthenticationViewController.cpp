/*
 * Asks the service for the member's phone verification, then lets the member request a code and
 * submit it. All three steps go through one function, where the presence of a number or a code
 * tells the service which step is meant. The form is built when the first answer comes, even a
 * failed one, so the fields can be used either way; a later answer only updates what is there.
 * verify_ holds the state once it has arrived and stops further asking. The countdown blocks a
 * second code while it runs and is stopped when the screen goes out of sight.
 */
#include "account/AuthenticationViewController.h"

#include "account/AccountRows.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/ITF_Company.h"
#include "net/MainThreadRequest.h"
#include "net/T_Interface.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

const char* const kFirstTip = "手机认证成功后可接受HR来电，还可以用来登录。";
const char* const kVerifiedTip = "你已经认证过手机号，如需更改请重新认证新手机号。";

// Asks for the state (neither), sends a code (number) or submits one (code): a person's through the
// person's requests, any other member's through the company's.
std::optional<T_Verify> verification(int type, const T_User& member, const std::optional<std::string>& mobile,
                                     const std::optional<std::string>& code) {
    if (type == 0)
        return T_Interface().personalVerifyByUsername(member.username, member.userpwd, mobile, code);
    return ITF_Company().companyVerifyByUsername(member.username, member.userpwd, mobile, code);
}

}  // namespace

void AuthenticationViewController::viewDidLoad() {
    view()->setBackgroundColor(accountrows::pageColor());
}

void AuthenticationViewController::viewCanBeSee() {
    auto stack = myNavigationController();
    if (stack) stack->setBarTitle("手机认证");
    // Asked for on the first showing only; after a failure it is the notice's tap that asks again.
    if (asked_) return;
    asked_ = true;
    loadState();
}

void AuthenticationViewController::loadState() {
    if (loading_ || verify_) return;
    loading_ = true;
    frame::load(
        this,
        [type = type_, member = InitData::getUser().value_or(T_User{})]() -> std::optional<T_Verify> {
            // Other kinds send no request, but the empty result still reaches stateArrived, which
            // builds the form.
            if (type != 0 && type != 1) return std::nullopt;
            return verification(type, member, std::nullopt, std::nullopt);
        },
        [](AuthenticationViewController& s, std::optional<T_Verify> verify) {
            // Cleared before the answer is handled, as loadState would ignore a tap on the notice
            // while it is set.
            s.loading_ = false;
            s.stateArrived(std::move(verify));
        });
}

void AuthenticationViewController::stateArrived(std::optional<T_Verify> verify) {
    // drawView sets phoneNumber_, so the pointer tells a first answer from a repeated one. Drawing
    // again would stack a second form over the first and lose the typed text.
    const bool drawn = phoneNumber_ != nullptr;
    if (!verify) {
        // No reply, or refused: the fields still serve, but the tip does not say the phone is unverified.
        if (!drawn) drawView();
        if (type_ != 0 && type_ != 1) return;  // a kind with no state to ask for: the first tip
        // Emptied because the notice takes this place, and the two texts would overlap.
        message_->setText("");
        const ui::Rect at = message_->frame();
        // The tip is 15 pt high at y = 150; the notice gets y = 143 and height 29, the same middle
        // with room for its larger font.
        failed_.show(*view(), ui::Rect(at.x(), at.y() - 7, at.width(), at.height() + 14),
                     {gfx::Font::system(13), gfx::Color::rgb(251, 86, 64), gfx::TextAlign::Left});
        return;
    }
    // Stored before drawView, which takes the number and the tip from it.
    verify_ = std::move(verify);
    failed_.hide();
    if (!drawn) {
        drawView();
    } else {
        // Asked again after a failure: the number on record goes where nothing was typed meanwhile.
        if (phoneNumber_->text().empty() && !verify_->mobile.empty()) phoneNumber_->setText(verify_->mobile);
        setTip(verify_->mobile_audit != 0);
    }
    if (verify_->mobile_audit == 1) {
        if (auto nav = myNavigationController()) nav->setBarTitle("更改手机认证");
    }
}

void AuthenticationViewController::viewCannotBeSee() {
    countdown_.stop();
}

void AuthenticationViewController::drawView() {
    ui::View& root = *view();
    accountrows::addBackgroundTap(root);
    const double width = InitData::Width();
    const double h = accountrows::kRowHeight;
    auto number = accountrows::addTitledRow(root, gfx::Rect(0, 0, width, h), "手机号", "请输入手机号", false);
    phoneNumber_ = number.field;
    phoneNumber_->setTag(300);
    phoneNumber_->setDelegate(ui::shared(this));
    if (number.clear) {
        number.clear->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                                &AuthenticationViewController::phoneCancel);
    }
    if (verify_ && !verify_->mobile.empty()) phoneNumber_->setText(verify_->mobile);

    // Starts at 45 + 1 = 46, so one point of page colour parts the rows. The 100 kept free at the
    // right matches the width given to addCodeButton below.
    auto code = accountrows::addTitledRow(root, gfx::Rect(0, h + 1, width, h), "验证码", "请输入验证码",
                                          false, false, 100);
    authenticate_ = code.field;
    authenticate_->setTag(301);
    authenticate_->setDelegate(ui::shared(this));
    auto button = accountrows::addCodeButton(*code.row, 100);
    timeLab_ = button.label;
    countdown_.attach(button.label, button.button);
    button.button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                             &AuthenticationViewController::getNumber);

    auto submit = accountrows::addRedButton(root, gfx::Rect(20, 110, width - 40, 30), "提交");
    submit->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      &AuthenticationViewController::submitButClick);
    root.addSubview(ui::makeImageView(ui::Rect(20, 150, 15, 15), gfx::Image::named("tixin.png")));
    message_ =
        ui::makeLabel(ui::Rect(38, 150, width - 50, 15), "", {gfx::Font::system(11), gfx::Color::gray(0.5)});
    root.addSubview(message_);
    // Without a state this sets the first tip; stateArrived empties it again when the load has
    // failed.
    setTip(verify_ && verify_->mobile_audit != 0);
}

void AuthenticationViewController::setTip(bool verified) {
    message_->setText(verified ? kVerifiedTip : kFirstTip);
}

void AuthenticationViewController::phoneCancel() {
    phoneNumber_->setText("");
}

bool AuthenticationViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void AuthenticationViewController::getNumber() {
    // A tap during the wait is dropped here, so no second request goes out.
    if (countdown_.isCounting()) return;
    const T_User member = InitData::getUser().value_or(T_User{});
    // Must stay in scope around the call below: the request runs here on the main thread and the
    // permission lasts as long as this object.
    const AllowMainThreadRequest shortWait(MainThreadRequest::SmsCode);
    // The wait starts only when the service has replied; after a failure the member can tap again
    // at once.
    if (verification(type_, member, phoneNumber_->text(), std::nullopt)) countdown_.start();
}

void AuthenticationViewController::submitButClick() {
    if (authenticate_->text().empty()) {
        InitData::netAlert("验证码不能为空！");
        return;
    }
    view()->endEditing(true);
    frame::load(
        this, frame::Overlay::None,
        [type = type_, member = InitData::getUser().value_or(T_User{}), code = authenticate_->text()] {
            // Only the code is sent. Passing the number as well would no longer match the form of
            // a submission.
            return verification(type, member, std::nullopt, code);
        },
        [](AuthenticationViewController& s, const std::optional<T_Verify>& done) {
            // A refused code changes nothing on the screen: the typed text, the tip and a running
            // countdown stay.
            if (!done) return;
            s.failed_.hide();  // verified now, whatever the state's load brought
            s.setTip(true);
            s.countdown_.finish();
            InitData::netAlert("认证成功！");
        });
}
