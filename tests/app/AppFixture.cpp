#include "AppFixture.h"

#include "kits/APService.h"
#include "kits/MapManager.h"
#include "kits/TaeSDK.h"
#include "kits/TencentOAuth.h"
#include "kits/WeiboSDK.h"
#include "state/ServiceConfig.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace apptest {

namespace {

// The simulators of the kits the launch uses, as at process start.
void resetKits() {
    kits::MapManager::reset();
    kits::WeiboSDK::reset();
    kits::TencentOAuth::reset();
    kits::TaeSDK::reset();
    kits::APService::reset();
}

}  // namespace

void AppFixture::SetUp() {
    resetKits();
    ServiceConfig::setWeiboUserShowUrl(service.baseUrl() + "/2/users/show.json");
    // The jobs tab loads its first page when the tab bar is built: an empty one, unless a test says.
    service.on("jobs", testsupport::Reply::status(1, base::Json::array()));
    service.on("resumeskill", testsupport::Reply::status(1, base::Json::array()));  // and the skills tab
}

void AppFixture::TearDown() {
    closeStack();
    if (app && app->window()) app->window()->setRootViewController(nullptr);
    settle();
    app.reset();
    ServiceConfig::setWeiboUserShowUrl(std::string(ServiceConfig::kDefaultWeiboUserShowUrl));
    resetKits();
}

std::shared_ptr<AppDelegate> AppFixture::launchApp(const ui::StringMap& options) {
    app = std::make_shared<AppDelegate>();
    ui::Application::shared().launch(app, options);
    settle();
    advance(0.5);  // the presentation's slide
    return app;
}

ui::TabBarController* AppFixture::tabs() const {
    WelcomeViewController* host = welcome();
    return host ? dynamic_cast<ui::TabBarController*>(host->presentedViewController()) : nullptr;
}

CustomNavigationController* AppFixture::stackOfTab(int tab) const {
    WelcomeViewController* host = welcome();
    return host ? host->stackOfTab(tab) : nullptr;
}

}  // namespace apptest
