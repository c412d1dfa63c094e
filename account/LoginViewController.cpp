/*
 * Logs a member in by password, by open id or through an outside account, and then leads on to the
 * member's home. Password and open-id logins meet in login(), outside accounts in
 * agencyLoginByType(); both store the member with InitData::setUser() and then call nextPage(),
 * which reads the stored member back, so that order matters. openId_ is shared between the two
 * ways: a stored member or a QQ answer sets it. The notification tokens are set in viewCanBeSee()
 * and dropped in viewCannotBeSee().
 */
#include "account/LoginViewController.h"

#include <optional>
#include <utility>
#include <vector>

#include "account/AccountRows.h"
#include "account/FindPwdViewController.h"
#include "account/OtherRegisterViewController.h"
#include "account/QuickLoginViewController.h"
#include "account/RegisterMainViewController.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "kits/TaeSDK.h"
#include "kits/WeiboSDK.h"
#include "net/ITF_Apply.h"
#include "net/T_Interface.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

constexpr const char* kQQAppId = "1104713012";
constexpr const char* kQQRedirect = "http://www.qq.com";
constexpr const char* kWeiboRedirect = "https://api.weibo.com/oauth2/default.html";

// What a login came back with, and whether it went by open id.
struct LoginResult {
    std::optional<T_User> user;
    bool byOpenId = false;
};

}  // namespace

void LoginViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    drawView();
}

void LoginViewController::drawView() {
    ui::View& root = *view();
    root.setBackgroundColor(accountrows::pageColor());
    accountrows::addBackgroundTap(root);
    const double width = root.bounds().width();
    const double height = root.bounds().height();

    auto user = accountrows::addFieldRow(root, gfx::Rect(0, 20, width, 60), "username.jpg",
                                         "请输入用户名/邮箱/手机号", false);
    auto pass =
        accountrows::addFieldRow(root, gfx::Rect(0, 81, width, 60), "password.jpg", "请输入密码", true);
    userNameField_ = user.field;
    passWordField_ = pass.field;
    userNameField_->setDelegate(ui::shared(this));
    passWordField_->setDelegate(ui::shared(this));

    auto loginButton = accountrows::addRedButton(root, gfx::Rect(20, 161, width - 40, 44), "登录");
    loginButton->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                           &LoginViewController::loginButClick);

    const ui::TextStyle grey{gfx::Font::system(13), gfx::Color::gray(0.45)};
    select_ = ui::makeButton(gfx::Rect(20, 215, 80, 30), "免费注册", grey);
    select_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &LoginViewController::userRegister);
    root.addSubview(select_);
    auto forget = ui::makeButton(gfx::Rect(width - 100, 215, 80, 30), "忘记密码?",
                                 {gfx::Font::system(13), gfx::Color::gray(0.45), gfx::TextAlign::Right});
    forget->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      &LoginViewController::forgetPassword);
    root.addSubview(forget);

    // The middle line with the outside-account buttons below it.
    const double middle = std::max(height / 2, 260.0);
    // On a low screen the floor of 260 keeps the line and its caption, which starts 10 above it,
    // below the links that end at 245: a height of 480 gives 260, one of 568 gives 284.
    root.addSubview(
        ui::makeBox(gfx::Rect(20, middle, width - 40, 0.5), {.background = gfx::Color::gray(0.7)}));
    // Added after the line and filled with the page colour, so the line looks broken behind the
    // caption.
    root.addSubview(ui::makeLabel(gfx::Rect((width - 120) / 2, middle - 10, 120, 20), "使用第三方登录",
                                  {gfx::Font::system(13), gfx::Color::gray(0.45), gfx::TextAlign::Center},
                                  {.background = accountrows::pageColor()}));
    const std::vector<std::string> pictures{"QQLogin.png", "SinaLogin.png"};
    // Two squares with 30 at each side and between them: a width of 320 gives a side of 115 and x
    // positions 30 and 175.
    const double side = (width - 90) / 2;
    for (size_t i = 0; i < pictures.size(); ++i) {
        auto button = ui::makeImageButton(gfx::Rect(30 + double(i) * (side + 30), middle + 30, side, side),
                                          gfx::Image::named(pictures[i]));
        // The tags run on from kQQTag in the order of the pictures, and otherLogin() chooses by
        // tag, so the two have to stay in step.
        button->setTag(kQQTag + int(i));
        button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                          &LoginViewController::otherLogin);
        root.addSubview(button);
    }
}

void LoginViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) {
        stack->setBarTitle("登录");
        stack->setNavigationBarColor(InitData::getSkinColor());
    }
    // Weibo authorisations are heard while the screen is the top of its stack, once at a time.
    weibo_ = base::NotificationCenter::defaultCenter().add(
        "weibo", nullptr,
        base::whileAlive(ui::shared(this),
                         [](LoginViewController& s, const base::Notification& n) { s.weiboLogin(n); }));
    // A member who came in on another tab finds no login form on the Mine tab.
    mineChosen_ = base::NotificationCenter::defaultCenter().add(
        "LoginViewController", nullptr,
        base::whileAlive(ui::shared(this), [](LoginViewController& s, const base::Notification&) {
            if (memberCameIn()) s.logInStoredMember();
        }));
    // Runs at each appearance, after both observers are set; with a stored member the form can be
    // left without a tap.
    logInStoredMember();
}

// Tries what the stored member offers in a fixed order: open id, then user name with password,
// then the bare fact that it has an ID. A member with both an open id and a password takes the
// first way, its `userpwd` serving as the open id's key. With no stored member, or none of the
// three, the form just waits for input.
void LoginViewController::logInStoredMember() {
    const std::optional<T_User> stored = InitData::getUser();
    if (!stored) return;
    if (!stored->openID.empty()) {
        openId_ = stored->openID;
        openKey_ = stored->userpwd;
        login();
    } else if (!stored->username.empty() && !stored->userpwd.empty()) {
        userNameField_->setText(stored->username);
        passWordField_->setText(stored->userpwd);
        // Goes through the same check as a tap, which passes because both texts were just filled
        // in.
        loginButClick();
    } else if (memberCameIn()) {
        // Logged in already, with no password kept: the session the service opened stands.
        nextPage();
    }
}

bool LoginViewController::memberCameIn() {
    const std::optional<T_User> stored = InitData::getUser();
    return stored && stored->ID > 0;
}

void LoginViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
    view()->endEditing(true);
    // Without these resets a login screen that is no longer on top would still act on a Weibo
    // answer or on the Mine tab being chosen.
    weibo_.reset();
    mineChosen_.reset();
}

void LoginViewController::loginButClick() {
    if (userNameField_->text().empty() || passWordField_->text().empty()) {
        InitData::netAlert("用户名与密码不能为空");
        return;
    }
    login();
}

// A filled-in name and password win over an open id held by the screen; with neither, the result
// stays empty and nothing further happens. The inputs are copied, so the work callback reads no
// field of the screen.
void LoginViewController::login() {
    frame::load(
        this,
        [username = userNameField_->text(), password = passWordField_->text(), openId = openId_,
         openKey = openKey_] {
            LoginResult result;
            if (!username.empty() && !password.empty()) {
                result.user = T_Interface().loginByUsername(username, password, std::nullopt, std::nullopt);
            } else if (!openId.empty()) {
                result.user = T_Interface().loginByOPenID(openId, openKey);
                result.byOpenId = true;
            }
            return result;
        },
        [openId = openId_](LoginViewController& s, LoginResult result) {
            // After a failed login the screen stays with what was typed. On success, openId is the
            // copy taken when the request was sent, so a QQ answer arriving meanwhile is not mixed
            // into this member.
            if (!result.user) return;
            // The open id belongs to the session only when the login went by it: a password login
            // on a screen that still holds one (from a refused open-id or QQ login) is a password
            // member, and must be logged in again as one.
            result.user->openID = result.byOpenId ? openId : std::string();
            InitData::setUser(std::move(result.user));
            s.nextPage();
        });
}

void LoginViewController::nextPage() {
    userNameField_->resignFirstResponder();
    passWordField_->resignFirstResponder();
    auto stack = myNavigationController();
    if (!stack) return;
    const T_User user = InitData::getUser().value_or(T_User{});
    // With a positive sign_ the screen only closes; otherwise the member's home replaces it and
    // the tab bar, which userRegister() hides, is shown again.
    if (sign_ > 0) {
        stack->dismissViewController();
        return;
    }
    // The home is made from its class name; if that yields no object, the stack keeps the login
    // screen.
    if (auto next = ui::ClassRegistry::make(memberHome(user))) stack->popAndPushViewController(next);
    stack->setTabBarHidden(false);
}

// A member of utype 2 goes to the user centre whatever else it holds. Any other needs a profile or
// an open id for the company centre: with utype 1 and neither, the result is
// EditCompanyViewController, while the same member logged in by open id gets the centre. The open
// id therefore has to be settled before nextPage() asks.
const char* LoginViewController::memberHome(const T_User& member) {
    return member.utype == 2                            ? "UserCenterViewController"
           : (member.profile || !member.openID.empty()) ? "CompanyCenterViewController"
                                                        : "EditCompanyViewController";
}

void LoginViewController::userRegister() {
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setTabBarHidden(true);
    stack->pushAndDisplayViewController(ui::make<RegisterMainViewController>());
}

void LoginViewController::forgetPassword() {
    view()->endEditing(true);
    // The sheet's indexes double as the kinds FindPwdViewController::setSign() takes: 0 for the
    // mobile number, 1 for the e-mail address. Changing the order of the two titles would swap
    // them; any other index only drops the sheet.
    myActionSheet_ = ui::make<ui::ActionSheet>("", nullptr, "取消", "",
                                               std::vector<std::string>{"手机找回密码", "邮箱找回密码"});
    myActionSheet_->onButton(base::whileAlive(ui::shared(this), [](LoginViewController& s, int index) {
        s.myActionSheet_.reset();
        if (index != 0 && index != 1) return;
        auto stack = s.myNavigationController();
        if (!stack) return;
        auto find = ui::make<FindPwdViewController>();
        find->setSign(index);
        stack->pushAndDisplayViewController(find);
    }));
    myActionSheet_->showInView(*view());
}

void LoginViewController::quickLogin() {
    auto stack = myNavigationController();
    auto quick = ui::ClassRegistry::make("QuickLoginViewController");
    // The registry hands out a general type, so the cast is needed to pass sign_ on, and that
    // happens before the push.
    if (auto* screen = dynamic_cast<QuickLoginViewController*>(quick.get())) screen->setSign(sign_);
    if (stack && quick) stack->pushAndDisplayViewController(quick);
}

bool LoginViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// ---- outside accounts

void LoginViewController::otherLogin(ui::Control& sender) {
    switch (sender.tag()) {
        case kQQTag:
            qqLogin();
            break;
        case kWeiboTag:
            weiboAuthorize();
            break;
        case kTaobaoTag:
            taobaoLogin();
            break;
        default:
            break;
    }
}

void LoginViewController::qqLogin() {
    // A new kit object replaces the one before: an answer to the earlier login finds no object and
    // is not acted on.
    tencentOAuth_ = std::make_unique<kits::TencentOAuth>(
        kQQAppId, std::weak_ptr<kits::TencentSessionDelegate>(ui::shared(this)));
    tencentOAuth_->setRedirectURI(kQQRedirect);
    tencentOAuth_->authorize({"get_info", "get_user_info", "get_simple_userinfo"}, false);
}

// Without a kit object or an access token nothing happens. The open id is stored before the user
// info is asked for, because getUserInfoResponse() sends it on together with the nickname.
void LoginViewController::tencentDidLogin() {
    if (!tencentOAuth_ || tencentOAuth_->accessToken().empty()) return;
    openId_ = tencentOAuth_->openId();
    tencentOAuth_->getUserInfo();
}

void LoginViewController::tencentDidNotLogin(bool cancelled) {
    (void)cancelled;
}

void LoginViewController::tencentDidNotNetWork() {
    InitData::netAlert("暂无网络，请检查网络连接");
}

void LoginViewController::getUserInfoResponse(const kits::TencentAPIResponse& response) {
    std::string nick;
    const auto it = response.jsonResponse.find("nickname");
    // A nickname that is missing or not a string stays empty, and the login goes on without it.
    if (it != response.jsonResponse.end() && it->is_string()) nick = it->get<std::string>();
    agencyLoginByType(ITF_Apply::QQ, openId_, nick, tencentOAuth_ ? tencentOAuth_->accessToken() : "");
}

void LoginViewController::weiboAuthorize() {
    kits::WeiboSDK::sendRequest({kWeiboRedirect, "all", {{"SSO_From", "LoginViewController"}}});
}

void LoginViewController::weiboLogin(const base::Notification& notification) {
    const std::string* uid = notification.get<std::string>("uid");
    const std::string* nick = notification.get<std::string>("nick");
    const std::string* token = notification.get<std::string>("token");
    // An entry missing from the notification gives a null pointer and is sent as an empty text.
    agencyLoginByType(ITF_Apply::Weibo, uid ? *uid : std::string(), nick ? *nick : std::string(),
                      token ? *token : std::string());
}

void LoginViewController::taobaoLogin() {
    kits::TaeLoginService& service = kits::TaeSDK::sharedInstance().loginService();
    service.logout();
    kits::TaeSession& session = kits::TaeSession::sharedInstance();
    // A session that reports a login and has a user is used at once; otherwise the kit shows its
    // login, and both of its callbacks bring the navigation bar back.
    if (session.isLogin() && session.getUser()) {
        agencyLoginByType(ITF_Apply::Taobao, session.getUser()->userId, session.getUser()->nick,
                          session.getUser()->accessToken);
        return;
    }
    service.showLogin(this,
                      base::whileAlive(ui::shared(this),
                                       [](LoginViewController& s, kits::TaeSession& done) {
                                           if (auto stack = s.myNavigationController())
                                               stack->setNavigaionBarHidden(false);
                                           if (!done.getUser()) return;
                                           const kits::TaeUser user = *done.getUser();
                                           s.agencyLoginByType(ITF_Apply::Taobao, user.userId, user.nick,
                                                               user.accessToken);
                                       }),
                      base::whileAlive(ui::shared(this), [](LoginViewController& s, const std::string&) {
                          if (auto stack = s.myNavigationController()) stack->setNavigaionBarHidden(false);
                      }));
}

// The answer has three outcomes. No member leaves the screen as it is; a member without a user
// name leads to the registration form, which gets the same four values; one with a user name is
// stored and goes on through nextPage().
void LoginViewController::agencyLoginByType(int kind, const std::string& openId, const std::string& nick,
                                            const std::string& token) {
    frame::load(
        this,
        [kind, openId, nick, token] {
            return ITF_Apply().connectAgencyBytype(kind, openId, nick, false, 0, "", "", "", "", token);
        },
        [kind, openId, nick, token](LoginViewController& s, std::optional<T_User> user) {
            if (!user) return;
            auto stack = s.myNavigationController();
            if (user->username.empty()) {
                // Not bound to a member yet: the registration form takes the login screen's place.
                if (!stack) return;
                auto form = ui::make<OtherRegisterViewController>();
                form->setType(kind, openId, nick, token);
                stack->popAndPushViewController(form);
                return;
            }
            // The member's access key (in `userpwd`) proves the open id at the next login.
            user->openID = openId;
            InitData::setUser(std::move(user));
            s.nextPage();
        });
}
