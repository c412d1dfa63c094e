#pragma once
#include <memory>
#include <string>

#include "kits/MapManager.h"
#include "kits/WeiboSDK.h"
#include "ui/Application.h"
#include "ui/Window.h"

class WelcomeViewController;

// The application's delegate: the launch (outside kits, version, shared state, the window with the
// start-up root, the guide or the tab bar, push registration), the hand-back of URLs to the login
// kits, Weibo authorisations turned into "weibo", shakes into "shake", push events passed on to the
// push client, and the icon badge cleared whenever the application becomes active.
class AppDelegate : public ui::ApplicationDelegate,
                    public kits::WeiboSDKDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
  public:
    // The keys the map kit and the Weibo kit were issued for this application, and the version the
    // Taobao kit is told.
    static constexpr const char* kMapKey = "K3lv4r0M4pK3yF0rC1tyJ0bs";
    static constexpr const char* kWeiboAppKey = "2804163759";
    static constexpr const char* kTaobaoAppVersion = "1.5.2";

    bool didFinishLaunching(ui::Application& app, const ui::StringMap& options) override;
    void didBecomeActive(ui::Application& app) override;
    bool openURL(ui::Application& app, const std::string& url, const std::string& sourceApplication) override;
    void didRegisterForRemoteNotifications(ui::Application& app, const std::string& deviceToken) override;
    void didReceiveRemoteNotification(ui::Application& app, const ui::StringMap& userInfo) override;
    void motionEnded(ui::Application& app, ui::DeviceAction action) override;

    void didReceiveWeiboResponse(const kits::WeiboResponse& response) override;

    const std::shared_ptr<ui::Window>& window() const { return window_; }
    WelcomeViewController* welcome() const;
    const kits::MapManager* mapManager() const { return mapManager_.get(); }

  private:
    void thirdSet(ui::Application& app);
    void addAppKey();
    void applicationPush(ui::Application& app, const ui::StringMap& options);

    std::shared_ptr<ui::Window> window_;
    std::unique_ptr<kits::MapManager> mapManager_;
};
