#pragma once
#include <memory>
#include <string>

#include "frame/ScreenEntries.h"
#include "frame/SuperViewController.h"
#include "ui/TextField.h"

// Changes the logged-in member's password: the old one, the new one and its repetition, checked on
// the device, then sent (a person's or a company's request); when the service agrees the screen
// closes and the stored member keeps the new password.
class ChangePasswordViewController : public SuperViewController, public frame::MemberKindEntry {
  public:
    void viewDidLoad() override;

    // 0 a person (as made), any other a company.
    void setType(int type) override { type_ = type; }
    int type() const { return type_; }

  private:
    // "确定": checks the entries in order, then sends the change.
    void sureButClick();
    // A tap outside the fields: the keyboard goes.
    void spaceClicked();
    void drawView();

    int type_ = 0;
    std::shared_ptr<ui::TextField> pastPassword_;
    std::shared_ptr<ui::TextField> newPassword_;
    std::shared_ptr<ui::TextField> repeatnew_;
};
