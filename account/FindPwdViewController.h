#pragma once
#include <memory>

#include "frame/SmsCountdown.h"
#include "frame/SuperViewController.h"
#include "ui/TextField.h"

namespace ui {
class Label;
}

// "找回密码": a forgotten password, first step. The service sends a code to the mobile number
// (kind 0) or the e-mail address (any other kind) and checks the code typed; then the new password
// is asked for on the next screen.
class FindPwdViewController : public SuperViewController, public ui::TextFieldDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

    // 0 mobile number, else e-mail address. Before the screen is shown.
    void setSign(int sign);

    bool textFieldShouldReturn(ui::TextField& field) override;

  private:
    void getNumber();
    void submitButClick();

    void drawView();
    int sign_ = 0;
    std::shared_ptr<ui::TextField> phoneNumber_;
    std::shared_ptr<ui::TextField> authenticate_;
    std::shared_ptr<ui::Label> addressTitle_;
    frame::SmsCountdown countdown_;
};
