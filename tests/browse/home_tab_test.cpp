// The home tab: its first load and the site it asks for, what the places show, the bar, a site
// chosen in the chooser, replies that come late, and where each tap leads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HomeFixture.h"
#include "HomeViews.h"
#include "account/MoreCenterViewController.h"
#include "base/Json.h"
#include "base/Settings.h"
#include "browse/CompanyListViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/JobDetailViewController.h"
#include "browse/SearchViewController.h"
#include "browse/SubsiteViewController.h"
#include "frame/Carousel.h"
#include "frame/LoadFailedNotice.h"
#include "frame/Preview1ViewController.h"
#include "gfx/Image.h"
#include "support/ScreenStub.h"
#include "support/StackReading.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace {

using namespace homeviews;

using hometest::HomeFixture;
using Service = testsupport::Reply;
using ui::Rect;

// Sets only the id and the name, so a test should not rely on any other field of the returned
// record.
T_Subsite site(int id, const std::string& name) {
    T_Subsite s;
    s.s_id = id;
    s.s_sitename = name;
    return s;
}

// Shared ground for the home tab tests. A test programs the "index" reply with homePage(), opens
// the tab through the HomeFixture helpers, then reads the result back with placeAt() and compares
// it with a Place.
class HomeTabTest : public HomeFixture {
  protected:
    // Every picture path serves the same image, so its pixel width marks a place whose picture was
    // loaded, as against one still holding its placeholder. It can't tell one loaded picture from
    // another.
    HomeTabTest() {
        picture = gfx::Image::named("TextLogo");
        for (const char* path : {"/pic/a0.png", "/pic/a1.png", "/pic/v.png", "/pic/c.png"})
            service.onGet(path, Service::raw(picture.pngData()));
    }
    std::string url(const std::string& path) const { return service.baseUrl() + path; }

    // A home page of `videos` videos (ids 17, 18, ...) and `companies` companies (ids 7, 8, ...).
    base::Json homePage(int videos, int companies, const std::string& tag = "") const {
        // There are two ads whatever counts are passed in; ads() must list the same two paths in
        // the same order.
        base::Json data = {{"ad_list", base::Json::array({{{"img_path", url("/pic/a0.png")}},
                                                          {{"img_path", url("/pic/a1.png")}}})},
                           {"video_list", base::Json::array()},
                           {"company_list", base::Json::array()}};
        // Ids and titles both follow the index, so a test can tell which entry a place took: entry
        // 1 has id 18 and, with the tag "北京", the title "北京视频1".
        for (int i = 0; i < videos; ++i)
            data["video_list"].push_back({{"id", 17 + i},
                                          {"title", tag + "视频" + std::to_string(i)},
                                          {"photo_img", url("/pic/v.png")}});
        // Company ids start at 7, so the second company is 8, the id that the tap test expects on
        // the opened page.
        for (int i = 0; i < companies; ++i)
            data["company_list"].push_back({{"id", 7 + i},
                                            {"companyname", tag + "公司" + std::to_string(i)},
                                            {"logo", url("/pic/c.png")}});
        return data;
    }
    std::vector<std::string> ads() const { return {url("/pic/a0.png"), url("/pic/a1.png")}; }

    // What the places show: each enabled or not, its caption and the width of its picture in pixels.
    struct Place {
        bool enabled;
        std::string caption;
        // The width stands in for the picture's identity: it equals `picture` once loaded, and
        // `video` or `company` while the placeholder is there.
        int pictureWidth;
        // Compares all three fields, so a single EXPECT_EQ on a Place checks state, caption and
        // picture together.
        bool operator==(const Place&) const = default;
        // GoogleTest finds this by argument-dependent lookup and uses it to print a Place when a
        // comparison fails.
        friend void PrintTo(const Place& p, std::ostream* out) {
            *out << (p.enabled ? "enabled" : "disabled") << " \"" << p.caption << "\" " << p.pictureWidth
                 << " px";
        }
    };
    // A place that isn't there gives a value no test expects, so the comparison fails and prints
    // "(missing)" instead of dereferencing null.
    Place placeAt(int tag) {
        ui::Button* button = place(tag);
        if (!button) return {false, "(missing)", 0};
        return {button->isEnabled(), caption(button), button->backgroundImage(ui::StateNormal).pixelWidth()};
    }

    gfx::Image picture;
    // Placeholder widths, read from the same named images that an empty place is expected to show:
    // this one for tags 1000 to 1002, the next for 2000 and 2001.
    const int video = gfx::Image::named("default2@2x").pixelWidth();
    const int company = gfx::Image::named("default3").pixelWidth();
};

// Runs the whole first load once per case, tearing the screen down in between, and checks the
// requests, the places, the carousel and the bar each time.
TEST_F(HomeTabTest, FirstLoadAsksForTheSiteAndShowsTheReply) {
    struct Case {
        const char* what;
        // Empty means that no site is stored when the tab opens.
        std::optional<T_Subsite> stored;
        std::vector<std::string> asked;  // subsite_id of each home request
        std::string left;
        // Whether the site button uses the bold font and a shifted title. Of these names only the
        // one with four characters does; those with two and three don't.
        bool bold;
        bool banner;
        double carouselHeight;
    };
    const std::vector<Case> cases = {
        // The default site is stored before the first request; the first viewCanBeSee asks again.
        {"first launch", std::nullopt, {"4", "4"}, "北京", false, true, 135},
        // The same carousel height as the first drawing and a branch-site change: the page never jumps.
        {"a stored site", site(7, "上海市区"), {"7"}, "上海市区", true, false, 135},
        {"a stored site of three characters", site(9, "深圳市"), {"9"}, "深圳市", false, false, 135},
    };
    // Five videos are more than the three places and one company is fewer than the two, so one
    // reply covers both surplus and shortage.
    service.on("index", Service::status(1, homePage(5, 1)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The site stays in the settings from one case to the next, so without this the outcome
        // would depend on the case before.
        base::settings().remove("subsite_id");
        if (c.stored) InitData::setSubsite(*c.stored);
        // Taken before the tab opens, so that the count below includes the very first request and
        // none from earlier cases.
        const size_t start = mark();
        openHome();

        std::vector<std::string> asked;
        // A request without the field is noted as "?", which makes the comparison below fail
        // visibly rather than read an empty optional.
        for (const auto& r : homeRequestsSince(start)) asked.push_back(r.field("subsite_id").value_or("?"));
        EXPECT_EQ(asked, c.asked);
        ASSERT_TRUE(InitData::getSubsite());
        EXPECT_EQ(InitData::getSubsite()->s_sitename, c.left);
        // Guards the call to back() on the next line, which is undefined on an empty vector.
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), std::to_string(InitData::getSubsite()->s_id));  // the site the page shows

        // Places: three of the five videos; one company, the second place empty.
        EXPECT_EQ(placeAt(1000), (Place{true, "视频0", picture.pixelWidth()}));
        EXPECT_EQ(placeAt(1001), (Place{true, "视频1", picture.pixelWidth()}));
        EXPECT_EQ(placeAt(1002), (Place{true, "视频2", picture.pixelWidth()}));
        EXPECT_EQ(placeAt(2000), (Place{true, "公司0", picture.pixelWidth()}));
        EXPECT_EQ(placeAt(2001), (Place{false, "", company}));
        EXPECT_EQ(carousel(*home)->imageUrlArray(), ads());
        EXPECT_EQ(carousel(*home)->frame().width(), 320);
        EXPECT_DOUBLE_EQ(carousel(*home)->frame().height(), c.carouselHeight);
        EXPECT_TRUE(carousel(*home)->isAutoCarouseling());
        EXPECT_EQ(banner(*home) != nullptr, c.banner);
        if (banner(*home)) EXPECT_EQ(banner(*home)->imageNameArr(), ads());

        // The bar.
        EXPECT_EQ(testsupport::barTitle(*stack), "Kelvaro招聘");
        EXPECT_EQ(stack->navBar()->backgroundColor(), ui::Color::rgb(247, 54, 61));
        ui::Button& left = *siteButton();
        EXPECT_EQ(left.currentTitle(), c.left);
        // The button is 30 high and centred vertically: in a bar 44 high its y would be (44 - 30)
        // / 2 = 7.
        EXPECT_EQ(left.frame(), Rect(0, (InitData::NavBarHight() - 30) / 2, 90, 30));
        EXPECT_EQ(left.titleFont() == gfx::Font::boldSystem(13), c.bold);
        // The inset check reads the title label's width, so the layout has to be up to date first.
        left.layoutIfNeeded();
        // The bold title's right inset is 25 less its label's width, so a label 52 wide gives -27.
        // Other titles keep an inset of 0.
        EXPECT_EQ(left.titleEdgeInsets().right, c.bold ? 25 - left.titleLabel().frame().width() : 0);
        ASSERT_EQ(stack->getRightBtn().size(), 1u);
        EXPECT_EQ(stack->getRightBtn()[0]->currentTitle(), "更多");

        // Coming back to the top with the same site: nothing is asked again.
        const size_t again = mark();
        // Called directly to stand for the tab coming to the top again, without pushing a screen
        // over it.
        stack->viewCanBeSee();
        settle();
        EXPECT_TRUE(homeRequestsSince(again).empty());
        // Takes this case's screens out of the window and lets pending work finish before the next
        // case builds its own.
        window->setRootViewController(nullptr);
        settle();
    }
}

// Each place's caption shows whole (its label as high as its text needs, inside the place) and in
// full white over the dark strip, for the video and the company places alike.
TEST_F(HomeTabTest, PlaceCaptionsShowWholeAndWhite) {
    InitData::setSubsite(site(4, "北京"));
    // Three videos and two companies fill all five places, and the long tag makes each caption 14
    // characters, enough to put the label's height to the test.
    service.on("index", Service::status(1, homePage(3, 2, "北京凯瓦罗科技有限公司")));
    openHome();
    for (int tag : {1000, 1001, 1002, 2000, 2001}) {
        SCOPED_TRACE(tag);
        ui::Button* button = place(tag);
        ASSERT_NE(button, nullptr);
        std::vector<ui::Label*> labels;
        ui::collectViews(*button, labels);
        ui::Label* label = nullptr;
        // The button's own title label is skipped because the caption is a separate label. If
        // there were several others, the last one collected would be used.
        for (ui::Label* l : labels)
            if (l != &button->titleLabel()) label = l;
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->text().empty());
        // The label may sit inside a nested view, so its bounds are converted to the button's
        // coordinates before the two rectangles are compared.
        const ui::Rect inPlace = label->convertRect(label->bounds(), button);
        EXPECT_TRUE(button->bounds().contains(inPlace));
        EXPECT_GE(label->frame().height(), ui::measureText(label->text(), label->font()).height);
        // Alpha multiplies down the view tree, so a label inside a strip with alpha 0.5 would draw
        // at half strength even with its own alpha at 1. The walk stops below the button.
        double opacity = 1;
        for (const ui::View* v = label; v && v != button; v = v->superview()) opacity *= v->alpha();
        EXPECT_EQ(opacity, 1);
        EXPECT_EQ(label->textColor(), ui::Color::white());
    }
}

// Status 0 with no data is an answered refusal, unlike the missing reply in the next test: its
// message reaches the user in an alert and no page is kept.
TEST_F(HomeTabTest, AFailedRequestAlertsAndLeavesEveryPlaceEmpty) {
    InitData::setSubsite(site(4, "北京"));
    service.on("index", Service::status(0, nullptr, "站点维护中"));
    openHome();
    EXPECT_EQ(alertMessage(), "站点维护中");
    answerAlert("确定");
    EXPECT_FALSE(home->sourceDict());
    for (int tag : {1000, 1001, 1002}) EXPECT_EQ(placeAt(tag), (Place{false, "", video})) << tag;
    for (int tag : {2000, 2001}) EXPECT_EQ(placeAt(tag), (Place{false, "", company})) << tag;
    // The carousel shows its placeholder as its only picture, without dots.
    EXPECT_FALSE(carousel(*home)->imageUrlArray());
    EXPECT_EQ(carousel(*home)->imageArray(), std::vector<std::string>{"default1"});
    // With no dots the placeholder doesn't pass for one ad among several.
    EXPECT_EQ(carousel(*home)->pageControl().numberOfPages(), 0);
    // A tap on an empty place reaches nothing.
    EXPECT_FALSE(place(1000)->takesTouches());
    // Only the home tab is on the stack, so nothing was opened.
    EXPECT_EQ(stack->controllers().size(), 1u);
}

// A page that did not come is never drawn over the one shown; before any page the failed notice
// over the boxes asks again when tapped, and after a site whose page did not come the tab asks for it
// again the next time it comes to the top.
TEST_F(HomeTabTest, AFailedLoadKeepsThePageShownAndBeforeAnySaysSo) {
    InitData::setSubsite(site(4, "北京"));
    service.on("index", Service::noReply());
    service.on("subsite_district",
               Service::status(1, base::Json::array({{{"s_id", 4}, {"s_sitename", "北京"}},
                                                     {{"s_id", 5}, {"s_sitename", "上海市区"}}})));
    openHome();
    // Either behaviour is accepted here: an alert is closed if there is one, since it would
    // otherwise stand in the way of the taps that follow.
    if (alert()) answerAlert("确定");
    EXPECT_FALSE(home->sourceDict());
    EXPECT_TRUE(shows(frame::kLoadFailedText, home->view().get()));
    // The service has to answer again before the notice is tapped, because that tap sends the
    // request at once.
    service.on("index", Service::status(1, homePage(3, 2, "北京")));
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(caption(place(1000)), "北京视频0");
    EXPECT_FALSE(shows(frame::kLoadFailedText, home->view().get()));

    // Silences the service again, this time with a page already on show, before another site is
    // chosen.
    service.on("index", Service::noReply());
    ASSERT_TRUE(tap(siteButton()));
    ASSERT_TRUE(tap(text("上海市区", stack->topViewController()->view().get())));
    if (alert()) answerAlert("确定");
    EXPECT_EQ(stack->topViewController(), home.get());
    // The caption still carries the first site's tag, which shows that the old page stayed
    // although the chosen site is now 5.
    EXPECT_EQ(caption(place(1000)), "北京视频0");
    EXPECT_TRUE(place(1000)->isEnabled());
    EXPECT_FALSE(shows(frame::kLoadFailedText, home->view().get()));

    service.on("index", Service::status(1, homePage(3, 2, "上海市区")));
    const size_t start = mark();
    // Pushing a screen and dismissing it is what brings the tab back to the top and so sets off
    // the second attempt.
    stack->pushAndDisplayViewController(ui::make<ScreenStub>("别处"));
    stack->dismissViewController();
    settle();
    const auto asked = homeRequestsSince(start);
    // Exactly one request, and for site 5: the choice outlived its failed load. The size is
    // asserted first because asked[0] is read next.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].field("subsite_id"), "5");
    EXPECT_EQ(caption(place(1000)), "上海市区视频0");
}

// Checks the layout between makeHome() and stackUp(), before settle() has let any reply be
// handled. The frames are for a 320 by 568 view.
TEST_F(HomeTabTest, TheFirstDrawingLaysTheBoxesOutBeforeAnyReply) {
    InitData::setSubsite(site(4, "北京"));
    makeHome();
    // Drawn at once, with nothing yet.
    ASSERT_TRUE(page(*home));
    EXPECT_EQ(page(*home)->frame(), Rect(0, 0, 320, 568));
    // One point taller than the frame and one narrower, so the page can scroll vertically but has
    // nothing to scroll sideways.
    EXPECT_EQ(page(*home)->contentSize(), ui::Size(319, 569));
    EXPECT_EQ(carousel(*home)->frame(), Rect(0, 0, 320, 135));
    // The blocks are stacked 10 apart: the carousel ends at 135, the search strip runs from 145 to
    // 205, this box from 215 to 321.5, and the next starts at 331.5.
    EXPECT_EQ(tagged(10, page(*home))->frame(), Rect(15, 215, 290, 106.5));
    EXPECT_EQ(tagged(20, page(*home))->frame(), Rect(15, 331.5, 290, 106.5));
    // Flush with the right edge of the 290 wide box: 210 + 80 = 290.
    EXPECT_EQ(tagged(30, page(*home))->frame(), Rect(210, 5, 80, 25));
    EXPECT_NE(tagged(40, page(*home)), nullptr);
    ui::TextField* field = searchBox(*home);
    EXPECT_EQ(field->tag(), 3000);
    // The hint is the field's actual text, not its placeholder, so code that reads the field gets
    // these words back.
    EXPECT_EQ(field->text(), "职位/企业名称/行业");
    EXPECT_TRUE(field->placeholder().empty());
    EXPECT_EQ(field->frame(), Rect(30, 5, 240, 35));
    EXPECT_EQ(field->superview()->frame(), Rect(15, 7, 290, 50));
    EXPECT_EQ(field->superview()->superview()->frame(), Rect(0, 145, 320, 60));
    for (int tag : {1000, 1001, 1002}) EXPECT_EQ(placeAt(tag), (Place{false, "", video})) << tag;
    // The middle of three columns: (290 - 10) / 3 + 5 is about 98.3, and a width of 90 ends it
    // near 188.3.
    EXPECT_EQ(place(1001)->frame(), Rect((290 - 10) / 3.0 + 5, 35, 90, 66.5));
    EXPECT_EQ(place(2001)->frame(), Rect(155, 35, 95, 66.5));
    // Left until after the checks, so that nothing the stack or a reply sets off can have changed
    // the frames read above.
    stackUp();
    settle();
}

// Opens the tab once and walks through all its controls, going back home after each, so every case
// also depends on the one before having restored the tab.
TEST_F(HomeTabTest, EachTapOpensItsScreenWithWhatItNeeds) {
    InitData::setSubsite(site(4, "北京"));
    service.on("index", Service::status(1, homePage(3, 2)));
    // The next two replies answer the screens that the taps open, not the home tab.
    service.on("resumevideo", Service::status(1, base::Json::array()));  // the resume list: empty
    service.on("company_show", Service::status(1, base::Json{{"id", 8}}));
    struct Case {
        const char* what;
        // A function rather than a pointer, because the table is built before openHome() has made
        // any view. The control is looked up at the moment of the tap.
        std::function<ui::View*()> control;
        std::function<bool(ui::ViewController*)> opened;
        std::vector<std::string> calls;  // what the opened screen noted first
        bool tabBarHidden;
    };
    auto calls = [](ui::ViewController* top) {
        auto* stub = dynamic_cast<ScreenStub*>(top);
        return stub ? stub->calls() : std::vector<std::string>{"(no stub)"};
    };
    // Turns the result of a dynamic_cast into a bool: true when the opened screen has the expected
    // type.
    auto is = [](auto* typed) { return typed != nullptr; };
    const std::vector<Case> cases = {
        {"the second video",
         [&] { return tagged(1001, page(*home)); },
         [&](ui::ViewController* top) {
             auto* preview = dynamic_cast<Preview1ViewController*>(top);
             // The second video's id is 17 + 1 = 18, so this proves that the tapped place passed
             // on its own entry and not the first one.
             return preview && preview->pid() == 18;
         },
         {},
         true},
        {"the second company",
         [&] { return tagged(2001, page(*home)); },
         [&](ui::ViewController* top) {
             auto* page = dynamic_cast<JobDetailViewController*>(top);
             // Likewise for companies: 7 + 1 = 8.
             return page && page->companyId() == 8;
         },
         {},
         true},
        {"more videos",
         [&] { return tagged(30, page(*home)); },
         [&](ui::ViewController* top) {
             auto* list = dynamic_cast<FindResumeViewController*>(top);
             // The class has more than one mode, so the type of the screen alone would not prove
             // that the right list opened.
             return list && list->type() == FindResumeViewController::Resumes;
         },
         {},
         true},
        {"more companies",
         [&] { return tagged(40, page(*home)); },
         [&](ui::ViewController* top) { return is(dynamic_cast<CompanyListViewController*>(top)); },
         {},
         true},
        {"the site",
         [&] { return siteButton(); },
         [&](ui::ViewController* top) { return is(dynamic_cast<SubsiteViewController*>(top)); },
         {},
         false},
        {"more",
         [&] { return stack->getRightBtn().empty() ? nullptr : stack->getRightBtn()[0].get(); },
         [&](ui::ViewController* top) { return is(dynamic_cast<MoreCenterViewController*>(top)); },
         {},
         true},
        {"the search button",
         [&] { return searchBox(*home)->superview()->subviews().back().get(); },
         [&](ui::ViewController* top) { return is(dynamic_cast<SearchViewController*>(top)); },
         {},
         false},
        {"the search field",
         [&] { return searchBox(*home); },
         [&](ui::ViewController* top) { return is(dynamic_cast<SearchViewController*>(top)); },
         {},
         false},
    };
    openHome();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tap(c.control()));
        ui::ViewController* top = stack->topViewController();
        EXPECT_TRUE(c.opened(top));
        // The home tab and one screen over it; a tap handled twice would give 3.
        EXPECT_EQ(stack->controllers().size(), 2u);
        if (!c.calls.empty()) {
            auto noted = calls(top);
            noted.resize(std::min(noted.size(), c.calls.size()));
            EXPECT_EQ(noted, c.calls);
        }
        EXPECT_EQ(tabBar->isTabBarHidden(), c.tabBarHidden);
        // Tapping the search field opens a screen instead of starting to edit, so the field must
        // not keep the focus.
        EXPECT_FALSE(searchBox(*home)->isFirstResponder());
        // The opened screen may set no right button or several. If there is just one, it must not
        // be the one left over from the home tab.
        if (stack->getRightBtn().size() == 1) EXPECT_NE(stack->getRightBtn()[0]->currentTitle(), "更多");

        // Back home: the tab bar shows, the bar is set again, nothing is asked again.
        const size_t back = mark();
        stack->dismissViewController();
        settle();
        EXPECT_FALSE(tabBar->isTabBarHidden());
        EXPECT_EQ(testsupport::barTitle(*stack), "Kelvaro招聘");
        EXPECT_TRUE(homeRequestsSince(back).empty());
    }
}

// Follows the site from 4 to 5, to 5 again and back to 4, checking the requests, the banner and
// that replaced views are released.
TEST_F(HomeTabTest, AnotherSiteChosenReloadsWithABannerTheSameSiteDoesNot) {
    InitData::setSubsite(site(4, "北京"));
    service.on("index", Service::status(1, homePage(3, 2)));
    service.on("subsite_district",
               Service::status(1, base::Json::array({{{"s_id", 4}, {"s_sitename", "北京"}},
                                                     {{"s_id", 5}, {"s_sitename", "上海市区"}}})));
    openHome();
    ASSERT_FALSE(banner(*home));
    // Weak, so that the test can see when the first page's carousel is destroyed without keeping
    // it alive itself.
    std::weak_ptr<ui::View> firstCarousel = carousel(*home)->shared_from_this();

    struct Step {
        const char* chosen;
        std::vector<std::string> asked;
        bool newBanner;
    };
    // Empty at first, so expired() is already true when the first step checks it.
    std::weak_ptr<ui::View> lastBanner;
    for (const Step& s :
         {Step{"上海市区", {"5"}, true}, Step{"上海市区", {}, false}, Step{"北京", {"4"}, true}}) {
        SCOPED_TRACE(s.chosen);
        // The reply is tagged with the chosen site's name, so the caption shows which load the
        // page came from.
        service.on("index", Service::status(1, homePage(3, 2, s.chosen)));
        // Null in the first step, since a stored site loads without a banner; any banner then
        // counts as new.
        const BMAdScrollView* before = banner(*home);
        ASSERT_TRUE(tap(siteButton()));
        auto* chooser = dynamic_cast<SubsiteViewController*>(stack->topViewController());
        ASSERT_NE(chooser, nullptr);
        // Set once the chooser is open, so that only requests caused by the choice itself are
        // counted.
        const size_t start = mark();
        ASSERT_TRUE(tap(text(s.chosen, chooser->view().get())));
        EXPECT_EQ(stack->topViewController(), home.get());
        std::vector<std::string> asked;
        for (const auto& r : homeRequestsSince(start)) asked.push_back(r.field("subsite_id").value_or("?"));
        EXPECT_EQ(asked, s.asked);
        EXPECT_EQ(siteButton()->currentTitle(), s.chosen);
        EXPECT_EQ(banner(*home) != before, s.newBanner);
        if (s.newBanner) {
            ASSERT_TRUE(banner(*home));
            EXPECT_EQ(banner(*home)->frame(), Rect(0, 0, 320, 135));
            // Centred across the width at 320 / 2 = 160, and 10 above the bottom edge at 135.
            EXPECT_EQ(banner(*home)->pageControl().center(), ui::Point(160, 125));
            EXPECT_EQ(carousel(*home)->frame(), Rect(0, 0, 320, 135));
            EXPECT_EQ(caption(place(1000)), std::string(s.chosen) + "视频0");
            // The banner lies under the new page, which covers the whole view.
            auto& views = home->view()->subviews();
            // The size is unsigned, so with fewer than two views the index size() - 2 below would
            // wrap round to a huge number.
            ASSERT_GE(views.size(), 2u);
            // The last subview is drawn on top.
            EXPECT_EQ(views.back().get(), page(*home));
            EXPECT_EQ(views[views.size() - 2].get(), banner(*home));
        }
        // Pages and banners do not pile up: the ones covered are gone, with their timers.
        EXPECT_EQ(home->view()->subviews().size(), banner(*home) ? 2u : 1u);
        // The first page was replaced in the first step, and its carousel has to go with it; a
        // view still held somewhere would show up here.
        EXPECT_TRUE(firstCarousel.expired());
        if (s.newBanner) {
            // Checked before lastBanner is overwritten, as it still refers to the banner of the
            // previous load. The middle step skips this block, so the last step checks the banner
            // made in the first.
            EXPECT_TRUE(lastBanner.expired());
            lastBanner = banner(*home)->shared_from_this();
        }
    }
}

TEST_F(HomeTabTest, AnOlderReplyThatComesLateIsDropped) {
    // The first load asks for site 4 and waits; meanwhile site 5 is chosen and its page arrives.
    InitData::setSubsite(site(4, "北京"));
    // Replies are handed out in order of arrival: the first request waits half a second for the
    // page tagged 旧, the second gets the one tagged 新 at once.
    service.sequence("index", "",
                     {Service::slow(0.5, Service::status(1, homePage(3, 2, "旧"))),
                      Service::status(1, homePage(3, 2, "新"))});
    makeHome();
    // The slow reply goes to whichever request arrives first, so the one for site 4 must be in
    // before the site is changed.
    service.awaitCount(1);
    ASSERT_EQ(service.count(), 1u);
    InitData::setSubsite(site(5, "上海市区"));
    // Bringing the tab to the top makes it notice the changed site and send the second request
    // while the first is still waiting.
    stackUp();
    settle();
    const auto asked = homeRequestsSince(0);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].field("subsite_id"), "4");
    EXPECT_EQ(asked[1].field("subsite_id"), "5");
    EXPECT_EQ(siteButton()->currentTitle(), "上海市区");  // the page is the later site's
    // Had the late reply been drawn, this would read 旧视频0 under the title of site 5.
    EXPECT_EQ(caption(place(1000)), "新视频0");
}

}  // namespace
