// kelvaro_screenshots: the main screens of the application as a user meets them, drawn headless and
// written as PNG files for the README. Each case launches the application past its guide on the
// stand-in service (started in this process on a new store with its demo data), under fixed clocks
// and a fixed time zone, and walks there as a person would: by taps on tabs, rows and buttons, and by
// typing into the login form. Run by scripts/screenshots.sh, which passes the folder:
//
//   kelvaro_screenshots OUT_DIR [SCALE] [gtest options]
//
// The screen is drawn at scale 2, as on the phone, and written at SCALE pixels per point (1 unless
// given: 320 x 568 pixels, a fraction of the size). Every picture is the same from run to run on one
// machine (fonts and libraries the same).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "account/LoginViewController.h"
#include "account/UserCenterViewController.h"
#include "app/AppDelegate.h"
#include "app/HomeReady.h"
#include "app/WelcomeViewController.h"
#include "base/Settings.h"
#include "browse/DetailJobViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/JobDetailViewController.h"
#include "browse/JobsListViews.h"
#include "browse/MapBigViewController.h"
#include "browse/RootViewController.h"
#include "core/InitData.h"
#include "employer/CompanyCenterViewController.h"
#include "employer/PublishViewController.h"
#include "frame/CustomNavigationController.h"
#include "frame/VideoPlayerView.h"
#include "gfx/Image.h"
#include "kits/APService.h"
#include "kits/MapManager.h"
#include "kits/TaeSDK.h"
#include "kits/TencentOAuth.h"
#include "kits/WeiboSDK.h"
#include "resume/CreateResumeViewController.h"
#include "resume/ResumeCenterViewController.h"
#include "support/AppScreenFixture.h"
#include "support/StandIn.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"

namespace {

namespace fs = std::filesystem;

// The service's clock and the application's: the same fixed moment (2025-10-09, morning in Beijing).
constexpr int64_t kNow = 1760000000;

fs::path gOutDir;
double gScale = 1;  // pixels per point in the files

enum Tab { HomeTab = 0, JobsTab = 1, SpareTab = 2, MineTab = 3 };

class Screenshots : public testsupport::AppScreenFixture {
  protected:
    void SetUp() override {
        loop.clock().set(double(kNow));
        resetKits();

        standIn_ = std::make_unique<testsupport::StandIn>(
            data.path() / "stand-in", testsupport::StandInOptions{.clock = kNow, .pointWeibo = true});

        // A returning user: the guide seen, the default branch site stored.
        base::settings().set("welcome", "YES");
        InitData::setSubsite(RootViewController::defaultSubsite());
    }
    void TearDown() override {
        if (app_ && app_->window()) app_->window()->setRootViewController(nullptr);
        settle();
        app_.reset();
        standIn_.reset();
        resetKits();
    }
    static void resetKits() {
        kits::MapManager::reset();
        kits::WeiboSDK::reset();
        kits::TencentOAuth::reset();
        kits::TaeSDK::reset();
        kits::APService::reset();
    }

    // Launches the application and lets the tab bar slide in and the home tab's pictures arrive.
    void launchApp() {
        app_ = std::make_shared<AppDelegate>();
        ui::Application::shared().launch(app_, {});
        settle();
        rest();
        ASSERT_NE(tabs(), nullptr) << dump();
        ASSERT_TRUE(homeTabShowsData(*app_)) << dump();
    }
    // Lets animations land and late pictures in: a little time, then everything settled.
    void rest(double seconds = 0.6) {
        advance(seconds);
        settle();
    }

    ui::TabBarController* tabs() const {
        auto* welcome = app_ ? app_->welcome() : nullptr;
        return welcome ? dynamic_cast<ui::TabBarController*>(welcome->presentedViewController()) : nullptr;
    }
    CustomNavigationController* stackOf(Tab tab) const {
        return app_ && app_->welcome() ? app_->welcome()->stackOfTab(tab) : nullptr;
    }
    ui::ViewController* top(Tab tab) const {
        CustomNavigationController* stack = stackOf(tab);
        return stack ? stack->topViewController() : nullptr;
    }
    template <class T>
    T* topAs(Tab tab) const {
        return dynamic_cast<T*>(top(tab));
    }
    void choose(Tab tab) {
        ASSERT_NE(tabs(), nullptr);
        ASSERT_TRUE(tap(tabs()->tabBar().itemButton(size_t(tab))));
        rest();
    }
    // The back button of a tab's bar.
    void back(Tab tab) {
        ASSERT_NE(stackOf(tab), nullptr);
        stackOf(tab)->returnButtonClicked();
        rest();
    }
    void typeInto(Tab tab, std::string_view placeholder, const std::string& typed) {
        ASSERT_TRUE(tap(field(placeholder, top(tab)->view().get())));
        type(typed);
        pressReturn();
    }
    // Logs in from the Mine tab's login screen.
    void logIn(const std::string& username, const std::string& password) {
        choose(MineTab);
        ASSERT_NE(topAs<LoginViewController>(MineTab), nullptr) << dump();
        typeInto(MineTab, "请输入用户名/邮箱/手机号", username);
        typeInto(MineTab, "请输入密码", password);
        ASSERT_TRUE(tap(text("登录", top(MineTab)->view().get())));
        rest();
        ASSERT_EQ(alertMessage(), "");
    }

    // Runs the main queue (the clock standing still) until `done` holds or `realSeconds` pass: for
    // work on threads of its own, such as the player reading a video.
    bool runUntil(const std::function<bool()>& done, double realSeconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        for (;;) {
            settle();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Writes the screen as <out>/<name>.png, drawn at scale 2 and then scaled to the pixels per point
    // asked for; the screen must show no alert.
    void shoot(const std::string& name) {
        settle();
        EXPECT_EQ(alertMessage(), "") << name;
        const gfx::Image screen = device->render().image();
        const gfx::Image picture = gScale == screen.scale() ? screen : screen.resized(screen.size(), gScale);
        const std::string png = picture.pngData();
        ASSERT_FALSE(png.empty()) << name;
        const fs::path file = gOutDir / (name + ".png");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(png.data(), std::streamsize(png.size()));
        ASSERT_TRUE(out.good()) << file;
        std::printf("wrote %s (%d x %d, %zu bytes)\n", file.c_str(), picture.pixelWidth(),
                    picture.pixelHeight(), png.size());
    }

    std::shared_ptr<AppDelegate> app_;
    std::unique_ptr<testsupport::StandIn> standIn_;
};

// A guest: the home tab, the jobs list, a job, its place on the map, a company, the login screen.
TEST_F(Screenshots, Guest) {
    launchApp();
    rest(1);
    shoot("home");

    choose(JobsTab);
    auto* list = topAs<FindResumeViewController>(JobsTab);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(jobslist::rowCount(*list), 0u);
    shoot("jobs");

    ASSERT_TRUE(tap(tagged(2000, list->view().get())));
    rest();
    auto* job = topAs<DetailJobViewController>(JobsTab);
    ASSERT_NE(job, nullptr) << dump();
    ASSERT_TRUE(job->job());
    shoot("job");

    ASSERT_TRUE(tap(testsupport::findButtonWithImageIn("ditu.png", job->view().get())));  // the map link
    rest();
    ASSERT_NE(topAs<MapBigViewController>(JobsTab), nullptr) << dump();
    shoot("map");
    back(JobsTab);
    back(JobsTab);

    choose(HomeTab);
    ASSERT_TRUE(tap(tagged(2000, top(HomeTab)->view().get())));
    rest();
    auto* company = topAs<JobDetailViewController>(HomeTab);
    ASSERT_NE(company, nullptr) << dump();
    auto* player = testsupport::findIn<VideoPlayerView>(company->view().get());  // once the company has come
    ASSERT_NE(player, nullptr) << dump();
    // The company's video: its first picture, once the player has read the file and decoded it.
    ASSERT_TRUE(runUntil(
        [&] {
            const auto& layer = player->playerLayer();
            return player->playButton()->isEnabled() && layer && layer->player() &&
                   !layer->player()->currentFrame().empty();
        },
        30));
    rest();
    shoot("company");
    back(HomeTab);

    choose(MineTab);
    ASSERT_NE(topAs<LoginViewController>(MineTab), nullptr) << dump();
    shoot("login");
}

// The demo person: the member centre, the resume list, the first step of a new resume.
TEST_F(Screenshots, Person) {
    launchApp();
    logIn("demo_person", "demo123");
    auto* centre = topAs<UserCenterViewController>(MineTab);
    ASSERT_NE(centre, nullptr) << dump();
    rest(1);
    shoot("member-centre");

    ASSERT_TRUE(tap(tagged(UserCenterViewController::kFirstRowTag + 1, centre->view().get())));
    rest(1);
    auto* resumes = topAs<ResumeCenterViewController>(MineTab);
    ASSERT_NE(resumes, nullptr) << dump();
    shoot("resume-list");

    ASSERT_TRUE(tap(text("创建")));
    rest();
    ASSERT_NE(topAs<CreateResumeViewController>(MineTab), nullptr) << dump();
    shoot("resume-creation");
}

// The demo company: its centre and the job publishing form.
TEST_F(Screenshots, Company) {
    launchApp();
    logIn("demo_company", "demo123");
    auto* centre = topAs<CompanyCenterViewController>(MineTab);
    ASSERT_NE(centre, nullptr) << dump();
    rest(1);
    shoot("company-centre");

    ASSERT_TRUE(tap(testsupport::findButtonWithImageIn("zhaopin.png", centre->view().get())));  // "发布职位"
    rest();
    ASSERT_NE(topAs<PublishViewController>(MineTab), nullptr) << dump();
    shoot("publishing");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc == 3) gScale = std::strtod(argv[2], nullptr);
    if ((argc != 2 && argc != 3) || !(gScale > 0 && gScale <= 2)) {
        std::fprintf(stderr, "usage: %s OUT_DIR [SCALE 0..2] [gtest options]\n", argv[0]);
        return 2;
    }
    gOutDir = argv[1];
    std::error_code error;
    fs::create_directories(gOutDir, error);
    // Dates and times as a user in Beijing sees them, whatever the machine's zone.
    ::setenv("TZ", "CST-8", 1);  // China Standard Time, no zone files needed
    ::tzset();
    return RUN_ALL_TESTS();
}
