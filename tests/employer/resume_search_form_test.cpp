// The company's resume search form: the keyword history kept in the settings, the filters and what
// the result list then asks the service for, and the job-search mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Json.h"
#include "base/Settings.h"
#include "browse/FindResumeViewController.h"
#include "employer/SearchResumeViewController.h"
#include "frame/ChoiceIndustryViewController.h"
#include "frame/EduViewController.h"
#include "frame/MutableSubsiteViewController.h"
#include "support/CentreFixture.h"
#include "support/Drawn.h"
#include "support/StackReading.h"
#include "support/ViewFinder.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace centretest {
namespace {

using base::Json;
using Search = SearchResumeViewController;

// One answer serves any picker that asks for "classify", so the experience and the education
// picker both list these two entries. The tests tell them apart by title, and the ids 3 and 4 are
// what the "experience" and "education" fields carry in the end.
Json codes() {
    return Json::array({Json({{"id", 3}, {"parentid", 0}, {"categoryname", "三年以上"}}),
                        Json({{"id", 4}, {"parentid", 0}, {"categoryname", "本科"}})});
}

class ResumeSearchFormTest : public CentreFixture {
  protected:
    // Filter row k (tagged k + 1), the value it shows after its caption, the keyword box and the
    // history under the filters.
    static ui::View* filterRow(Search& form, int k) {
        // Compares direct subviews of the form only. A chosen value's label takes the code as its
        // own tag, 3 for row 2, which equals that row's tag, so a search through the whole tree
        // could confuse the two.
        for (const auto& v : form.view()->subviews())
            if (v->tag() == k + 1) return v.get();
        return nullptr;
    }
    static ui::Label* filterValue(Search& form, int k) {
        ui::View* row = filterRow(form, k);
        if (!row) return nullptr;
        int labels = 0;
        // The counter moves only when the cast succeeds, so icons or rules between the labels
        // don't matter. The order does: the caption has to be added to the row before the value.
        for (const auto& v : row->subviews())
            if (auto* label = dynamic_cast<ui::Label*>(v.get()); label && ++labels == 2) return label;
        return nullptr;
    }
    static ui::TextField* searchTextField(Search& form) {
        return testsupport::findIn<ui::TextField>(form.view().get());
    }
    static ui::View* historyView(Search& form) {
        // Found by its exact top edge and looked up again on every call, so a caller sees the
        // present view even after the form has put another in its place. Null when nothing starts
        // at that height.
        for (const auto& v : form.view()->subviews())
            if (v->frame().y() == Search::kHistoryY) return v.get();
        return nullptr;
    }
    void SetUp() override {
        CentreFixture::SetUp();
        // utype 1 signs in a company. The site set next supplies the default place filter: its id
        // 6 is the "citycategory" a search sends when no place was chosen.
        InitData::setUser(T_User{.ID = 2, .username = "acme", .userpwd = "pw", .utype = 1, .profile = true});
        InitData::setSubsite(T_Subsite{.s_id = 6, .s_sitename = "杭州站"});
        service.on("classify", Service::status(1, codes()));
        // Empty lists with status 1 let the result screen open without rows, as these tests look
        // at the request and not at its results.
        service.on("resumevideo", Service::status(1, Json::array()));
        service.on("jobs", Service::status(1, Json::array()));
    }
    // Type 0 searches resumes and type 1 jobs. The type is set before the form is opened, and a
    // new stack on each call keeps the cases of a loop from sharing screens.
    std::shared_ptr<Search> openForm(int type = 0) {
        newStack();
        stack->setTabBarHidden(true);
        auto form = ui::make<Search>();
        form->setType(type);
        return open(form);
    }
    // Types the keyword, searches, and comes back from the result list.
    void search(Search& form, const std::string& keyword) {
        // Sets the text directly, without focus or keyboard. A failed ASSERT leaves only this
        // helper, so the calling loop still goes on to its next keyword.
        searchTextField(form)->setText(keyword);
        ASSERT_TRUE(tap("搜索"));
        settle();
        ASSERT_NE(dynamic_cast<FindResumeViewController*>(top()), nullptr);
        stack->returnButtonClicked();
        settle();
        // The same form object has to be back on top, so the history read afterwards belongs to
        // the form that searched and not to one opened anew.
        ASSERT_EQ(top(), &form);
    }
    std::vector<std::string> shownHistory(Search& form) {
        std::vector<std::string> rows;
        auto* table = dynamic_cast<ui::TableView*>(tagged(Search::kHistoryTableTag, historyView(form)));
        // Without a table the result is an empty list, which differs from the non-empty rows the
        // callers expect.
        if (!table) return rows;
        for (int r = 0; r < table->numberOfRows(0); ++r) {
            // A missing cell becomes "?", so it turns up as a mismatch in the comparison and the
            // remaining rows are still read.
            auto cell = table->cellForRow(ui::IndexPath{0, r});
            rows.push_back(cell ? cell->textLabel().text() : "?");
        }
        return rows;
    }
};

// The history is one settings string joined with "&&". After java, c and go, the keyword rust
// pushes out java and leaves "c&&go&&rust", while a second java changes nothing, not even the
// order. Rows show the keyword behind three spaces.
TEST_F(ResumeSearchFormTest, HistoryKeepsTheLastThreeNewKeywordsOldestFirst) {
    struct Case {
        const char* what;
        std::vector<std::string> keywords;
        std::string stored;  // "" : no entry
        std::vector<std::string> shown;
    };
    // The last two cases follow from splitting the stored string at "&&": x and then "a&&b" give
    // "x&&a&&b", which reads back as three rows. Adding c makes four parts, and the last three, a,
    // b and c, remain.
    const std::vector<Case> cases = {
        {"a fourth keyword drops the oldest",
         {"java", "c", "go", "rust"},
         "c&&go&&rust",
         {"   c", "   go", "   rust"}},
        {"a repeat keeps its place", {"java", "c", "java"}, "java&&c", {"   java", "   c"}},
        {"an empty keyword stores nothing", {"", "java", ""}, "java", {"   java"}},
        {"a keyword with && is stored as typed", {"x", "a&&b"}, "x&&a&&b", {"   x", "   a", "   b"}},
        {"after it the oldest two go", {"x", "a&&b", "c"}, "a&&b&&c", {"   a", "   b", "   c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings outlive a form, so without this a case would start with the keywords of the
        // one before it and the check for the empty notice would fail.
        base::settings().remove("SearchResume");
        auto form = openForm();
        EXPECT_TRUE(shows("暂无历史搜索记录", historyView(*form)));
        for (const std::string& k : c.keywords) search(*form, k);
        EXPECT_EQ(base::settings().getString("SearchResume").value_or(""), c.stored);
        EXPECT_EQ(shownHistory(*form), c.shown);
        EXPECT_FALSE(shows("暂无历史搜索记录", historyView(*form)));
        EXPECT_NE(tagged(Search::kClearTag, historyView(*form)), nullptr);
        // Job mode keeps its keywords under "SearchJob". A resume search must leave that entry
        // absent, and the job mode test checks the opposite direction.
        EXPECT_FALSE(base::settings().getString("SearchJob"));
    }
}

TEST_F(ResumeSearchFormTest, HistoryRowFillsTheFieldAndClearingEmptiesIt) {
    // Written before the form opens, so the history is there from the start and no search has to
    // run first.
    base::settings().set("SearchResume", Json("java&&go"));
    auto form = openForm();
    auto* table = dynamic_cast<ui::TableView*>(tagged(Search::kHistoryTableTag, historyView(*form)));
    ASSERT_NE(table, nullptr);
    // Marks the place in the service's log, so that the check below covers only what the tap on
    // the row sent.
    const size_t from = mark();
    ASSERT_TRUE(tap(table->cellForRow(ui::IndexPath{0, 1}).get()));
    // The field gets the bare keyword, without the three spaces the row shows in front of it.
    EXPECT_EQ(searchTextField(*form)->text(), "go");
    EXPECT_EQ(top(), form.get());  // no search
    EXPECT_TRUE(receivedSince(from).empty());

    ASSERT_TRUE(tap("清空搜索记录"));
    EXPECT_EQ(alertMessage(), "清空历史搜索记录成功！");
    answerAlert("确定");
    // Clearing removes the entry itself, which is stricter than storing an empty string: getString
    // has to come back without a value.
    EXPECT_FALSE(base::settings().getString("SearchResume"));
    EXPECT_TRUE(shows("暂无历史搜索记录", historyView(*form)));
    EXPECT_EQ(testsupport::findTagIn(Search::kClearTag, historyView(*form)), nullptr);
    EXPECT_EQ(testsupport::findTagIn(Search::kHistoryTableTag, historyView(*form)), nullptr);
}

// A keyword longer than the search box scrolls whole while it is typed and then shows its start
// ending in "…", not a character cut at the box's edge.
TEST_F(ResumeSearchFormTest, ALongKeywordShowsItsStartEndingInAnEllipsisOnceTyped) {
    auto form = openForm();
    const std::string keyword = "Java 高级开发工程师 杭州西湖区 五年以上经验 本科";
    ui::TextField& field = *searchTextField(*form);
    ASSERT_TRUE(tap(&field));
    type(keyword);
    // Read while the field is still being edited. With the caret at the end of the text the view
    // has scrolled there, so the cut lies at the left edge only.
    auto line = testsupport::drawn::fieldLine(field);
    EXPECT_EQ(line.text, keyword);
    EXPECT_TRUE(line.cutAtLeft);
    EXPECT_FALSE(line.cutAtRight);
    pressReturn();
    // Has to be read again, since leaving the field changes what is drawn while the text itself
    // stays the same.
    line = testsupport::drawn::fieldLine(field);
    EXPECT_TRUE(testsupport::drawn::showsStartEndingInEllipsis(line, keyword)) << line.text;
}

TEST_F(ResumeSearchFormTest, FiltersReachTheServiceThroughTheResumeList) {
    struct Case {
        const char* what;
        bool choose;
        bool noSite;
        std::map<std::string, std::string> fields;
    };
    // A case lists only the fields it compares; "no branch site" says nothing of the key or the
    // job filter. An unchosen code goes out as "0", an unchosen job as an empty string, and the
    // place falls back to the site's id, or "0" without a site.
    const std::vector<Case> cases = {
        {"untouched",
         false,
         false,
         {{"citycategory", "6"},
          {"jobcategory", ""},
          {"experience", "0"},
          {"education", "0"},
          {"key", "java"},
          {"subsite_id", "6"}}},
        {"no branch site", false, true, {{"citycategory", "0"}, {"experience", "0"}}},
        {"all chosen",
         true,
         false,
         {{"citycategory", "6.12.30"},
          {"jobcategory", "1.2.3,1.2.4"},
          {"experience", "3"},
          {"education", "4"},
          {"key", "java"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the site that SetUp stored. It has to happen before the form opens, because
        // the first row already shows the site's name by then.
        if (c.noSite) base::settings().remove("subsite_id");
        auto form = openForm();
        EXPECT_EQ(testsupport::barTitle(*stack), "搜索简历");
        EXPECT_EQ(filterValue(*form, 0)->text(), c.noSite ? "" : "杭州站");
        if (c.choose) {
            ASSERT_TRUE(tap(filterRow(*form, 0)));
            ASSERT_NE(dynamic_cast<MutableSubsiteViewController*>(top()), nullptr);
            // The place picker is only checked to open. It is dismissed and its answer handed
            // straight to the form, as an id path "6.12.30" with the matching names.
            stack->dismissViewController();
            settle();
            form->subsiteSelectedThisIdString("6.12.30", "杭州站/西湖区/文新");
            ASSERT_TRUE(tap(filterRow(*form, 1)));
            auto* picker = dynamic_cast<ChoiceIndustryViewController*>(top());
            ASSERT_NE(picker, nullptr);
            // Titled after the push, so that the picker takes any other title than its two kinds' ones:
            // its picks are name paths.
            EXPECT_EQ(picker->sign(), 0);
            EXPECT_EQ(testsupport::drawn::barTitle(), "意向职位");
            // Two picks show how several jobs travel: the right button hands both to the form,
            // which sends their ids joined by a comma, "1.2.3,1.2.4".
            picker->MutableMenuSelectedId(0, "1.2.3", "计算机/软件/Java", "计算机/软件/Java");
            picker->MutableMenuSelectedId(0, "1.2.4", "计算机/软件/C++", "计算机/软件/C++");
            ASSERT_TRUE(tapRightButton());
            settle();
            ASSERT_EQ(top(), form.get());
            // Both rows open the same picker class with the same two entries, so the title tapped
            // decides the code: row 2 ends with 3 and row 3 with 4.
            for (int row : {2, 3}) {
                ASSERT_TRUE(tap(filterRow(*form, row)));
                ASSERT_NE(dynamic_cast<EduViewController*>(top()), nullptr);
                ASSERT_TRUE(tap(row == 2 ? "三年以上" : "本科"));
                ASSERT_TRUE(tapRightButton());
                settle();
            }
            EXPECT_EQ(filterValue(*form, 2)->text(), "三年以上");
            // The code of the choice is kept as the label's tag; this 3 is the value expected in
            // "experience".
            EXPECT_EQ(filterValue(*form, 2)->tag(), 3);
        }
        searchTextField(*form)->setText("java");
        const size_t from = mark();
        ASSERT_TRUE(tap("搜索"));
        settle();
        auto* list = dynamic_cast<FindResumeViewController*>(top());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->type(), FindResumeViewController::Resumes);
        const auto got = sent(from, "resumevideo");
        // Fatal, because got[0] is read next. It also catches a list that asks twice for its first
        // page.
        ASSERT_EQ(got.size(), 1u);
        for (const auto& [name, value] : c.fields) EXPECT_EQ(got[0].field(name), value) << name;
        EXPECT_TRUE(sent(from, "jobs").empty());
        // SetUp runs once for the test and not for each case, so the site has to be put back for
        // the next round.
        InitData::setSubsite(T_Subsite{.s_id = 6, .s_sitename = "杭州站"});
    }
}

TEST_F(ResumeSearchFormTest, AnAbsentJobChoiceEmptiesTheRowAndTheFilter) {
    auto form = openForm();
    ASSERT_TRUE(tap(filterRow(*form, 1)));
    auto* picker = dynamic_cast<ChoiceIndustryViewController*>(top());
    ASSERT_NE(picker, nullptr);
    picker->MutableMenuSelectedId(0, "1.2.3", "计算机/软件/Java", "计算机/软件/Java");
    ASSERT_TRUE(tapRightButton());
    settle();
    // What a search sends as the job filter.
    auto searched = [&] {
        // EXPECT is used here because a fatal assertion needs a function returning void, and this
        // lambda returns a value.
        const size_t from = mark();
        EXPECT_TRUE(tap("搜索"));
        const auto got = sent(from, "resumevideo");
        stack->dismissViewController();
        settle();
        // No request gives nullopt, which differs from an empty filter, so the final check cannot
        // pass just because nothing was sent.
        return got.empty() ? std::optional<std::string>{} : got.back().field("jobcategory");
    };
    EXPECT_EQ(searched(), "1.2.3");
    // Both the ids and the names are absent. The earlier pick 1.2.3 must then vanish from the row
    // and from the next request alike.
    form->mutableChoiceByContent(std::nullopt, std::nullopt);
    EXPECT_EQ(filterValue(*form, 1)->text(), "");
    EXPECT_EQ(searched(), "");
}

TEST_F(ResumeSearchFormTest, JobModeSearchesJobsWithTradeAndDate) {
    // Starts the job history empty, so the entry read after the search can hold this one keyword
    // only.
    base::settings().remove("SearchJob");
    auto form = openForm(1);
    EXPECT_EQ(testsupport::barTitle(*stack), "搜索职位");
    EXPECT_EQ(rightButton(), "地图搜索");
    EXPECT_TRUE(shows("行业"));
    EXPECT_TRUE(shows("更新日期"));
    ASSERT_TRUE(tap(filterRow(*form, 1)));
    auto* trade = dynamic_cast<ChoiceIndustryViewController*>(top());
    ASSERT_NE(trade, nullptr);
    // In this mode the second row opens the picker as kind 1, for trades; in resume mode the same
    // row opens it as kind 0.
    EXPECT_EQ(trade->sign(), 1);
    trade->MutableMenuSelectedId(0, "8", "互联网", "互联网");
    ASSERT_TRUE(tapRightButton());
    settle();
    ASSERT_TRUE(tap(filterRow(*form, 3)));
    ASSERT_NE(dynamic_cast<EduViewController*>(top()), nullptr);
    ASSERT_TRUE(tap("近半月"));
    ASSERT_TRUE(tapRightButton());
    settle();
    EXPECT_EQ(filterValue(*form, 3)->text(), "近半月");

    searchTextField(*form)->setText("司机");
    const size_t from = mark();
    ASSERT_TRUE(tap("搜索"));
    settle();
    auto* list = dynamic_cast<FindResumeViewController*>(top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->type(), FindResumeViewController::Jobs);
    const auto got = sent(from, "jobs");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].field("trade"), "8");
    // The date choice travels as a number of days: "近半月", the last half month, is sent as 15.
    EXPECT_EQ(got[0].field("settr"), "15");
    EXPECT_EQ(got[0].field("key"), "司机");
    EXPECT_TRUE(sent(from, "resumevideo").empty());
    // The form has to be on top again before its own right button, the map search, can be tapped
    // below.
    stack->returnButtonClicked();
    settle();
    EXPECT_EQ(base::settings().getString("SearchJob").value_or(""), "司机");
    EXPECT_FALSE(base::settings().getString("SearchResume"));

    ASSERT_TRUE(tapRightButton());
    // Compares by registered class name, so the test needs no header of the map screen.
    EXPECT_TRUE(ui::ClassRegistry::isKindOf(*top(), "MapSearchViewController"));
}

}  // namespace
}  // namespace centretest
