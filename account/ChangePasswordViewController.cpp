/*
 * Takes the old password, the new one and its repetition, checks them on the device and sends the
 * change. The three fields are built by one loop that stores each through a pointer to its member,
 * so the button's handler can read them later. The checks run before any request, and the first
 * that fails alerts and stops. After the service agrees, the screen closes and the stored member
 * is updated, because later requests sign in with the password kept there.
 */
#include "account/ChangePasswordViewController.h"

#include "account/AccountRows.h"
#include "base/Text.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Company.h"
#include "net/T_Interface.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

const char* const kBadPassword = "请输入6-18位数字或字母";

// Lengths count UTF-16 units, as the phone's text fields do.
bool lengthFits(const std::string& text) {
    // Both ends count as valid: 6 and 18 units pass, 5 and 19 fail.
    const size_t length = base::text::utf16Length(text);
    return length >= 6 && length <= 18;
}

}  // namespace

void ChangePasswordViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
    // An existing first field means the form is built, and a second one would replace the pointers
    // to it.
    if (!pastPassword_) drawView();
}

void ChangePasswordViewController::drawView() {
    ui::View& root = *view();
    auto space = ui::makeButton(root.bounds(), "");
    space->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                     &ChangePasswordViewController::spaceClicked);
    // Added before the rows and the button, so it lies under them and gets only the taps they
    // leave.
    root.addSubview(space);
    const double width = InitData::Width();
    const ui::TextStyle titleStyle{gfx::Font::system(15), gfx::Color::rgb(51, 51, 51)};
    const ui::TextStyle fieldStyle{gfx::Font::system(40 / 2.7), gfx::Color::rgb(153, 153, 153)};
    struct Row {
        const char* title;
        double titleWidth;
        // Points at the member that receives the field, which ties each title to its pointer; the
        // loop writes through it.
        std::shared_ptr<ui::TextField>* field;
    };
    const Row rows[] = {
        {"旧密码", 55, &pastPassword_}, {"新密码", 55, &newPassword_}, {"确认密码", 60, &repeatnew_}};
    for (int i = 0; i < 3; ++i) {
        // Bands are 45 high at a pitch of 46, so they start at 0, 46 and 92 and leave one-point
        // gaps at 45 and 91.
        const double y = i * 46.0;
        auto band = ui::makeBox(ui::Rect(0, y, width, 45), {.background = gfx::Color::white()});
        root.addSubview(band);
        if (i > 0) {
            // The gap above the band, inset 20 pt at both ends by white pieces.
            root.addSubview(ui::makeBox(ui::Rect(0, y - 1, 20, 1), {.background = gfx::Color::white()}));
            root.addSubview(
                ui::makeBox(ui::Rect(width - 20, y - 1, 20, 1), {.background = gfx::Color::white()}));
        }
        band->addSubview(ui::makeLabel(ui::Rect(20, 7.5, rows[i].titleWidth, 30), rows[i].title, titleStyle));
        auto field = ui::makeTextField(ui::Rect(90, 2.5, width - 120, 40), "6-18位数字或字母", fieldStyle,
                                       {.background = gfx::Color::white()});
        field->setSecureTextEntry(true);
        band->addSubview(field);
        *rows[i].field = field;
    }
    auto sure = ui::makeButton(ui::Rect(20, 155, width - 40, 30), "确定",
                               {gfx::Font::system(15), gfx::Color::white(), gfx::TextAlign::Center},
                               {.background = gfx::Color::rgb(255, 95, 73), .cornerRadius = 8});
    sure->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                    &ChangePasswordViewController::sureButClick);
    root.addSubview(sure);
}

void ChangePasswordViewController::spaceClicked() {
    view()->endEditing(true);
}

void ChangePasswordViewController::sureButClick() {
    const std::string oldPwd = pastPassword_->text();
    const std::string newPwd = newPassword_->text();
    const std::string repeated = repeatnew_->text();
    // Old and new password share one test and one message. The repetition needs no test of its
    // own, since it must equal the new one, which has passed by then.
    if (!lengthFits(oldPwd) || !InitData::stringIsalnum(newPwd) || !InitData::stringIsalnum(oldPwd) ||
        !lengthFits(newPwd)) {
        InitData::netAlert(kBadPassword);
        return;
    }
    if (repeated != newPwd) {
        InitData::netAlert("确认密码必须与新密码相同");
        return;
    }
    view()->endEditing(true);
    const T_User user = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [company = type_ != 0, user, oldPwd, newPwd, repeated] {
            // The company's request takes the whole member, the person's takes name and stored
            // password apart. Both also send the old password as typed.
            if (company) return ITF_Company().editPasswordByUser(user, oldPwd, newPwd, repeated);
            return T_Interface().editPasswordByUsername(user.username, user.userpwd, oldPwd, newPwd,
                                                        repeated);
        },
        [newPwd](ChangePasswordViewController& s, bool done) {
            if (!done) return;
            // Closing can drop the last owner of the screen; this reference keeps it alive to the
            // end of the handler.
            auto keep = ui::shared(&s);
            if (auto stack = s.myNavigationController()) stack->dismissViewController();
            // The member is read again instead of reusing the copy sent with the request, so other
            // changes made meanwhile are kept. If no member is stored any more, nothing is
            // written.
            if (auto member = InitData::getUser()) {
                member->userpwd = newPwd;
                InitData::setUser(member);
            }
        });
}
