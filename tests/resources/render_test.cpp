// The generated pictures in use: a tab bar, a navigation bar with its buttons, a list row and a guide
// page, drawn by the headless host at scale 2 and checked at their pixels.
#include <gtest/gtest.h>

#include <functional>

#include "ResourceNames.h"
#include "support/AppHarness.h"
#include "support/ControllerHarness.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace {

using gfx::Color;
using gfx::Rect;
using resourcecheck::bundled;

const Color kRed = Color::rgb(247, 54, 61);
const Color kRedOrange = Color::rgb(251, 86, 64);
// Unselected tab icons are drawn in this darker grey; their titles and the row's chevron use the
// lighter one.
const Color kMidGrey = Color::rgb(153, 153, 153);
const Color kLightGrey = Color::rgb(187, 187, 187);

// Hosts one application per test and reads back what it drew. The tests follow one order: build
// the views, put them in the window, let the application settle, then read pixels. Positions are
// in points; counts are in pixels, four to a square point at scale 2.
class ResourceRender : public ::testing::Test {
  protected:
    testsupport::AppHarness app;

    // Count thresholds below assume 2 pixels per point. A fatal failure here keeps the test body
    // from running.
    void SetUp() override { ASSERT_EQ(app.host().profile().scale, 2); }

    // Pixels of the rendered screen inside a rectangle (points) that match the test.
    int count(const Rect& r, const std::function<bool(const Color&)>& match) {
        const gfx::Canvas& frame = app.host().render();
        // Edges are scaled and cut to whole pixels, and the right and bottom edges are left out.
        // Rect(40, 470, 240, 37.5) at scale 2 covers columns 80 to 559 and rows 940 to 1014, which
        // is 480 by 75 pixels.
        const double s = frame.scale();
        int n = 0;
        for (int y = int(r.y() * s); y < int((r.y() + r.height()) * s); ++y)
            for (int x = int(r.x() * s); x < int((r.x() + r.width()) * s); ++x)
                n += match(frame.pixelAt(x, y));
        return n;
    }
    int countNear(const Rect& r, const Color& c, double tolerance = 0.03) {
        return count(r, [&](const Color& p) { return p.near(c, tolerance); });
    }
    Color at(double x, double y) { return app.host().pixel({x, y}); }
    // Gives the view's rectangle in screen coordinates, the ones count and at take, whatever views
    // it is nested in.
    Rect onScreen(const ui::View& v) { return v.convertRect(v.bounds(), nullptr); }
    // Writes a picture for a person to look at, only when the environment variable is set; no
    // check depends on it.
    void look(const std::string& name) {
        if (std::getenv("KELVARO_TEST_PNG_DIR")) app.writePng(name);
    }
};

TEST_F(ResourceRender, TabBarShowsTheSelectedTabInRedAndTheOthersInGrey) {
    auto log = std::make_shared<testsupport::EventLog>();
    auto tabs = ui::make<ui::TabBarController>();
    const char* titles[] = {"首页", "职位", "闲余", "我的"};
    std::vector<ui::ViewControllerPtr> roots;
    for (int i = 0; i < 4; ++i) {
        auto c = testsupport::recording(titles[i], log);
        // Picture names count tabs from 1, so index 0 takes icon_tabBar1Normal and
        // icon_tabBar1Selected.
        const std::string n = std::to_string(i + 1);
        auto& item = c->tabBarItem();
        item.setTitle(titles[i]);
        item.setImage(bundled("icon_tabBar" + n + "Normal"));
        item.setSelectedImage(bundled("icon_tabBar" + n + "Selected"));
        item.setTitleColor(kLightGrey, ui::StateNormal);
        item.setTitleColor(kRed, ui::StateSelected);
        roots.push_back(c);
    }
    tabs->setViewControllers(roots);
    app.window()->setRootViewController(tabs);
    app.settle();
    look("resources-tab-bar");

    // Relies on the icon being the first subview of a tab's button; a label put before it would
    // shift the area measured.
    auto iconOf = [&](size_t tab) {
        auto* button = tabs->tabBar().itemButton(tab);
        return onScreen(*button->subviews().front());
    };
    // Drawn at their own size (25 points), not stretched.
    auto* image = dynamic_cast<ui::ImageView*>(tabs->tabBar().itemButton(0)->subviews().front().get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->image().size(), gfx::Size(25, 25));

    const Rect home = iconOf(0), jobs = iconOf(1);
    EXPECT_GT(countNear(home, kRed), 300) << "the selected house is filled red";
    // A wider tolerance makes a zero count stricter: pixels merely close to red count too.
    EXPECT_EQ(countNear(jobs, kRed, 0.1), 0);
    EXPECT_GT(countNear(jobs, kMidGrey), 60) << "the other tabs are grey outlines";
    // The house's body above its door, at the icon's centre.
    EXPECT_TRUE(at(home.x() + home.width() / 2, home.y() + home.height() / 2 - 2).near(kRed, 0.02));

    // Red must leave the first tab as well as reach the fourth, so a stale icon fails.
    tabs->setSelectedIndex(3);
    app.settle();
    EXPECT_EQ(countNear(iconOf(0), kRed, 0.1), 0);
    EXPECT_GT(countNear(iconOf(3), kRed), 300);
}

TEST_F(ResourceRender, NavigationBarShowsWhiteButtonsOnTheRedBar) {
    auto bar = ui::make<ui::View>(Rect(0, 0, 320, 64));
    bar->setBackgroundColor(Color::pattern(bundled("color.jpg")));
    auto back = ui::Button::custom(Rect(0, 22, 40, 40));
    back->setImage(bundled("returnBut.png"));
    auto menu = ui::Button::custom(Rect(270, 22, 40, 40));
    menu->setImage(bundled("side_menu.png"));
    auto title = ui::make<ui::Label>(Rect(60, 22, 200, 40));
    title->setText("新闻资讯");
    title->setTextColor(Color::white());
    title->setTextAlignment(gfx::TextAlign::Center);
    bar->addSubview(back);
    bar->addSubview(title);
    bar->addSubview(menu);
    app.window()->addSubview(bar);
    app.settle();
    look("resources-navigation-bar");

    // The tiled JPEG is the system red everywhere, seams included.
    for (double x : {1.0, 16.0, 31.9, 160.0, 319.0}) EXPECT_TRUE(at(x, 8).near(kRed, 0.03)) << x;
    // This is the whole 40 by 40 button, not just the arrow, so the point 3 in from its corner
    // tests the empty margin.
    const Rect chevron = onScreen(*back);
    EXPECT_GT(countNear(chevron, Color::white(), 0.05), 60) << "the back chevron is white";
    EXPECT_TRUE(at(chevron.x() + 3, chevron.y() + 3).near(kRed, 0.03)) << "nothing around the chevron";
    EXPECT_GT(countNear(onScreen(*menu), Color::white(), 0.05), 100) << "three white bars";
    EXPECT_EQ(countNear(onScreen(*menu), Color::black(), 0.3), 0);
}

TEST_F(ResourceRender, ListRowShowsTheRedFavouriteStarAndTheGreyChevron) {
    app.window()->setBackgroundColor(Color::rgb(235, 235, 235));
    // Frames of the row's children are relative to the row: the star at y 32 lands at y 132 on the
    // screen.
    auto row = ui::make<ui::View>(Rect(0, 100, 320, 87));
    row->setBackgroundColor(Color::white());
    auto name = ui::make<ui::Label>(Rect(15, 12, 200, 20));
    name->setText("销售经理");
    auto star = ui::make<ui::ImageView>(Rect(280, 32, 20, 20));
    star->setImage(bundled("favorites_Yes"));
    auto plain = ui::make<ui::ImageView>(Rect(250, 31, 22, 22));
    plain->setImage(bundled("collect_star.png"));
    // Shares columns 296 to 300 with the star but starts at y 60, below the star's end at 52, so
    // the red count of one cannot come from the other.
    auto go = ui::make<ui::ImageView>(Rect(296, 60, 20, 24));
    go->setImage(bundled("go.png"));
    for (const auto& v : std::vector<ui::ViewPtr>{name, star, plain, go}) row->addSubview(v);
    app.window()->addSubview(row);
    app.settle();
    look("resources-list-row");

    const Rect s = onScreen(*star);
    EXPECT_TRUE(at(s.x() + 10, s.y() + 11).near(kRed, 0.02)) << "the favourite star is the system red";
    // The star's area is 40 by 40 pixels, so more than a quarter of it must be red.
    EXPECT_GT(countNear(s, kRed), 400);
    EXPECT_TRUE(at(s.x() + 0.5, s.y() + 0.5).near(Color::white(), 0.01)) << "transparent around the star";
    EXPECT_EQ(countNear(onScreen(*plain), kRed, 0.1), 0) << "the plain star is a grey outline";
    EXPECT_GT(countNear(onScreen(*plain), Color::rgb(140, 140, 140), 0.04), 30);
    EXPECT_GT(countNear(onScreen(*go), kLightGrey, 0.04), 20);
    EXPECT_EQ(countNear(onScreen(*go), kRed, 0.1), 0);
}

TEST_F(ResourceRender, GuidePageFillsTheScreenWithItsSceneHeadlineAndButton) {
    auto page = ui::make<ui::ImageView>(Rect(0, 0, 320, 568));
    page->setImage(bundled("yindaoye3"));
    app.window()->addSubview(page);
    app.settle();
    look("resources-guide-page");

    EXPECT_TRUE(at(2, 2).near(kRed, 0.04)) << "red at the top";
    EXPECT_TRUE(at(2, 566).near(kRedOrange, 0.05)) << "red-orange at the bottom";
    const auto white = [](const Color& c) { return c.near(Color::white(), 0.08); };
    EXPECT_GT(count(Rect(0, 356, 320, 40), white), 2000) << "a white headline";
    EXPECT_GT(count(Rect(20, 80, 280, 260), white), 3000) << "white line art in the upper half";
    // The button that ends the guide sits exactly on its tap area, white with red text.
    const Rect button(40, 470, 240, 37.5);
    EXPECT_TRUE(at(50, 488).near(Color::white(), 0.01));
    // Four points left of the button's edge at 40 lies the gradient. kRedOrange is 32 of 255 away
    // from kRed in green, about 0.125, hence the wide tolerance.
    EXPECT_TRUE(at(36, 488).near(kRed, 0.15));
    EXPECT_GT(countNear(button, kRed, 0.1), 500) << "the red title \"立即体验\"";
    // Three page dots, the third one white.
    EXPECT_TRUE(at(178, 530).near(Color::white(), 0.02));
    // The first and third dots lie 18 points either side of the screen's middle, 160.
    EXPECT_FALSE(at(142, 530).near(Color::white(), 0.1));
}

}  // namespace
