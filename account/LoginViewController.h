#pragma once
#include "base/NotificationCenter.h"
#include "frame/ScreenStub.h"

// Stand-in of the login screen (the Mine tab's root): each time it comes to the top it sets its bar
// and logs the stored member in again, and it hears Weibo authorisations ("weibo") only while it is
// the top of its stack, so a screen that was covered or replaced logs nobody in.
class LoginViewController : public ScreenStub {
  public:
    LoginViewController() : ScreenStub("登录") {}
    void viewCanBeSee() override;
    void viewCannotBeSee() override;
    // 1: opened by an action that needs a member; the screen closes after the login.
    void setSign(int sign);
    int sign() const { return sign_; }
    // A Weibo authorisation came back: logs in with its "uid" and "nick".
    void weiboLogin(const base::Notification& notification);

  private:
    int sign_ = 0;
    base::NotificationCenter::Token weibo_;
};
