#pragma once
#include <memory>

#include "frame/SmsCountdown.h"
#include "frame/SuperViewController.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// "快捷登录": login with the mobile number and a code the service texts to it, opened by a login
// screen. After the login the member is the session (without a password) and the screen closes
// together with the screen that opened it (sign > 0), or closes alone and the login screen gives its
// place to the member's home (sign 0); a person without a resume then gets resume creation over it.
class QuickLoginViewController : public SuperViewController, public ui::TextFieldDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

    // > 0: after the login only go back; 0 (the default): open the member's home screen.
    void setSign(int sign) { sign_ = sign; }

    bool textFieldShouldReturn(ui::TextField& field) override;

  private:
    // ---- actions
    // Asks the service to text a code to the number (on the main thread, as the user waits).
    void getNumber();
    void submitButClick();
    // Empties the code field.
    void phoneCancel();

    void loggedIn();

    int sign_ = 0;
    std::shared_ptr<ui::TextField> phoneNumber_;
    std::shared_ptr<ui::TextField> authenticate_;
    std::shared_ptr<ui::Label> timeLab_;
    std::shared_ptr<ui::Button> getNumber_;
    frame::SmsCountdown countdown_;
};
