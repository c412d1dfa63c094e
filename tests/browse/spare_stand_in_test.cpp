// The branch-site choice, the skills tab, the jobs tab and the company search against the stand-in
// service with its seeded data.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "JobsListViews.h"
#include "SpareFixture.h"
#include "base/NotificationCenter.h"
#include "browse/CompanyListTableViewCell.h"
#include "browse/CompanyListViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/LeiSureSkillTableViewCell.h"
#include "browse/LeisureSkillViewController.h"
#include "browse/SearchCompanyView.h"
#include "browse/SearchCompanyViewController.h"
#include "browse/SubsiteViewController.h"
#include "core/InitData.h"
#include "net/ITF_Other.h"
#include "service/Service.h"
#include "support/StandIn.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

using namespace sparetest;

class SpareStandInTest : public jobslist::Reading<SpareFixture> {
  protected:
    void SetUp() override {
        SpareFixture::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in",
                                                         testsupport::StandInOptions{.clock = std::nullopt});
        // The throttle is static, so whatever an earlier test left in it would otherwise carry
        // over into this one.
        ITF_Other::resetCompanyListThrottle();
    }
    void TearDown() override {
        SpareFixture::TearDown();
        standIn.reset();
    }
    static void post(const char* name) {
        // The notification carries a pointer to this string. Being static, it stays valid even if
        // the pointer is used after post() has returned.
        static const std::string empty;
        base::NotificationCenter::defaultCenter().post(name, &empty);
    }

    // What each row of the skills list shows: the skill, the person, the description and the time.
    std::vector<std::vector<std::string>> shownSkills(LeisureSkillViewController& skills) {
        std::vector<std::vector<std::string>> out;
        auto* table = one<ui::TableView>(skills.view().get());
        for (int row = 0; table && row < table->numberOfRows(0); ++row) {
            auto* cell = dynamic_cast<LeiSureSkillTableViewCell*>(rowCell(*table, row));
            // A cell of another type ends the reading early. The result is then shorter than the
            // expected rows, so the comparison fails in place of a crash on a null cell.
            if (!cell) break;
            out.push_back({cell->lab_Skill->text(), cell->lab_Name->text(), cell->lab_Skilldesc->text(),
                           cell->lab_Timer->text()});
        }
        return out;
    }
    // Builds the expected side for shownSkills, with the columns in the same order. A missing
    // skill name becomes an empty text, and the description is put in brackets: "piano" is
    // expected as "(piano)".
    static std::vector<std::vector<std::string>> rowsOf(const std::vector<T_Skill>& skills) {
        std::vector<std::vector<std::string>> out;
        out.reserve(skills.size());
        for (const auto& s : skills)
            out.push_back({s.skill_name.value_or(""), s.fullName, "(" + s.skill_desc + ")", s.time});
        return out;
    }

    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(SpareStandInTest, ASiteChosenByTapIsTheSiteOfBothTabsNextLoads) {
    const auto sites = ITF_Other().getSubSite();
    ASSERT_TRUE(sites && sites->size() >= 2);
    const T_Subsite chosen = sites->back();
    // Starts from the first site while the last one will be tapped. With at least two sites, the
    // checks on InitData can pass only if the tap really changes the stored site.
    InitData::setSubsite(sites->front());

    auto skills = ui::make<LeisureSkillViewController>();
    // The skills list lies at the bottom of the stack with the jobs list above it, so both screens
    // already exist, loaded for the first site, when the choice is made.
    newStack(skills);
    auto jobs = ui::make<FindResumeViewController>();
    stack->pushAndDisplayViewController(jobs);
    settle();
    stack->pushAndDisplayViewController(ui::make<SubsiteViewController>());
    settle();
    ASSERT_TRUE(tap(text(chosen.s_sitename, stack->topViewController()->view().get())));
    // Tapping a site also closes the chooser, which brings the jobs list back to the top.
    ASSERT_EQ(stack->topViewController(), jobs.get());
    ASSERT_TRUE(InitData::getSubsite());
    EXPECT_EQ(InitData::getSubsite()->s_id, chosen.s_id);
    EXPECT_EQ(InitData::getSubsite()->s_sitename, chosen.s_sitename);

    // The tap stores the site; these notifications, named after the two screens, make them load
    // again with it.
    post("FindResumeViewController");
    post("LeisureSkillViewController");
    settle();
    const auto expectedJobs = ITF_Other().searchJobByStart(0, FindResumeViewController::kPageSize, "", "", "",
                                                           0, 0, 0, 0, "", chosen.s_id);
    ASSERT_TRUE(expectedJobs);
    const std::vector<int> shownJobs = openedJobs(*jobs);
    std::vector<int> wantedJobs;
    for (const auto& r : *expectedJobs) wantedJobs.push_back(r.jobs_id);
    EXPECT_EQ(shownJobs, wantedJobs);
    EXPECT_FALSE(wantedJobs.empty());
    // Start 0 and size 10 have to match the first page that the skills screen loads, since the
    // rows are compared as a whole, count and order included.
    const auto expectedSkills = ITF_Other().searchSkillByStart(0, 10, chosen.s_id, std::nullopt);
    ASSERT_TRUE(expectedSkills);
    EXPECT_EQ(shownSkills(*skills), rowsOf(*expectedSkills));
    EXPECT_FALSE(expectedSkills->empty());
    const auto otherSkills = ITF_Other().searchSkillByStart(0, 10, sites->front().s_id, std::nullopt);
    // A counter-check, made only when the two sites' lists differ. With equal lists, the
    // inequality could not hold even for a correct screen.
    if (otherSkills && rowsOf(*otherSkills) != rowsOf(*expectedSkills))
        EXPECT_NE(shownSkills(*skills), rowsOf(*otherSkills));
}

TEST_F(SpareStandInTest, ACompanySearchByDistrictListsItsSeededCompanies) {
    const auto sites = ITF_Other().getSubSite();
    ASSERT_TRUE(sites);
    T_Subsite site;
    std::vector<T_CompanyList> expected;
    // Takes the first site that has companies, so the test depends on no particular seeded id.
    // Sites with a failed or empty answer are passed over.
    for (const auto& s : *sites) {
        auto rows = ITF_Other().searchCompanyListByCitycategory(std::to_string(s.s_id), std::nullopt,
                                                                std::nullopt, std::nullopt, 0, std::nullopt);
        if (rows && !rows->empty()) {
            site = s;
            expected = *rows;
            break;
        }
    }
    ASSERT_FALSE(expected.empty()) << "the seed holds companies in some branch site";

    auto form = open(ui::make<SearchCompanyViewController>());
    // The district row opens a chooser on top of the form. Tapping the site there returns to the
    // same form object, which then shows the site's name in its first value label.
    ASSERT_TRUE(tap(text("地区", form->view().get())));
    advance(1);
    ASSERT_NE(stack->topViewController(), form.get());
    ASSERT_TRUE(tap(text(site.s_sitename, stack->topViewController()->view().get())));  // the site's title
    advance(1);
    ASSERT_EQ(stack->topViewController(), form.get());
    // The site's id goes with the search: the list below is the site's companies.
    EXPECT_EQ(one<SearchCompanyView>(form->view().get())->valueLabel(0)->text(), site.s_sitename);
    tap(one<SearchCompanyView>(form->view().get())->searchButton().get());
    advance(1);
    auto* list = dynamic_cast<CompanyListViewController*>(stack->topViewController());
    ASSERT_NE(list, nullptr);
    // Each row shows its company as the service listed it.
    auto* table = one<ui::TableView>(list->view().get());
    ASSERT_NE(table, nullptr);
    std::vector<std::vector<std::string>> shown, wanted;
    // Cells are read in row order and compared with the service's order below, so a missing, extra
    // or swapped row fails the test.
    for (int row = 0; row < table->numberOfRows(0); ++row) {
        auto* cell = dynamic_cast<CompanyListTableViewCell*>(rowCell(*table, row));
        ASSERT_NE(cell, nullptr);
        shown.push_back({cell->lab_companyName->text(), cell->lab_positionNumber->text(),
                         cell->lab_size->text(), cell->lab_address->text(), cell->lab_industry->text(),
                         cell->lab_date->text()});
    }
    // The count is wrapped in full-width brackets: a jobs_num of "3" is expected as "职位（3）". The
    // other fields are compared unchanged.
    for (const auto& c : expected)
        wanted.push_back({c.companyname, "职位（" + c.jobs_num + "）", c.nature_cn, c.district_cn, c.trade_cn,
                          c.refreshtime});
    EXPECT_EQ(shown, wanted);
}

}  // namespace
