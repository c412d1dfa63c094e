#pragma once
#include <memory>

#include "frame/SuperViewController.h"
#include "ui/TextField.h"

namespace ui {
class Button;
}

// "注册": registration by e-mail (user name, e-mail, password twice) of a person (type 2) or a
// company (type 1). A person's session then holds only the typed name and password until the next
// login and resume creation takes the form's place; a company keeps the service's record and gets
// the company profile form. While the form is the top, its bar offers "手机注册".
class RegisterViewController : public SuperViewController, public ui::TextFieldDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void setType(int type) { type_ = type; }

    bool textFieldShouldReturn(ui::TextField& field) override;

  private:
    void registerButClick();
    void phoneRegister();
    void gotoLogin();

    int type_ = 0;
    std::shared_ptr<ui::TextField> userNameField_;
    std::shared_ptr<ui::TextField> emailField_;
    std::shared_ptr<ui::TextField> passWordField_;
    std::shared_ptr<ui::TextField> againField_;
};
