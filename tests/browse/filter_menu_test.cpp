// The filter bar over the jobs tab's list: menus that open, close and switch, a choice that becomes
// a request field and reloads the first page, menus with no options, and the open menu when the list
// reloads under it. Also the job row cell of the company lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FilterBarViews.h"
#include "JobsFixture.h"
#include "JobsListViews.h"
#include "browse/OtherJobViewCell.h"
#include "browse/RequirementView.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "gfx/Image.h"
#include "state/NetAlerts.h"
#include "support/Drawn.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/Debug.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/TabBarController.h"

namespace {

using jobstest::jobs;
using jobstest::JobsFixture;
using jobstest::Service;

base::Json codes(const std::vector<std::pair<int, std::string>>& rows) {
    base::Json out = base::Json::array();
    for (const auto& [id, name] : rows) out.push_back({{"id", id}, {"categoryname", name}});
    return out;
}

class FilterMenuTest : public JobsFixture {
  protected:
    void SetUp() override {
        JobsFixture::SetUp();
        service.on("jobs", jobs(10));
        service.on("classify",
                   Service::status(1, codes({{1, "不限"}, {2, "高中"}, {3, "大专"}, {4, "本科"}})));
    }
    int openLists(FindResumeViewController& list) {
        int n = 0;
        for (const auto& v : list.view()->subviews()) n += dynamic_cast<RequirementView*>(v.get()) != nullptr;
        return n;
    }
};

TEST_F(FilterMenuTest, BarButtonsOpenCloseAndSwitchTheirMenus) {
    auto list = open(ui::make<FindResumeViewController>());
    struct Step {
        const char* tap;
        int open;           // the menu open afterwards, -1 none
        const char* table;  // the code table asked for, "" when nothing is asked
    };
    const std::vector<Step> steps = {
        {"薪资待遇", 0, "QS_wage"},       {"薪资待遇", -1, ""}, {"学历要求", 1, "QS_education"},
        {"工作经验", 2, "QS_experience"}, {"工作经验", -1, ""}, {"学历要求", 1, "QS_education"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.tap) + " then " + std::to_string(s.open));
        const size_t start = mark();
        ASSERT_TRUE(tap(filterbar::menuButton(*list, s.tap == std::string("薪资待遇")   ? 0
                                                     : s.tap == std::string("学历要求") ? 1
                                                                                        : 2)));
        const auto asked = sent(start, "classify");
        if (*s.table) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].field("categorytype"), s.table);
            EXPECT_EQ(asked[0].field("parentid"), "0");
        } else {
            EXPECT_TRUE(asked.empty());
        }
        EXPECT_EQ(openLists(*list), s.open >= 0 ? 1 : 0);
        EXPECT_EQ(filterbar::openMenu(*list) != nullptr, s.open >= 0);
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(filterbar::menuButton(*list, m)->isSelected(), m == s.open) << m;
        if (s.open >= 0) {
            EXPECT_TRUE(shows("大专", filterbar::openMenu(*list)));
            EXPECT_EQ(filterbar::openMenu(*list)->frame(), ui::Rect(0, 35, 320, InitData::Height() - 35));
        }
        EXPECT_TRUE(receivedSince(start).size() == asked.size());  // no list reload
    }
}

TEST_F(FilterMenuTest, AChoiceIsSentInItsFieldFromTheFirstPageAndNamesItsButton) {
    struct Case {
        const char* name;
        int type;  // -1: as made
        int menu;
        const char* optionsMact;
        const char* optionsAct;
        base::Json options;
        const char* choice;
        const char* listMact;
        const char* field;
        const char* value;
    };
    const base::Json experience = codes({{11, "应届"}, {12, "1年以上"}});
    const std::vector<Case> cases = {
        {"job list, third education option", -1, 1, "classify", "",
         codes({{1, "不限"}, {2, "高中"}, {3, "大专"}}), "大专", "jobs", "education", "3"},
        {"job list, wage", -1, 0, "classify", "", codes({{5, "面议"}}), "面议", "jobs", "wage", "5"},
        {"job list, experience", -1, 2, "classify", "", experience, "1年以上", "jobs", "experience", "12"},
        {"resume list, state", 2, 0, "classify", "", codes({{8, "在职"}}), "在职", "resumevideo", "current",
         "8"},
        {"resume list, education", 2, 1, "classify", "", codes({{4, "本科"}}), "本科", "resumevideo",
         "education", "4"},
        {"applications, the company's jobs", 1, 0, "auditjobs", "auditjobs",
         base::Json::array({{{"id", 31}, {"jobs_name", "出纳"}}}), "出纳", "com_apply_jobs", "jid", "31"},
        {"applications, remarks", 1, 1, "auditjobs", "remark",
         base::Json::array({{{"reply_id", 2}, {"reply_id_cn", "合适"}}}), "合适", "com_apply_jobs",
         "remarkid", "2"},
        {"applications, experience", 1, 2, "classify", "", experience, "应届", "com_apply_jobs", "experience",
         "11"},
    };
    T_User user;
    user.username = "acme";
    user.userpwd = "pw123456";
    user.utype = 1;
    InitData::setUser(user);
    service.on("resumevideo", Service::status(1, base::Json::array()));
    service.on("com_apply_jobs", Service::status(1, base::Json::array()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.on(c.optionsMact, c.optionsAct, Service::status(1, c.options));
        auto list = ui::make<FindResumeViewController>();
        if (c.type >= 0) list->setType(c.type);
        open(list);
        pullForMore(*list);  // the index moves on; a choice starts it over
        size_t start = mark();
        ASSERT_TRUE(tap(filterbar::menuButton(*list, c.menu)));
        const auto asked = receivedSince(start);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].mact, c.optionsMact);
        if (*c.optionsAct) {
            EXPECT_EQ(asked[0].field("act"), c.optionsAct);
            EXPECT_EQ(asked[0].field("username"), "acme");
        }
        start = mark();
        ASSERT_TRUE(tap(c.choice));
        const auto got = sent(start, c.listMact);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].field(c.field), c.value);
        EXPECT_EQ(got[0].field("start"), "0");
        EXPECT_EQ(filterbar::menuButton(*list, c.menu)->currentTitle(), c.choice);
        EXPECT_FALSE(filterbar::menuButton(*list, c.menu)->isSelected());
        EXPECT_EQ(filterbar::openMenu(*list), nullptr);
        EXPECT_EQ(openLists(*list), 0);
        EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
        // The choice stays with every later load.
        start = mark();
        pullToReload(*list);
        ASSERT_EQ(sent(start, c.listMact).size(), 1u);
        EXPECT_EQ(sent(start, c.listMact)[0].field(c.field), c.value);
        stack->dismissViewController();
        settle();
    }
}

// The list reaches the bottom of what shows: the top of the tab bar while it shows, else the bottom
// of the screen (the company's applications, pushed with the tab bar hidden).
TEST_F(FilterMenuTest, TheListReachesTheTabBarOrTheBottomOfTheScreen) {
    T_User company;
    company.username = "acme";
    company.userpwd = "pw123456";
    company.utype = 1;
    InitData::setUser(company);
    service.on("com_apply_jobs", Service::status(1, base::Json::array()));
    service.on("resumevideo", Service::status(1, base::Json::array()));
    struct Case {
        const char* what;
        int type;  // as setType takes it; -1: as made (jobs)
        bool tabBarHidden;
    };
    const std::vector<Case> cases = {
        {"jobs, tab bar showing", -1, false},
        {"jobs, tab bar hidden", -1, true},
        {"applications, tab bar hidden", 1, true},
        {"resumes, tab bar hidden", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newStack();
        stack->setTabBarHidden(c.tabBarHidden);
        auto list = ui::make<FindResumeViewController>();
        if (c.type >= 0) list->setType(c.type);
        open(list);
        double bottom = InitData::AllHeight();
        for (auto* bar : testsupport::findAllIn<ui::TabBar>())
            bottom = std::min(bottom, testsupport::drawn::frameInWindow(*bar).y());
        EXPECT_NEAR(testsupport::drawn::frameInWindow(*jobslist::table(*list)).maxY(), bottom, 1);
    }
}

// A tab's own list is made with its stack, before the tab bar holds them: once its tab is chosen it
// too ends at the tab bar, its last rows and the pull-up view clear of it.
TEST_F(FilterMenuTest, ATabsOwnListEndsAtTheTabBarOnceItsTabIsChosen) {
    auto list = ui::make<FindResumeViewController>();
    stack = ui::make<CustomNavigationController>(list);
    settle();
    tabBar = ui::make<ui::TabBarController>();
    tabBar->setViewControllers({ui::make<ui::NavigationController>(
                                    ui::make<CustomNavigationController>(ui::make<ScreenStub>("首页"))),
                                ui::make<ui::NavigationController>(stack)});
    window = ui::make<ui::Window>();
    window->makeKeyAndVisible();
    window->setRootViewController(tabBar);
    settle();
    tabBar->setSelectedIndex(1);
    tellJobsTab();  // as the application does when the jobs tab is chosen
    settle();
    const auto bars = testsupport::findAllIn<ui::TabBar>();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_NEAR(testsupport::drawn::frameInWindow(*jobslist::table(*list)).maxY(),
                testsupport::drawn::frameInWindow(*bars.front()).y(), 1);
}

// A chosen title names its menu in the bar without running into the arrow beside it: shown whole when
// the button can hold it, else shortened with "…", never cut.
TEST_F(FilterMenuTest, AChosenTitleKeepsClearOfItsArrow) {
    struct Case {
        int menu;
        const char* choice;
        bool whole;
    };
    const std::vector<Case> cases = {
        {0, "面议", true},
        {0, "5000-8000元/月", true},
        {1, "本科", true},
        {2, "应届毕业生", true},
        {0, "10000-20000元/月以上另有年终奖", false},
    };
    auto list = ui::make<FindResumeViewController>();
    open(list);
    for (int m = 0; m < 3; ++m) {
        const ui::Label& title = filterbar::menuButton(*list, m)->titleLabel();
        EXPECT_TRUE(testsupport::drawn::textEndsBefore(title, *filterbar::menuArrow(*list, m)))
            << title.text();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        service.on("classify", Service::status(1, codes({{7, c.choice}})));
        ASSERT_TRUE(tap(filterbar::menuButton(*list, c.menu)));
        ASSERT_TRUE(tap(c.choice));
        ui::Button& button = *filterbar::menuButton(*list, c.menu);
        button.layoutIfNeeded();
        const ui::Label& title = button.titleLabel();
        EXPECT_EQ(title.text(), c.choice);
        EXPECT_TRUE(testsupport::drawn::textEndsBefore(title, *filterbar::menuArrow(*list, c.menu)));
        EXPECT_EQ(ui::debug::cutText(title), "");
        EXPECT_EQ(testsupport::drawn::wholeTextShows(title), c.whole);
        // The arrow stays on its own button.
        EXPECT_LE(filterbar::menuArrow(*list, c.menu)->frame().maxX(), button.frame().maxX());
    }
}

TEST_F(FilterMenuTest, AMenuWithNoOptionsIsOnlyTheDimmedAreaAndItsButtonClosesIt) {
    // The service's own empty table; one that did not come opens no menu (below).
    for (const Service& reply : {Service::status(1, base::Json::array())}) {
        service.on("classify", reply);
        auto list = open(ui::make<FindResumeViewController>());
        const size_t start = mark();
        ASSERT_TRUE(tap(filterbar::menuButton(*list, 0)));
        EXPECT_EQ(alertMessage(), "");
        ASSERT_NE(filterbar::openMenu(*list), nullptr);
        EXPECT_TRUE(filterbar::openMenu(*list)->list()->subviews().empty() ||
                    filterbar::openMenu(*list)->list()->frame().height() == 0);
        ASSERT_TRUE(tap(filterbar::openMenu(*list)));  // nothing to choose
        EXPECT_NE(filterbar::openMenu(*list), nullptr);
        ASSERT_TRUE(tap(filterbar::menuButton(*list, 0)));
        EXPECT_EQ(filterbar::openMenu(*list), nullptr);
        EXPECT_EQ(openLists(*list), 0);
        EXPECT_TRUE(sent(start, "jobs").empty());
        stack->dismissViewController();
        settle();
    }
}

TEST_F(FilterMenuTest, OptionsThatDidNotComeOpenNoMenuAreToldOnceAndTheNextTapAsksAgain) {
    struct Case {
        const char* what;
        Service reply;
        std::string told;  // the one alert
    };
    // In this order: the network alert of a failure shows at most once in 10 seconds.
    const std::vector<Case> cases = {
        {"no reply", Service::noReply(), NetAlerts::failureMessage(NetAlerts::Failure::NoReply)},
        {"no reply again at once: the network alert waits", Service::noReply(), frame::kLoadFirstText},
        {"refused", Service::status(0, nullptr, "没有"), "没有"},
    };
    auto list = open(ui::make<FindResumeViewController>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("classify", c.reply);
        const size_t start = mark();
        ASSERT_TRUE(tap(filterbar::menuButton(*list, 0)));
        EXPECT_EQ(alertMessage(), c.told);
        answerAlert("确定");
        EXPECT_EQ(alertMessage(), "");  // told once
        // No menu of nothing to choose: the bar shows every menu closed, as before the tap.
        EXPECT_EQ(filterbar::openMenu(*list), nullptr);
        EXPECT_EQ(openLists(*list), 0);
        for (int m = 0; m < 3; ++m) EXPECT_FALSE(filterbar::menuButton(*list, m)->isSelected()) << m;
        EXPECT_EQ(filterbar::menuButton(*list, 0)->currentTitle(), "薪资待遇");
        EXPECT_TRUE(sent(start, "jobs").empty());

        // The next tap asks again, and the options that come open the menu.
        service.on("classify", Service::status(1, codes({{3, "大专"}})));
        ASSERT_TRUE(tap(filterbar::menuButton(*list, 0)));
        ASSERT_NE(filterbar::openMenu(*list), nullptr);
        EXPECT_TRUE(shows("大专", filterbar::openMenu(*list)));
        ASSERT_TRUE(tap(filterbar::menuButton(*list, 0)));
        EXPECT_EQ(filterbar::openMenu(*list), nullptr);
    }
}

// The list reloads under an open menu (the jobs tab was chosen): the empty picture goes under the
// menu, and the next bar tap closes the menu, not the picture.
TEST_F(FilterMenuTest, AReloadUnderAnOpenMenuLeavesTheMenuOnTop) {
    auto list = open(ui::make<FindResumeViewController>());
    ASSERT_TRUE(tap(filterbar::menuButton(*list, 1)));
    ASSERT_NE(filterbar::openMenu(*list), nullptr);
    service.on("jobs", jobs(0));
    tellJobsTab();
    settle();
    ASSERT_TRUE(pictureShows(*list));
    EXPECT_EQ(list->view()->subviews().back().get(), filterbar::openMenu(*list));
    ASSERT_TRUE(tap(filterbar::menuButton(*list, 2)));
    EXPECT_EQ(openLists(*list), 1);
    EXPECT_TRUE(filterbar::menuButton(*list, 2)->isSelected());
    EXPECT_TRUE(pictureShows(*list));
    ASSERT_TRUE(tap(filterbar::menuButton(*list, 2)));
    EXPECT_EQ(openLists(*list), 0);
    EXPECT_TRUE(pictureShows(*list));
}

// Nine options: the list stops at 300 pt and the ninth row shows in part. Whatever the list behind
// does, the menu covers it: the visible part of that row is white beside its own text, and the list
// below the menu shows through the dimmed area at half strength (its white rows at half grey).
TEST_F(FilterMenuTest, TheOpenMenuCoversTheListBehindWhereverTheListMoves) {
    base::Json options = base::Json::array();
    for (int i = 1; i <= 9; ++i) options.push_back({{"id", i}, {"categoryname", "选项" + std::to_string(i)}});
    service.on("classify", Service::status(1, options));
    auto list = open(ui::make<FindResumeViewController>());
    advance(0.5);  // the list has slid in
    ASSERT_TRUE(tap(filterbar::menuButton(*list, 0)));
    RequirementView* menu = filterbar::openMenu(*list);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->list()->frame().height(), 300);
    ui::View& ninth = *menu->list()->subviews().back();
    auto* own = testsupport::findIn<ui::Label>(&ninth);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->text(), "选项9");
    const ui::Rect listArea = testsupport::drawn::frameInWindow(*menu->list());
    const ui::Rect shown = testsupport::drawn::frameInWindow(ninth).intersection(listArea);
    ASSERT_GT(shown.height(), 10);
    const double besideText =
        testsupport::drawn::frameInWindow(*own).x() + testsupport::drawn::textWidth(*own) + 2;
    ui::TableView& behind = *jobslist::table(*list);
    // The list moves under the menu a row's height, a few points at a time: its texts pass under the
    // ninth row and under the menu's edge.
    for (double offset = 0; offset <= 81; offset += 3) {
        SCOPED_TRACE(offset);
        behind.setContentOffset(ui::Point(0, offset));
        settle();
        const gfx::Canvas& screen = device->render();
        int ink = 0;
        for (double y = shown.minY() + 0.25; y < shown.maxY(); y += 0.5)
            for (double x = besideText; x < shown.maxX(); x += 0.5)
                if (screen.pixel(ui::Point(x, y)) != gfx::Color::white()) ++ink;
        EXPECT_EQ(ink, 0) << "the list behind shows in the menu's ninth row";
        const gfx::Color below = screen.pixel(ui::Point(shown.maxX() - 2, listArea.maxY() + 0.75));
        EXPECT_NEAR(below.r(), 0.5, 0.01);
        // The frame the host drew as the window does, one after another on the picture it keeps, is the
        // screen drawn whole from nothing.
        ui::Renderer anew;
        const gfx::Canvas& whole = anew.renderScreen();
        ASSERT_EQ(whole.pixelWidth(), screen.pixelWidth());
        ASSERT_EQ(whole.pixelHeight(), screen.pixelHeight());
        int rowsApart = 0;
        for (int y = 0; y < screen.pixelHeight(); ++y)
            if (std::memcmp(screen.data() + static_cast<ptrdiff_t>(y) * screen.stride(),
                            whole.data() + static_cast<ptrdiff_t>(y) * whole.stride(),
                            static_cast<size_t>(screen.pixelWidth()) * 4) != 0)
                ++rowsApart;
        EXPECT_EQ(rowsApart, 0) << "the kept frame differs from the screen drawn whole";
    }
}

// A choice whose reload fails shows the empty list, not the rows of the filter before.
// A choice whose list did not come keeps the rows shown: no reply is no "no job".
TEST_F(FilterMenuTest, AFailedReloadAfterAChoiceKeepsTheRowsShown) {
    auto list = open(ui::make<FindResumeViewController>());
    ASSERT_EQ(jobslist::rowCount(*list), 10u);
    service.on("jobs", Service::noReply());
    ASSERT_TRUE(tap(filterbar::menuButton(*list, 1)));
    ASSERT_TRUE(tap("本科"));
    dismissAlert();
    EXPECT_EQ(jobslist::rowCount(*list), 10u);
    EXPECT_FALSE(pictureShows(*list));
    EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
    service.on("jobs", jobs(2));
    pullToReload(*list);
    EXPECT_EQ(jobslist::rowCount(*list), 2u);
    EXPECT_FALSE(pictureShows(*list));
}

TEST_F(FilterMenuTest, JobRowCellFitsItsRowsWithAPlainStar) {
    for (double height : {87.0, 97.0}) {
        auto cell = ui::make<OtherJobViewCell>();
        cell->setFrame(ui::Rect(0, 0, 320, height));
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->reuseIdentifier(), "OtherJobViewCell");
        EXPECT_EQ(cell->lab_favorites()->image(), gfx::Image::named("collect_star.png"));
        EXPECT_TRUE(cell->lab_pay()->text().empty());
        for (ui::View* part :
             std::vector<ui::View*>{cell->lab_jobName(), cell->lab_companyLable(), cell->lab_eduAndLocal(),
                                    cell->lab_date(), cell->lab_pay(), cell->lab_favorites()}) {
            const ui::Rect f = part->convertRect(part->bounds(), cell.get());
            EXPECT_GE(f.y(), 0);
            EXPECT_LE(f.y() + f.height(), height);
            EXPECT_LE(f.x() + f.width(), 320);
        }
    }
}

}  // namespace
