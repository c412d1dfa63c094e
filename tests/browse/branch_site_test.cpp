/*
 * Opens the site chooser on a scripted "subsite_district" reply and checks which site InitData
 * holds afterwards and whether the stack went back to the stub it started from. A site is chosen
 * by tapping its row, by handing a province to getCity, or by locating through the simulator. The
 * stored site and the simulator are shared state, so the tests that look at the stored site first
 * store site 1, an id that none of the lists contains: finding 1 later means that nothing was
 * stored. Replies and simulator scripts have to be in place before the step that uses them.
 */
#include <optional>
#include <string>
#include <vector>

#include "SpareFixture.h"
#include "browse/SubsiteViewController.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "kits/LocationSimulator.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace {

using namespace sparetest;
using kits::LocationEvent;
using kits::LocationSimulator;

// Builds the rows in the order given, which is the order the reply carries them in.
base::Json sites(const std::vector<std::pair<int, std::string>>& list) {
    base::Json rows = base::Json::array();
    for (const auto& [id, name] : list)
        rows.push_back({{"s_id", id}, {"s_sitename", name}, {"is_district", 0}});
    return rows;
}

// Tests that use backHome or the stored site go through openChooser, which puts a fresh stub under
// the chooser.
class BranchSiteTest : public SpareFixture {
  protected:
    // The reply is scripted before the chooser opens, so that the chooser's request finds it. The
    // stub is kept in home for backHome to compare with.
    std::shared_ptr<SubsiteViewController> openChooser(const base::Json& list) {
        service.on("subsite_district", Service::status(1, list));
        home = ui::make<ScreenStub>("首页");
        newStack(home);
        return open(ui::make<SubsiteViewController>());
    }
    // Compares by identity, so another screen with the same title does not count. It means
    // something only after openChooser has set home.
    bool backHome() const { return stack->topViewController() == home.get(); }
    // The list of sites, the row that tells where the phone is and the locate button beside "当前位置".
    static ui::ScrollView* list(SubsiteViewController& chooser) {
        return testsupport::findIn<ui::ScrollView>(chooser.view().get());
    }
    // The label has no text of its own to search by, as that changes while locating, so it is
    // found by place: with the caption at subview 3, the label is looked for inside subview 5.
    // Gives nullptr when the caption is not a direct subview or has fewer than two views after it.
    static ui::Label* locLabel(SubsiteViewController& chooser) {
        ui::View* caption = testsupport::findTextIn("当前位置", chooser.view().get());
        const auto& views = chooser.view()->subviews();
        for (size_t i = 0; caption && i + 2 < views.size(); ++i)
            if (views[i].get() == caption) return testsupport::findIn<ui::Label>(views[i + 2].get());
        return nullptr;
    }
    static ui::Button* locateButton(SubsiteViewController& chooser) {
        return testsupport::findButtonWithImageIn("dingwei.png", chooser.view().get());
    }
    std::shared_ptr<ScreenStub> home;
};

TEST_F(BranchSiteTest, ATapStoresExactlyTheTappedSiteAndGoesBack) {
    InitData::setSubsite(T_Subsite{.s_id = 1, .s_sitename = "本站"});
    auto chooser = openChooser(sites({{4, "北京"}, {9, "上海"}, {12, "天津"}}));
    EXPECT_EQ(testsupport::barTitle(*stack), "选择分站");
    // Three sites make 120, that is 40 a row.
    EXPECT_EQ(list(*chooser)->frame(), ui::Rect(0, 80, InitData::Width(), 120));
    ASSERT_TRUE(tap("上海"));
    // An ASSERT, because the next lines dereference the result.
    ASSERT_TRUE(InitData::getSubsite());
    EXPECT_EQ(InitData::getSubsite()->s_id, 9);
    EXPECT_EQ(InitData::getSubsite()->s_sitename, "上海");
    EXPECT_TRUE(backHome());
    EXPECT_TRUE(stack->returnBut()->isHidden());
}

// An empty list shows no rows; a list that did not come says that the load failed, and a tap on
// that asks again. Neither stores a site.
TEST_F(BranchSiteTest, AFailedOrEmptyListShowsNoRowsAndStoresNothing) {
    // The flag failed separates a reply that gave no list from a good reply with an empty one.
    struct Case {
        const char* what;
        Service reply;
        bool failed;
    };
    for (const Case& c : {Case{"refused", Service::status(0, nullptr, "出错了"), true},
                          Case{"no reply", Service::noReply(), true},
                          Case{"empty", Service::status(1, base::Json::array()), false}}) {
        SCOPED_TRACE(c.what);
        InitData::setSubsite(T_Subsite{.s_id = 1, .s_sitename = "本站"});
        service.on("subsite_district", c.reply);
        newStack();
        auto chooser = open(ui::make<SubsiteViewController>());
        dismissAlert();
        if (c.failed) {
            // After a failure there is no scroll view at all, while an empty list still has one of
            // height 0.
            EXPECT_EQ(list(*chooser), nullptr);
        } else {
            EXPECT_EQ(list(*chooser)->frame().height(), 0);  // no site rows
        }
        EXPECT_EQ(shows(frame::kLoadFailedText, chooser->view().get()), c.failed);
        EXPECT_TRUE(chooser->view()->isUserInteractionEnabled());
        EXPECT_EQ(InitData::getSubsite()->s_id, 1);
        if (!c.failed) continue;
        // The good reply has to be set before the tap, since the tap is what sends the request
        // again.
        service.on("subsite_district", Service::status(1, sites({{4, "北京"}, {9, "上海"}})));
        ASSERT_TRUE(tap(frame::kLoadFailedText));
        ASSERT_NE(list(*chooser), nullptr);
        EXPECT_TRUE(shows("上海", chooser->view().get()));
        EXPECT_FALSE(shows(frame::kLoadFailedText, chooser->view().get()));
    }
}

// getCity drops the last character and looks for a site with the name that is left: "北京市" becomes
// "北京" and finds site 4, while "上海" becomes "上" and does not find site 9.
TEST_F(BranchSiteTest, TheProvinceLessItsLastCharacterNamesTheSite) {
    struct Case {
        const char* province;
        std::optional<int> stored;  // the site stored, none: the screen stays
        const char* label;
    };
    const Case cases[] = {
        {"北京市", 4, "北京市"},                                 // the site's name and the province suffix
        {"内蒙古自治区", std::nullopt, "您所在的位置没有站点"},  // longer than the site's name
        {"上海", std::nullopt, "您所在的位置没有站点"},          // the site's name alone loses a character
        {"京", std::nullopt, "您所在的位置没有站点"},            // one character: the empty key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.province);
        InitData::setSubsite(T_Subsite{.s_id = 1, .s_sitename = "本站"});
        auto chooser = openChooser(sites({{4, "北京"}, {9, "上海"}, {7, "内蒙古"}}));
        chooser->getCity(c.province);
        settle();
        // Without a match the site stored at the start of the round, 1, has to be still there.
        EXPECT_EQ(InitData::getSubsite()->s_id, c.stored.value_or(1));
        EXPECT_EQ(backHome(), c.stored.has_value());
        // The label is read only when the chooser stayed; after a match it has left the stack.
        if (!c.stored) EXPECT_EQ(locLabel(*chooser)->text(), c.label);
    }
}

// The simulator's position is left as it is, which gives Beijing. That site stands second in the
// list, so taking the first row would fail.
TEST_F(BranchSiteTest, LocatingChoosesTheSiteOfThePhonesProvince) {
    InitData::setSubsite(T_Subsite{.s_id = 1, .s_sitename = "本站"});
    auto chooser = openChooser(sites({{9, "上海"}, {4, "北京"}}));
    EXPECT_EQ(locLabel(*chooser)->text(), "正在定位");
    ASSERT_TRUE(tap(locateButton(*chooser)));
    advance(1);
    EXPECT_EQ(InitData::getSubsite()->s_id, 4);
    EXPECT_TRUE(backHome());
    EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
    EXPECT_FALSE(LocationSimulator::shared().permissionRequests().empty());
}

// With no rows there is nothing to match, so the province found stays in the row and the chooser
// stays on top.
TEST_F(BranchSiteTest, WithoutAListLocatingOnlyShowsTheProvince) {
    auto chooser = openChooser(base::Json::array());
    ASSERT_TRUE(tap(locateButton(*chooser)));
    advance(1);
    EXPECT_EQ(locLabel(*chooser)->text(), "北京市");
    EXPECT_FALSE(backHome());
}

// A failed locating takes the overlay down and says so in the row ("定位失败") instead of reading
// "正在定位" for ever.
TEST_F(BranchSiteTest, EveryFailedLocatingGivesTheScreenBack) {
    struct Case {
        const char* what;
        std::function<void()> script;
    };
    const Case cases[] = {
        {"location error",
         [] {
             LocationSimulator::shared().scriptLocationEvents(
                 {LocationEvent::failure(kits::LocationErrorCode::LocationUnknown)});
         }},
        {"no permission", [] { LocationSimulator::shared().setPermissionGranted(false); }},
        {"geocoding error", [] { LocationSimulator::shared().scriptGeoCodeError(kits::SearchNetworkError); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The simulator is one shared object, so without the reset the failure of one case would
        // carry over into the next.
        LocationSimulator::shared().reset();
        c.script();
        auto chooser = openChooser(sites({{4, "北京"}, {9, "上海"}}));
        ASSERT_TRUE(tap(locateButton(*chooser)));
        advance(1);
        EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
        EXPECT_TRUE(chooser->view()->isUserInteractionEnabled());
        // The row no longer says it is locating: it says locating failed.
        EXPECT_FALSE(shows("正在定位", chooser->view().get()));
        EXPECT_TRUE(shows("定位失败", chooser->view().get()));
        // Checked before the row is tapped, so that the return home further down can only come
        // from that tap.
        EXPECT_FALSE(backHome());
        // The rows take taps again.
        EXPECT_TRUE(tap("上海"));
        EXPECT_TRUE(backHome());
    }
}

// A refused geocoding is not treated like an error: the chooser neither stores a site nor leaves,
// and the next position is geocoded in its turn.
TEST_F(BranchSiteTest, ARefusedGeocodingKeepsLocatingUntilTheNextFixIsTurnedIntoAnAddress) {
    InitData::setSubsite(T_Subsite{.s_id = 1, .s_sitename = "本站"});
    auto chooser = openChooser(sites({{4, "北京"}, {9, "上海"}}));
    LocationSimulator::shared().scriptGeoCodeRefusal();
    ASSERT_TRUE(tap(locateButton(*chooser)));
    advance(1);
    EXPECT_FALSE(backHome());
    EXPECT_EQ(InitData::getSubsite()->s_id, 1);
    LocationSimulator::shared().setPosition({31.230416, 121.473701});  // Shanghai
    advance(1);
    EXPECT_EQ(InitData::getSubsite()->s_id, 9);
    EXPECT_TRUE(backHome());
}

}  // namespace
