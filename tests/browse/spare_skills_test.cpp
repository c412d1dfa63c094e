/*
 * Exercises a paged, searchable list of skills through pulls, typing, the tab notification and
 * taps. A step sets the reply of "resumeskill", triggers a load, then checks the request's fields
 * or what the screen shows. The screen's state behind these checks is the page index, the searched
 * key and whether the list has ended: a new first page starts the index over and reopens an ended
 * list, and a failed load keeps the rows shown. Set the reply before the action, and take the mark
 * before the requests to be counted.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SpareFixture.h"
#include "base/NotificationCenter.h"
#include "browse/LeiSureSkillTableViewCell.h"
#include "browse/LeisureSkillViewController.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenEntries.h"
#include "kits/RefreshViews.h"
#include "support/StackReading.h"
#include "ui/LayoutConstraint.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace {

using namespace sparetest;

base::Json skillRow(int id, const std::string& name) {
    return {{"id", id},
            {"skill_name", name},
            {"skill_desc", "描述" + std::to_string(id)},
            {"fullname", "张三"},
            {"residence", "北京"},
            {"education_cn", "本科"},
            {"experience_cn", "3年"},
            {"refreshtime", "2026-12-01"}};
}

// `from` lets a later page continue the numbering: skills(2, 4) gives "技能4" and "技能5". A count of
// 0 is an accepted reply with no rows, which ends the list; a refusal has status 0 instead.
Service skills(int count, int from = 1, const std::string& prefix = "技能") {
    base::Json rows = base::Json::array();
    for (int i = 0; i < count; ++i) rows.push_back(skillRow(from + i, prefix + std::to_string(from + i)));
    return Service::status(1, rows);
}

// What one skills request carried.
struct Asked {
    std::string start;
    // Empty optional when the request had no key field at all, which the tests tell apart from a
    // key of one space.
    std::optional<std::string> key;
    // Compares start and key together, so a whole run of requests can be checked as one vector,
    // order included.
    bool operator==(const Asked&) const = default;
};

// Stands for the resume preview: notes the resume it is given.
class PreviewRecorder : public ScreenStub, public frame::ResumeShowEntry {
  public:
    void setPid(int pid) override { pid_ = pid; }
    int pid() const { return pid_; }

  private:
    int pid_ = 0;
};

class SpareSkillsTest : public SpareFixture {
  protected:
    // The preview is replaced by the recorder under its class name, so opening a row needs no real
    // resume page.
    void SetUp() override { ui::ClassRegistry::add<PreviewRecorder>("Preview1ViewController"); }
    // The tab is the root of its stack, and its first page has been dealt with when this returns;
    // the first reply therefore has to be set beforehand.
    std::shared_ptr<LeisureSkillViewController> openTab() {
        auto tab = ui::make<LeisureSkillViewController>();
        newStack(tab);
        return tab;
    }
    std::vector<Asked> asked(size_t since) const {
        std::vector<Asked> out;
        for (const auto& r : sent(since, "resumeskill")) {
            out.push_back({r.field("start").value_or("?"), r.field("key")});
            // Checked here for each request read, so a test that calls asked() also verifies the
            // page size of 10.
            EXPECT_EQ(r.field("row"), "10");
        }
        return out;
    }
    static ui::SearchBar& bar(LeisureSkillViewController& tab) {
        return *testsupport::findIn<ui::SearchBar>(tab.view().get());
    }
    static ui::TableView& table(LeisureSkillViewController& tab) {
        return *testsupport::findIn<ui::TableView>(tab.view().get());
    }
    static size_t rows(LeisureSkillViewController& tab) { return size_t(table(tab).numberOfRows(0)); }
    // The skill a row shows.
    std::string skillOf(LeisureSkillViewController& tab, int row) {
        auto* cell = dynamic_cast<LeiSureSkillTableViewCell*>(rowCell(table(tab), row));
        // A row of another cell type gives an empty text, so a comparison with a skill name fails
        // instead of crashing.
        return cell ? cell->lab_Skill->text() : "";
    }
    // Whether the pull-up view says the list has ended.
    static bool endShows(LeisureSkillViewController& tab) {
        auto* footer = dynamic_cast<kits::RefreshFooter*>(table(tab).footer().get());
        // False also when the table has no pull-up view of this type.
        return footer && footer->hasNoMoreData();
    }
    // The text is typed after what the bar already holds, not in place of it: searching "java" and
    // later "x" sends "javax".
    void search(LeisureSkillViewController& tab, const std::string& text) {
        tap(&bar(tab).textField());
        type(text);
        pressReturn();
    }
    static void chooseTab() {
        // The notification is given a pointer, so the string is static and outlives the call.
        static const std::string empty;
        base::NotificationCenter::defaultCenter().post("LeisureSkillViewController", &empty);
    }
};

TEST_F(SpareSkillsTest, PagesSendTheStoredSiteAndAPageIndexUntilAPageBringsNothing) {
    struct Case {
        std::optional<T_Subsite> site;
        const char* subsite;
    };
    // The second case stores a default site, replacing the 4 left by the first, and expects "0" to
    // be sent rather than the field being left out.
    for (const Case& c : {Case{T_Subsite{.s_id = 4, .s_sitename = "北京"}, "4"}, Case{std::nullopt, "0"}}) {
        SCOPED_TRACE(c.subsite);
        if (c.site)
            InitData::setSubsite(*c.site);
        else
            InitData::setSubsite(T_Subsite{});
        service.on("resumeskill", skills(3));  // a short first page still lets the next be asked
        auto tab = openTab();
        ASSERT_EQ(rows(*tab), 3u);
        const size_t start = mark();
        service.on("resumeskill", skills(2, 4));
        pullForMore(table(*tab));
        service.on("resumeskill", skills(0));
        pullForMore(table(*tab));
        pullForMore(table(*tab));  // the end was reached: nothing is asked
        // `start` is a page index, not a row offset: after a first page of three rows the next
        // request carries "1", not "3". The empty page at index 2 ends the list, so the third pull
        // sends nothing.
        EXPECT_EQ(asked(start), (std::vector<Asked>{{"1", std::nullopt}, {"2", std::nullopt}}));
        for (const auto& r : sent(start, "resumeskill")) EXPECT_EQ(r.field("subsite_id"), c.subsite);
        EXPECT_EQ(rows(*tab), 5u);
        EXPECT_TRUE(endShows(*tab));
        // The fixture is torn down and set up again by hand because both cases run inside one
        // test.
        TearDown();
        SetUp();
    }
}

TEST_F(SpareSkillsTest, ASearchSendsTheBarsTextAndPagesWithinItsResults) {
    service.on("resumeskill", skills(10));
    auto tab = openTab();
    const size_t start = mark();
    service.on("resumeskill", skills(10, 1, "java"));
    search(*tab, "java");
    EXPECT_FALSE(bar(*tab).isFirstResponder());
    EXPECT_EQ(skillOf(*tab, 0), "java1");
    // Ids 11 to 14 follow the ten results already shown, giving 14 rows with "java14" last. The
    // request carries the key as well as the index, otherwise the second page would come from the
    // whole list.
    service.on("resumeskill", skills(4, 11, "java"));
    pullForMore(table(*tab));
    EXPECT_EQ(rows(*tab), 14u);
    EXPECT_EQ(skillOf(*tab, int(rows(*tab)) - 1), "java14");
    // A pull-down, or choosing the tab, goes back to the whole list and pages within it.
    service.on("resumeskill", skills(10));
    pullToReload(table(*tab));
    pullForMore(table(*tab));
    search(*tab, "x");
    chooseTab();
    settle();
    // The bar's text and the key in force are separate. The pull-down drops the key although the
    // bar still holds "java", which is why typing "x" then searches for "javax"; choosing the tab
    // drops the key again.
    EXPECT_EQ(asked(start), (std::vector<Asked>{{"0", "java"},
                                                {"1", "java"},
                                                {"0", std::nullopt},
                                                {"1", std::nullopt},
                                                {"0", "javax"},
                                                {"0", std::nullopt}}));
}

TEST_F(SpareSkillsTest, AnEmptiedBarKeepsOneSpaceWhichASearchSends) {
    service.on("resumeskill", skills(2));
    auto tab = openTab();
    tap(&bar(*tab).textField());
    type("ab");
    device->pressBackspace();
    device->pressBackspace();
    settle();
    // Deleting the last letter leaves a single space in the bar rather than nothing.
    EXPECT_EQ(bar(*tab).text(), " ");
    const size_t start = mark();
    pressReturn();
    // The space is sent as it stands, neither trimmed nor treated as a missing key.
    EXPECT_EQ(asked(start), (std::vector<Asked>{{"0", " "}}));
}

TEST_F(SpareSkillsTest, AnEmptyResultShowsThePictureAndRowsTakeItAway) {
    struct Step {
        std::optional<std::string> search;  // none: the tab is chosen
        Service reply;
        size_t rows;
        bool picture;
    };
    service.on("resumeskill", skills(0));
    auto tab = openTab();
    EXPECT_TRUE(pictureShows(*tab->view()));
    // The third step fails right after an empty result, so the picture must stay: a failure
    // changes neither the rows nor the picture. The last step shows that rows take the picture
    // away.
    const Step steps[] = {
        {"a", skills(2), 2, false},
        {"b", skills(0), 0, true},
        {"c", Service::status(0, nullptr, "出错"), 0, true},
        {std::nullopt, skills(3), 3, false},
    };
    for (const Step& s : steps) {
        service.on("resumeskill", s.reply);
        if (s.search)
            search(*tab, *s.search);
        else
            chooseTab();
        settle();
        // The refused search may have raised an alert, which is closed before the next step types
        // or taps.
        dismissAlert();
        EXPECT_EQ(rows(*tab), s.rows);
        EXPECT_EQ(pictureShows(*tab->view()), s.picture);
    }
}

// A first page that did not come is no empty list: the list says that the load failed until a tap
// on the notice (or a pull) brings it; a reload or a search that fails later keeps the rows shown.
TEST_F(SpareSkillsTest, AFirstPageThatDidNotComeSaysSoAndALaterFailureKeepsTheRows) {
    service.on("resumeskill", Service::noReply());
    auto tab = openTab();
    dismissAlert();
    EXPECT_EQ(rows(*tab), 0u);
    // The picture stands for a list known to be empty; here nothing is known, so the failure
    // notice appears in its place.
    EXPECT_FALSE(pictureShows(*tab->view()));
    EXPECT_TRUE(shows(frame::kLoadFailedText, tab->view().get()));
    service.on("resumeskill", skills(3));
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(rows(*tab), 3u);
    EXPECT_FALSE(shows(frame::kLoadFailedText, tab->view().get()));

    // The three ways to ask for a first page again. Each meets a missing reply while three rows
    // are on screen.
    const std::function<void()> reloads[] = {[] { chooseTab(); }, [&] { search(*tab, "k"); },
                                             [&] { pullToReload(table(*tab)); }};
    for (const auto& reload : reloads) {
        service.on("resumeskill", Service::noReply());
        reload();
        settle();
        dismissAlert();
        EXPECT_EQ(rows(*tab), 3u);
        // Even a failed search keeps the former rows, though they do not match its key; the notice
        // appears only when there are no rows to keep.
        EXPECT_EQ(skillOf(*tab, 0), "技能1");
        EXPECT_FALSE(pictureShows(*tab->view()));
        EXPECT_FALSE(shows(frame::kLoadFailedText, tab->view().get()));
    }
}

TEST_F(SpareSkillsTest, AListThatEndedPagesAgainAfterEveryFirstPageAndSearch) {
    // The first page fails at launch; a pull-up then meets the end.
    service.on("resumeskill", Service::status(0, nullptr, "出错"));
    auto tab = openTab();
    dismissAlert();
    pullForMore(table(*tab));
    dismissAlert();
    struct Case {
        const char* what;
        std::function<void()> reload;
    };
    const Case cases[] = {
        {"the tab", [] { chooseTab(); }},
        {"a search", [&] { search(*tab, "k"); }},
        {"a pull-down", [&] { pullToReload(table(*tab)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("resumeskill", skills(0));
        // An empty page brings the list to its end, the state from which each kind of reload has
        // to recover.
        pullForMore(table(*tab));  // ends the list, when it had not ended
        service.on("resumeskill", skills(10));
        c.reload();
        settle();
        // The mark of the end has to go with the new first page; otherwise the pull below would
        // ask nothing.
        EXPECT_FALSE(endShows(*tab));
        const size_t start = mark();
        service.on("resumeskill", skills(10, 11));
        pullForMore(table(*tab));
        ASSERT_EQ(asked(start).size(), 1u);
        EXPECT_EQ(asked(start)[0].start, "1");
        // The ten rows of the new first page plus ten more. Rows left from an earlier case would
        // push the number above 20, so the first page replaces the list and index 1 adds to it.
        EXPECT_EQ(rows(*tab), 20u);
    }
}

TEST_F(SpareSkillsTest, ARowShowsItsTextsAndOpensTheResume) {
    base::Json rows = base::Json::array({skillRow(31, "钢琴"), skillRow(32, "书法")});
    // The second row lacks its residence. The address text then keeps the separating space, "( 本科
    // 3年)", instead of failing or dropping the whole line.
    rows[1].erase("residence");
    service.on("resumeskill", Service::status(1, rows));
    auto tab = openTab();
    auto* cell = dynamic_cast<LeiSureSkillTableViewCell*>(rowCell(table(*tab), 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->lab_Skill->text(), "书法");
    EXPECT_EQ(cell->lab_address->text(), "( 本科 3年)");
    EXPECT_EQ(cell->lab_Skilldesc->text(), "(描述32)");
    EXPECT_EQ(cell->lab_Timer->text(), "2026-12-01");
    gfx::TextLayout measure{.text = "书法", .font = gfx::Font::boldSystem(15)};
    // The width constraint follows the measured skill name, so the label is exactly as wide as its
    // text in bold 15.
    EXPECT_EQ(cell->lab_skillWith->constant(), measure.measure().width);
    EXPECT_EQ(cell->lab_Skill->frame().width(), measure.measure().width);
    ASSERT_TRUE(tap(text("钢琴")));
    auto* preview = dynamic_cast<PreviewRecorder*>(stack->topViewController());
    ASSERT_NE(preview, nullptr);
    // The tapped row is the first one, so its id 31 and its name, not those of the cell examined
    // above, must reach the preview and the bar title.
    EXPECT_EQ(preview->pid(), 31);
    EXPECT_EQ(testsupport::barTitle(*stack), "钢琴");
    EXPECT_TRUE(tabBar->isTabBarHidden());
}

}  // namespace

namespace {

TEST_F(SpareSkillsTest, ATouchOutsideTheBarClosesTheKeyboard) {
    service.on("resumeskill", skills(1));
    auto tab = openTab();
    tap(&bar(*tab).textField());
    type("ab");
    ASSERT_TRUE(bar(*tab).isFirstResponder());
    const size_t start = mark();
    const ui::Rect list = table(*tab).frame();
    // The point is built from the table's frame in the tab view's coordinates, halfway across and
    // 107 below the table's top, then converted for the device.
    device->tap(tab->view()->convertPoint(ui::Point(list.width() / 2, list.y() + 77 + 30), nullptr));
    settle();
    EXPECT_FALSE(bar(*tab).isFirstResponder());
    // Closing the keyboard is not a search: the typed "ab" stays unsent.
    EXPECT_TRUE(receivedSince(start).empty());  // nothing is asked
}

}  // namespace

namespace {

TEST_F(SpareSkillsTest, ASearchReplyThatComesAfterTheTabReloadedIsDropped) {
    // Replies are handed out in order of arrival: two rows for the opening, three slow ones for
    // the search, four for the tab's reload. The search is thus overtaken by the reload.
    service.sequence("resumeskill", "",
                     {skills(2), Service::slow(0.5, skills(3, 1, "旧")), skills(4, 1, "新")});
    auto tab = openTab();
    const size_t before = service.count();
    bar(*tab).setText("k");
    // The delegate method is called directly because the search helper returns only after its
    // reply is shown, and here the reload must start while the search is still under way.
    tab->searchBarSearchButtonClicked(bar(*tab));
    // Waits until the search has reached the service and taken the slow reply; without this the
    // reload could take it instead.
    service.awaitCount(before + 1);
    chooseTab();
    settle();
    // Four rows, not three or seven: the late reply neither replaces the reloaded list nor adds to
    // it.
    ASSERT_EQ(rows(*tab), 4u);
    EXPECT_EQ(skillOf(*tab, 0), "新1");
}

}  // namespace
