#pragma once
#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "frame/ScreenEntries.h"
#include "frame/SuperViewController.h"
#include "kits/TencentOAuth.h"
#include "ui/TextField.h"

struct T_User;

namespace ui {
class Button;
class Control;
class ActionSheet;
}  // namespace ui

// The login screen: the Mine tab's root, or pushed with sign 1 by an action that needs a member.
// Each time it becomes the top of its stack it logs the stored member in again (by open id when the
// stored record has one, else by user name and password when it holds both); a member who came in
// during this run with nothing to log in again with (an SMS login, a phone registration) is taken
// on at once. While it is the top, the Mine tab chosen ("LoginViewController" posted) does the same
// when a member came in meanwhile (on another tab, through a member gate). After a login the
// member is stored as the session and the screen closes (sign > 0) or gives its place to the
// member's home screen. It also logs in through a QQ, Weibo or Taobao account.
class LoginViewController : public SuperViewController,
                            public ui::TextFieldDelegate,
                            public kits::TencentSessionDelegate,
                            public frame::LoginEntry {
  public:
    // Tags of the outside-account buttons.
    static constexpr int kQQTag = 3000;
    static constexpr int kWeiboTag = 3001;
    static constexpr int kTaobaoTag = 3002;

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // 1: opened by an action that needs a member; the screen closes after the login.
    void setSign(int sign) override { sign_ = sign; }
    int sign() const { return sign_; }

    // Pushes the quick login by SMS code, handing it this screen's sign. No control of the screen
    // calls it.
    void quickLogin();

    // The member's home, the screen that takes a login screen's place: a person's member centre; a
    // company's centre once it has its profile or came by an outside account, else the company
    // profile form.
    static const char* memberHome(const T_User& member);
    // Whether the session holds a member who logged in or registered during this run (the member id
    // is not kept across runs).
    static bool memberCameIn();

    // ---- the QQ kit's answers (only the newest kit object's reach the screen)
    void tencentDidLogin() override;
    void tencentDidNotLogin(bool cancelled) override;
    void tencentDidNotNetWork() override;
    void getUserInfoResponse(const kits::TencentAPIResponse& response) override;

    bool textFieldShouldReturn(ui::TextField& field) override;

  private:
    // ---- actions
    void loginButClick();
    void login();
    void nextPage();
    void userRegister();
    void forgetPassword();
    void otherLogin(ui::Control& sender);
    void qqLogin();
    void weiboAuthorize();
    void taobaoLogin();
    // A Weibo authorisation came back: logs in with its "uid" and "nick".
    void weiboLogin(const base::Notification& notification);
    // Asks the service for the member bound to the outside account (kind 0 QQ, 1 Weibo, 2 Taobao).
    // `token`: what the outside account's login kit handed over for that id.
    void agencyLoginByType(int kind, const std::string& openId, const std::string& nick,
                           const std::string& token);

    void drawView();
    // Logs the stored member in again as the record allows (see the class comment).
    void logInStoredMember();

    std::shared_ptr<ui::TextField> userNameField_;
    std::shared_ptr<ui::TextField> passWordField_;
    std::shared_ptr<ui::Button> select_;
    std::shared_ptr<ui::ActionSheet> myActionSheet_;
    std::unique_ptr<kits::TencentOAuth> tencentOAuth_;
    int sign_ = 0;
    std::string openId_;
    std::string openKey_;  // the stored member's access key, the proof of its open id
    base::NotificationCenter::Token weibo_;
    base::NotificationCenter::Token mineChosen_;
};
