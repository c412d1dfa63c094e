#pragma once
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "frame/SuperViewController.h"
#include "ui/TextField.h"

// "完善注册信息": registers a new person account for an outside account the service knows no member
// for (e-mail, mobile number, password). On success the member, with the outside account's id as
// its open id, is stored and the member's home screen takes this screen's place. Its link opens the
// binding to an existing account. A form has nothing to offer a member already in (bound on the
// binding screen above it, or logged in on another tab): whenever it becomes the top, or the Mine
// tab is chosen while it is the top, and a member came in during this run, the member's home takes
// its place, as the login screen would give it.
class OtherRegisterViewController : public SuperViewController, public ui::TextFieldDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // The outside account: kind (0 QQ, 1 Weibo, 2 Taobao), its id and nickname.
    // `token`: what the outside account's login kit handed over for the id.
    void setType(int type, const std::string& openId, const std::string& nick, const std::string& token = "");

    bool textFieldShouldReturn(ui::TextField& field) override;

  private:
    void loginButClick();
    void connectUser();
    void giveWayToMember();

    int type_ = 0;
    std::string openId_;
    std::string nick_;
    std::string token_;
    std::vector<std::shared_ptr<ui::TextField>> fields_;  // e-mail, mobile, password
    base::NotificationCenter::Token mineChosen_;
};
