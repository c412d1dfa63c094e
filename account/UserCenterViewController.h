#pragma once
#include "frame/ScreenStub.h"

// Stand-in of the person's member centre, with its logout entry "退出登录".
class UserCenterViewController : public ScreenStub {
  public:
    UserCenterViewController() : ScreenStub("会员中心") {}
    void viewDidLoad() override;
    // Logs the stored member out (on the main thread); when the service agrees, forgets the member,
    // shows the tab bar and puts a new login screen in this screen's place.
    void logout();
};
