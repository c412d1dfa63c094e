#pragma once
#include <memory>
#include <string>

#include "frame/CustomAlertView.h"
#include "frame/SuperViewController.h"
#include "ui/TextField.h"

namespace ui {
class Label;
}

// A forgotten password, second step: the new password twice, set for the verified address. After
// "重置密码成功， 请重新登录" its "确定" closes this screen and the recovery screen together.
class SetPwdViewController : public SuperViewController,
                             public ui::TextFieldDelegate,
                             public CustomAlertViewDelegate {
  public:
    void viewDidLoad() override;

    void setSign(int sign, const std::string& phone);

    void customAlertViewbuttonClicked(int index) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

  private:
    void submitButClick();

    void drawView();
    int sign_ = 0;
    std::string phone_;
    std::shared_ptr<ui::Label> hint_;
    std::shared_ptr<ui::TextField> oneField_;
    std::shared_ptr<ui::TextField> twoField_;
};
