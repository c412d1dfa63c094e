#include "app/AppDelegate.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/ScreenRegistry.h"
#include "app/WelcomeViewController.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/Settings.h"
#include "core/InitData.h"
#include "kits/APService.h"
#include "kits/LoginProvider.h"
#include "kits/TaeSDK.h"
#include "kits/TencentOAuth.h"
#include "net/ITF_Apply.h"
#include "state/ServiceConfig.h"
#include "ui/AlertView.h"
#include "ui/Make.h"
#include "ui/Screen.h"

namespace {

constexpr unsigned kAllNotificationTypes =
    ui::RemoteNotificationBadge | ui::RemoteNotificationSound | ui::RemoteNotificationAlert;

// The system version as a number ("8.1" is 8.1).
double systemVersion() {
    return std::strtod(ui::Screen::main().systemVersion().c_str(), nullptr);
}

}  // namespace

bool AppDelegate::didFinishLaunching(ui::Application& app, const ui::StringMap& options) {
    registerScreens();
    thirdSet(app);

    window_ = ui::make<ui::Window>(ui::Screen::main().bounds());
    window_->setBackgroundColor(ui::Color::white());
    window_->makeKeyAndVisible();

    const bool welcomed = base::settings().contains("welcome");
    auto root = ui::make<WelcomeViewController>();
    window_->setRootViewController(root);
    if (!welcomed) {
        base::settings().set("welcome", "1");
        root->settype(0);
    } else {
        root->settype(1);
    }

    applicationPush(app, options);
    return true;
}

void AppDelegate::thirdSet(ui::Application& app) {
    app.setApplicationIconBadgeNumber(0);
    mapManager_ = std::make_unique<kits::MapManager>();
    if (!mapManager_->start(kMapKey)) std::fprintf(stderr, "manager start failed!\n");
    app.setStatusBarStyle(ui::StatusBarStyle::LightContent);
    base::settings().set("version", "v1.0");
    addAppKey();
    InitData::initData();
    // The login kits' providers answer beside the service's script.
    const std::string script = InitData::Path();
    const std::string_view path = ServiceConfig::kScriptPath;
    const bool scriptAtEnd = script.size() >= path.size() && script.ends_with(path);
    kits::provider::setAddress(scriptAtEnd ? script.substr(0, script.size() - path.size()) : script);
}

void AppDelegate::addAppKey() {
    kits::WeiboSDK::enableDebugMode(true);
    kits::WeiboSDK::registerApp(kWeiboAppKey);
    kits::TaeSDK& taobao = kits::TaeSDK::sharedInstance();
    taobao.setAppVersion(kTaobaoAppVersion);
    taobao.closeCrashHandler();
    taobao.asyncInit([] {}, [](const std::string&) {});
}

void AppDelegate::applicationPush(ui::Application& app, const ui::StringMap& options) {
    kits::APService::registerForRemoteNotificationTypes(kAllNotificationTypes, {});
    if (systemVersion() >= 8.0) app.registerUserNotificationSettings(kAllNotificationTypes);
    kits::APService::setupWithOption(options);
}

void AppDelegate::didBecomeActive(ui::Application& app) {
    app.setApplicationIconBadgeNumber(0);
}

WelcomeViewController* AppDelegate::welcome() const {
    return window_ ? dynamic_cast<WelcomeViewController*>(window_->rootViewController()) : nullptr;
}

// ---- URLs handed back by the login kits' applications: the first kit that knows the URL takes it.

bool AppDelegate::openURL(ui::Application& app, const std::string& url,
                          const std::string& sourceApplication) {
    (void)app;
    (void)sourceApplication;
    if (kits::WeiboSDK::handleOpenURL(url, this)) return true;
    if (kits::TencentOAuth::HandleOpenURL(url)) return true;
    return kits::TaeSDK::sharedInstance().handleOpenURL(url);
}

// A Weibo authorisation: when it carries a user id, the user is looked up and the login screen told
// through "weibo"; without one (a cancelled or refused sign-in) nothing is looked up and the alert
// says so. The lookup waits up to 30 s for the Weibo host, so it runs on the global queue and the
// notification is posted on the main queue. The notification always carries the authorised user's
// id, so a failed lookup still logs that Weibo user in (under the id the authorisation gave) rather
// than nobody.
void AppDelegate::didReceiveWeiboResponse(const kits::WeiboResponse& response) {
    const auto* authorization = dynamic_cast<const kits::WeiboAuthorizeResponse*>(&response);
    if (!authorization) return;
    const std::string userId = authorization->userID.value_or("");
    if (userId.empty()) {
        auto alert = ui::make<ui::AlertView>("提示", "授权失败", nullptr, "确认");
        alert->show();
        return;
    }
    const std::string token = authorization->accessToken;
    base::postAndReply([token, userId] { return ITF_Apply().getSinaUserInfoByToken(token, userId); },
                       [token, userId](const std::optional<T_User>& user) {
                           base::UserInfo info;
                           info["uid"] = (user && !user->userpwd.empty()) ? user->userpwd : userId;
                           info["nick"] = user ? user->username : std::string();
                           info["token"] = token;
                           base::NotificationCenter::defaultCenter().post("weibo", nullptr, std::move(info));
                       });
}

// ---- push

void AppDelegate::didRegisterForRemoteNotifications(ui::Application& app, const std::string& deviceToken) {
    (void)app;
    kits::APService::registerDeviceToken(deviceToken);
}

void AppDelegate::didReceiveRemoteNotification(ui::Application& app, const ui::StringMap& userInfo) {
    (void)app;
    kits::APService::handleRemoteNotification(userInfo);
}

// ---- shakes

void AppDelegate::motionEnded(ui::Application& app, ui::DeviceAction action) {
    (void)app;
    if (action == ui::DeviceAction::Shake) {
        base::NotificationCenter::defaultCenter().post("shake", static_cast<const void*>(this));
    }
}
