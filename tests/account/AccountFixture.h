#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppDelegate.h"
#include "app/WelcomeViewController.h"
#include "base/Settings.h"
#include "core/InitData.h"
#include "frame/CustomNavigationController.h"
#include "kits/APService.h"
#include "kits/MapManager.h"
#include "kits/TaeSDK.h"
#include "kits/TencentOAuth.h"
#include "kits/WeiboSDK.h"
#include "state/ServiceConfig.h"
#include "support/AppScreenFixture.h"
#include "support/ScreenStub.h"
#include "ui/Application.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace accounttest {

using Service = testsupport::Reply;
using testsupport::RecordedRequest;

// Screens of other parts of the application that the account screens open by name.
template <int N>
class NamedStub : public ScreenStub {};

// The application launched past its guide (a stored member first, when a test gives one), the
// login screen the root of the Mine tab (tab 3), the screens the account screens open by name
// registered as stubs, the kits as at process start.
class AccountFixture : public testsupport::AppScreenFixture {
  protected:
    void SetUp() override {
        resetKits();
        ServiceConfig::setWeiboUserShowUrl(service.baseUrl() + "/2/users/show.json");
        // The jobs tab loads its first page when the tab bar is built: an empty one.
        service.on("jobs", Service::status(1, base::Json::array()));
        service.on("resumeskill", Service::status(1, base::Json::array()));  // and the skills tab
        ui::ClassRegistry::add<NamedStub<1>>("CompanyCenterViewController");
        ui::ClassRegistry::add<NamedStub<2>>("EditCompanyViewController");
        ui::ClassRegistry::add<NamedStub<3>>("CreateResumeViewController");
        ui::ClassRegistry::add<NamedStub<4>>("QuickLoginViewController");
    }
    void TearDown() override {
        if (app && app->window()) app->window()->setRootViewController(nullptr);
        settle();
        app.reset();
        ServiceConfig::setWeiboUserShowUrl(std::string(ServiceConfig::kDefaultWeiboUserShowUrl));
        resetKits();
    }
    static void resetKits() {
        kits::MapManager::reset();
        kits::WeiboSDK::reset();
        kits::TencentOAuth::reset();
        kits::TaeSDK::reset();
        kits::APService::reset();
    }

    void launchApp() {
        base::settings().set("welcome", "YES");
        app = std::make_shared<AppDelegate>();
        ui::Application::shared().launch(app, {});
        settle();
        advance(0.5);
        // The Mine tab in front (a tab switch tells its root nothing), unless an alert came first.
        if (alertMessage().empty()) showMine();
    }
    void showMine() {
        if (auto* tabs = tabBar()) tap(tabs->tabBar().itemButton(3));
    }
    // Taps the text as the top screen shows it (not the bar's title).
    bool press(std::string_view shown) { return top() ? tap(text(shown, top()->view().get())) : false; }
    ui::TabBarController* tabBar() const {
        return app && app->welcome()
                   ? dynamic_cast<ui::TabBarController*>(app->welcome()->presentedViewController())
                   : nullptr;
    }
    CustomNavigationController* mine() const {
        return app && app->welcome() ? app->welcome()->stackOfTab(3) : nullptr;
    }
    ui::ViewController* top() const { return mine() ? mine()->topViewController() : nullptr; }
    // The registered class name of the Mine tab's top screen.
    std::string topName() const {
        if (!top()) return "";
        for (const char* name :
             {"LoginViewController", "UserCenterViewController", "CompanyCenterViewController",
              "EditCompanyViewController", "CreateResumeViewController", "OtherRegisterViewController",
              "ContectUserViewController", "RegisterMainViewController", "RegisterViewController",
              "PhoneRegistViewController", "FindPwdViewController", "SetPwdViewController"}) {
            if (ui::ClassRegistry::isKindOf(*top(), name)) return name;
        }
        return "?";
    }
    template <class T>
    T* topAs() const {
        return dynamic_cast<T*>(top());
    }
    // What reached the service since the mark, for one operation.
    std::vector<RecordedRequest> sent(size_t from, const std::string& mact) const {
        std::vector<RecordedRequest> found;
        for (const auto& r : receivedSince(from)) {
            if (r.mact == mact) found.push_back(r);
        }
        return found;
    }
    // A member reply of a login or registration.
    static Service member(int id, const std::string& username, int utype, bool profile = false) {
        return Service::status(
            1, {{"uid", id}, {"username", username}, {"utype", utype}, {"profile", profile ? 1 : 0}});
    }
    void typeInto(const std::string& placeholder, const std::string& text) {
        ui::TextField* f = field(placeholder);
        if (!f) return;
        f->setText("");
        tap(f);
        type(text);
        pressReturn();
    }

    std::shared_ptr<AppDelegate> app;
};

}  // namespace accounttest
