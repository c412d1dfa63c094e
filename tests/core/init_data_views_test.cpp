/*
 * Checks what InitData holds for the whole program: the screen metrics, the one loading overlay,
 * the tear-down of view trees, the alert presenter and the justified text. InitData is reached
 * through static calls, so whatever a case leaves in it meets the next case. StartUp brackets the
 * cases that need a plain start. The two that must act between building the app and calling
 * initData use AppHarness directly and clear up by hand. The app comes before initData, because
 * the metrics are derived from its device profile.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Paths.h"
#include "base/Reachability.h"
#include "core/InitData.h"
#include "gfx/Image.h"
#include "host/DeviceProfile.h"
#include "support/AppHarness.h"
#include "support/FormHarness.h"
#include "ui/ActivityIndicator.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using testsupport::AppHarness;

// Start-up on a headless phone: no alert presenter but the one start-up installs. Afterwards the
// overlay is taken down and nothing of the start-up stays installed for the next case.
class StartUp {
  public:
    // The member app is built before this body runs, so initData already finds the profile's
    // screen and version. The presenter is cleared first because initData keeps one that is
    // already set.
    explicit StartUp(host::DeviceProfile profile = {}) : app(std::move(profile)) {
        InitData::setAlertPresenter(nullptr);
        InitData::initData();
    }
    // Runs before the member app is destroyed, so the overlay leaves its superview while the
    // window still exists.
    ~StartUp() {
        InitData::haveLoaded(nullptr);
        InitData::setAlertPresenter(nullptr);
        base::setReachability(nullptr);
    }
    AppHarness app;
};

host::DeviceProfile profile(gfx::Size size, std::string systemVersion) {
    host::DeviceProfile p;
    p.screenSize = size;
    p.systemVersion = std::move(systemVersion);
    return p;
}

TEST(InitDataStartUp, MetricsComeFromTheDeviceScreen) {
    // The expected values hang together: height is allHeight less originY, and originY equals
    // navHeight. That gives 568 - 55 = 513, 667 - 55 = 612 and, on system 6, 548 - 35 = 513, where
    // allHeight has already lost the 20 points of the status bar.
    struct Case {
        gfx::Size screen;
        const char* version;
        double allHeight, stateBar, navY, navHeight, height, originY, subMenuX;
    };
    // "10.3" is there because as text it sorts before "6.1"; the version has to be compared as a
    // number to land in the newer layout.
    const std::vector<Case> cases = {
        {{320, 568}, "8.1", 568, 0, 20, 55, 513, 55, 181},
        {{375, 667}, "8.1", 667, 0, 20, 55, 612, 55, 213.484375},
        {{320, 568}, "10.3", 568, 0, 20, 55, 513, 55, 181},  // not a system 6
        {{320, 568}, "6.1", 548, 20, 0, 35, 513, 35, 181},
    };
    // A resource folder without the theme picture (the build's own folder has one).
    base::paths::setResources(std::filesystem::temp_directory_path() / "kelvaro-no-resources");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.width) + " " + c.version);
        // A new start per row, so the metrics are worked out again for that screen and not carried
        // over from the row before.
        StartUp start(profile(c.screen, c.version));
        EXPECT_DOUBLE_EQ(InitData::AllWidth(), c.screen.width);
        EXPECT_DOUBLE_EQ(InitData::Width(), c.screen.width);
        EXPECT_DOUBLE_EQ(InitData::AllHeight(), c.allHeight);
        EXPECT_DOUBLE_EQ(InitData::StateBarHeight(), c.stateBar);
        EXPECT_DOUBLE_EQ(InitData::NavControllerY(), c.navY);
        EXPECT_DOUBLE_EQ(InitData::NavControllerHeight(), c.navHeight);
        EXPECT_DOUBLE_EQ(InitData::Height(), c.height);
        EXPECT_EQ(InitData::Origin(), gfx::Point(0, c.originY));
        EXPECT_DOUBLE_EQ(InitData::SubMenuViewX(), c.subMenuX);
        EXPECT_DOUBLE_EQ(InitData::ThemeImageHeight(), 0);  // no theme picture among the resources
    }
    base::paths::setResources({});
}

// The picture has to lie in the app's data folder before initData measures it, which is why
// StartUp does not fit here. The expected height is the picture scaled to the screen width: 320 *
// 24 / 32 = 240.
TEST(InitDataStartUp, ThemePictureOfTheResources) {
    AppHarness app;
    const std::filesystem::path resources = app.dataFolder() / "resources";
    std::filesystem::create_directories(resources);
    // 64 x 48 pixels at scale 2: a picture of 32 x 24 points.
    const std::vector<uint8_t> pixels(64 * 48 * 4, 0xff);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before start-up reads it.
    std::ofstream(resources / "罗亚罗浮宫@2x.png", std::ios::binary)
        << gfx::Image::fromPixels(64, 48, 64 * 4, pixels.data()).pngData();
    base::paths::setResources(resources);
    // Drops images loaded by earlier cases, so the lookup goes to the new folder. The same call at
    // the end keeps this picture from reaching later cases.
    gfx::Image::clearCache();

    InitData::initData();
    EXPECT_DOUBLE_EQ(InitData::ThemeImageHeight(), 240);

    base::paths::setResources({});
    gfx::Image::clearCache();
    base::setReachability(nullptr);
}

// The overlay is centred in the content area of 320 x 513, not in the 568 high screen: (320 - 150)
// / 2 = 85 and (513 - 40) / 2 = 236.5. The label starts at 40 and fills the remaining 110 of the
// 150 points.
TEST(InitDataOverlay, BuiltCentredInTheContentArea) {
    StartUp start;
    const auto overlay = InitData::loadingView();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->frame(), gfx::Rect(85, 236.5, 150, 40));
    EXPECT_EQ(overlay->backgroundColor(), gfx::Color::black());
    EXPECT_DOUBLE_EQ(overlay->cornerRadius(), 3);
    ASSERT_EQ(overlay->subviews().size(), 2u);

    // The spinner's place as first subview matters beyond this case: the next one reaches it by
    // index with a static_cast.
    auto* spinner = dynamic_cast<ui::ActivityIndicator*>(overlay->subviews()[0].get());
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->style(), ui::ActivityIndicatorStyle::White);
    EXPECT_EQ(spinner->center(), gfx::Point(25, 20));
    EXPECT_FALSE(spinner->isAnimating());

    auto* label = dynamic_cast<ui::Label*>(overlay->subviews()[1].get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), gfx::Rect(40, 0, 110, 40));
    EXPECT_EQ(label->text(), "正在加载数据...");
    EXPECT_EQ(label->font(), gfx::Font::system(14));
    EXPECT_EQ(label->textColor(), gfx::Color::white());
}

// The button lies in the covered view, and its tap count tells whether touches get through. The
// point 70, 420 is its centre: 20 + 100 / 2 and 400 + 40 / 2.
TEST(InitDataOverlay, CoversAndBlocksTheViewUntilItHasLoaded) {
    StartUp start;
    AppHarness& app = start.app;
    auto screen = ui::make<ui::View>(app.window()->bounds());
    app.window()->addSubview(screen);
    auto button = ui::Button::system(gfx::Rect(20, 400, 100, 40));
    button->setTitle("保存");
    int taps = 0;
    button->addTarget(ui::ControlEvent::TouchUpInside, [&] { ++taps; });
    screen->addSubview(button);

    InitData::isLoading(screen);
    app.settle();
    EXPECT_EQ(screen->subviews().back(), InitData::loadingView());  // above everything of the screen
    EXPECT_TRUE(app.findText("正在加载数据..."));
    EXPECT_TRUE(app.find<ui::ActivityIndicator>()->isAnimating());
    app.tapAt({70, 420});
    EXPECT_EQ(taps, 0);

    InitData::haveLoaded(screen);
    app.settle();
    // The overlay object survives being taken down; it merely has no superview until the next
    // isLoading.
    EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
    EXPECT_FALSE(app.findText("正在加载数据..."));
    EXPECT_FALSE(static_cast<ui::ActivityIndicator&>(*InitData::loadingView()->subviews()[0]).isAnimating());
    app.tapAt({70, 420});
    EXPECT_EQ(taps, 1);
}

// There is a single overlay but interaction is blocked per view. A second isLoading moves the
// overlay and leaves the first view blocked, and haveLoaded takes the overlay down even when it
// sits in another view.
TEST(InitDataOverlay, MovesToTheLatestViewAndUnblocksOnlyTheOneThatLoaded) {
    StartUp start;
    auto a = ui::make<ui::View>(gfx::Rect(0, 0, 320, 568));
    auto b = ui::make<ui::View>(gfx::Rect(0, 0, 320, 568));
    start.app.window()->addSubview(a);
    start.app.window()->addSubview(b);
    const auto overlay = InitData::loadingView();

    InitData::isLoading(a);
    InitData::isLoading(b);
    EXPECT_EQ(overlay->superview(), b.get());
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_FALSE(a->isUserInteractionEnabled());
    EXPECT_FALSE(b->isUserInteractionEnabled());

    InitData::haveLoaded(a);
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_TRUE(a->isUserInteractionEnabled());
    EXPECT_FALSE(b->isUserInteractionEnabled());  // until its own result is there

    InitData::haveLoaded(b);
    EXPECT_TRUE(b->isUserInteractionEnabled());
}

// Notes the order in which views leave their superviews.
class Tracked : public ui::View {
  public:
    // Keeps a reference to the log, so the log must outlive the view.
    Tracked(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    // A null superview means the view is leaving; being added somewhere is not logged.
    void willMoveToSuperview(ui::View* newSuperview) override {
        if (!newSuperview) log_.push_back(name_);
    }

  private:
    std::string name_;
    std::vector<std::string>& log_;
};

// The log shows a walk from the last child to the first in which a view's own children leave
// before it does: b, then a2 and a1, then a, and root at the end.
TEST(InitDataViews, DistoryTearsTheTreeDownLastChildFirst) {
    AppHarness app;
    std::vector<std::string> log;
    auto root = ui::make<Tracked>("root", log);
    auto a = ui::make<Tracked>("a", log);
    auto b = ui::make<Tracked>("b", log);
    a->addSubview(ui::make<Tracked>("a1", log));
    a->addSubview(ui::make<Tracked>("a2", log));
    root->addSubview(a);
    root->addSubview(b);
    app.window()->addSubview(root);
    // The test keeps root, a and b alive itself, so a1 is the one whose release can be observed.
    std::weak_ptr<ui::View> a1 = a->subviews()[0];

    InitData::distory(root);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a2", "a1", "a", "root"}));
    EXPECT_EQ(root->superview(), nullptr);
    EXPECT_TRUE(root->subviews().empty());
    EXPECT_TRUE(a1.expired());  // nothing else held it

    // A view held only by its superview goes away within the tear-down.
    auto menu = ui::make<ui::View>();
    menu->addSubview(ui::make<ui::Label>());
    const std::weak_ptr<ui::View> held = menu;
    app.window()->addSubview(menu);
    // After the reset the window's subview list is the sole owner. The tear-down gets a bare
    // pointer and has to cope with the view being freed as it leaves its superview.
    ui::View* const raw = menu.get();
    menu.reset();
    InitData::distory(raw);
    EXPECT_TRUE(held.expired());

    InitData::distory(nullptr);
}

TEST(InitDataAlerts, StartUpInstallsThePlatformAlert) {
    StartUp start;
    // The alert is asked for off the main thread. The join makes sure the request has been made
    // before settle lets the main thread put it up.
    std::thread([] { InitData::netAlert("简历已保存"); }).join();
    start.app.settle();
    ASSERT_EQ(testsupport::alertCount(), 1u);
    EXPECT_EQ(testsupport::alertTitle(), "提示");
    EXPECT_EQ(testsupport::alertMessage(), "简历已保存");
    const auto alert = ui::AlertView::topAlert();
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    EXPECT_EQ(alert->delegate(), nullptr);
    EXPECT_TRUE(testsupport::answerAlert(start.app, "确定"));
    EXPECT_EQ(testsupport::alertCount(), 0u);
}

// A presenter set before initData stays in charge: it gets the message once and no platform alert
// appears.
TEST(InitDataAlerts, StartUpKeepsAPresenterThatIsSet) {
    AppHarness app;
    std::vector<std::string> shown;
    InitData::setAlertPresenter([&](const InitData::AlertText& alert) { shown.push_back(alert.message); });
    InitData::initData();
    InitData::netAlert("网络加载失败!");
    app.settle();
    EXPECT_EQ(shown, std::vector<std::string>{"网络加载失败!"});
    EXPECT_EQ(testsupport::alertCount(), 0u);
    // The presenter captures shown by reference, so it has to go before that vector does.
    InitData::setAlertPresenter(nullptr);
    base::setReachability(nullptr);
}

// The paragraph style is expected on the empty string too, so callers need no special case for
// missing text.
TEST(InitDataText, AttributedTextIsJustifiedWithATinyFirstLineIndent) {
    for (const std::string text : {"", "公司简介：主营软件开发与系统集成。"}) {
        const ui::AttributedText attributed = InitData::getMutableAttributedStringWithString(text);
        EXPECT_EQ(attributed.text, text);
        EXPECT_EQ(attributed.paragraph.alignment, gfx::TextAlign::Justified);
        EXPECT_DOUBLE_EQ(attributed.paragraph.firstLineIndent, 0.05);
        EXPECT_FALSE(attributed.font);  // the label's own font and colour stay
        EXPECT_FALSE(attributed.color);
    }
}

}  // namespace
