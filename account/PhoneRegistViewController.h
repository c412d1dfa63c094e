#pragma once
#include <memory>
#include <optional>

#include "frame/SmsCountdown.h"
#include "frame/SuperViewController.h"
#include "records/T_Verify.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// "手机注册": registration by mobile number. The service texts a code and sends the same code back;
// the typed code must equal it before the number, the code and a password (6-18 characters, shown
// as typed) are registered. The session then holds the service's record and the next step (resume
// creation for a person, the company profile for a company) is pushed on top of the form.
class PhoneRegistViewController : public SuperViewController, public ui::TextFieldDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

    // Member type to register: 1 company, 2 person.
    void setType(int type) { type_ = type; }

    bool textFieldShouldReturn(ui::TextField& field) override;

  private:
    void getNumber();
    void submitButClick();

    int type_ = 0;
    std::optional<T_Verify> tv_;
    std::shared_ptr<ui::TextField> phoneNumber_;
    std::shared_ptr<ui::TextField> authenticate_;
    std::shared_ptr<ui::TextField> password_;
    frame::SmsCountdown countdown_;
};
