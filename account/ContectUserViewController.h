#pragma once
#include <memory>
#include <string>

#include "frame/SuperViewController.h"
#include "ui/TextField.h"

// "账号绑定": binds an outside account to an existing member given by user name and password, over
// the registration form that opened it. On success the member, with the outside account's id as its
// open id, is stored, and the screen closes: the form then gives its place to the member's home (a
// person's member centre, a company's centre), so the home is all that stays of the road.
class ContectUserViewController : public SuperViewController, public ui::TextFieldDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

    // `token`: what the outside account's login kit handed over for the id.
    void setType(int type, const std::string& openId, const std::string& nick, const std::string& token = "");

    bool textFieldShouldReturn(ui::TextField& field) override;

  private:
    void loginButClick();

    int type_ = 0;
    std::string openId_;
    std::string nick_;
    std::string token_;
    std::shared_ptr<ui::TextField> userName_;
    std::shared_ptr<ui::TextField> password_;
};
