// The branch-site choice, the skills tab, the jobs tab and the company search against the stand-in
// service with its seeded data.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SpareFixture.h"
#include "base/NotificationCenter.h"
#include "browse/CompanyListViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/LeisureSkillViewController.h"
#include "browse/SearchCompanyView.h"
#include "browse/SearchCompanyViewController.h"
#include "browse/SubsiteViewController.h"
#include "core/InitData.h"
#include "net/ITF_Other.h"
#include "service/Service.h"
#include "support/StandInConfig.h"
#include "ui/Button.h"

namespace {

using namespace sparetest;

class SpareStandInTest : public SpareFixture {
  protected:
    void SetUp() override {
        SpareFixture::SetUp();
        std::filesystem::create_directories(data.path() / "stand-in");
        service::Config config = testsupport::standInConfig(data.path() / "stand-in");
        standIn = std::make_unique<service::Service>(config);
        standIn->start();
        InitData::setServiceUrl(standIn->baseUrl());
        ITF_Other::resetCompanyListThrottle();
    }
    void TearDown() override {
        SpareFixture::TearDown();
        if (standIn) standIn->stop();
        standIn.reset();
    }
    static void post(const char* name) {
        static const std::string empty;
        base::NotificationCenter::defaultCenter().post(name, &empty);
    }

    std::unique_ptr<service::Service> standIn;
};

TEST_F(SpareStandInTest, ASiteChosenByTapIsTheSiteOfBothTabsNextLoads) {
    const auto sites = ITF_Other().getSubSite();
    ASSERT_TRUE(sites && sites->size() >= 2);
    const T_Subsite chosen = sites->back();
    InitData::setSubsite(sites->front());

    auto skills = ui::make<LeisureSkillViewController>();
    newStack(skills);
    auto jobs = ui::make<FindResumeViewController>();
    stack->pushAndDisplayViewController(jobs);
    settle();
    stack->pushAndDisplayViewController(ui::make<SubsiteViewController>());
    settle();
    ASSERT_TRUE(tap(text(chosen.s_sitename, stack->topViewController()->view().get())));
    ASSERT_EQ(stack->topViewController(), jobs.get());
    ASSERT_TRUE(InitData::getSubsite());
    EXPECT_EQ(InitData::getSubsite()->s_id, chosen.s_id);
    EXPECT_EQ(InitData::getSubsite()->s_sitename, chosen.s_sitename);

    post("FindResumeViewController");
    post("LeisureSkillViewController");
    settle();
    const auto expectedJobs = ITF_Other().searchJobByStart(0, FindResumeViewController::kPageSize, "", "", "",
                                                           0, 0, 0, 0, "", chosen.s_id);
    ASSERT_TRUE(expectedJobs);
    std::vector<int> shownJobs, wantedJobs;
    for (const auto& r : jobs->rows()) shownJobs.push_back(r.jobs_id);
    for (const auto& r : *expectedJobs) wantedJobs.push_back(r.jobs_id);
    EXPECT_EQ(shownJobs, wantedJobs);
    EXPECT_FALSE(wantedJobs.empty());
    const auto expectedSkills = ITF_Other().searchSkillByStart(0, 10, chosen.s_id, std::nullopt);
    ASSERT_TRUE(expectedSkills);
    EXPECT_EQ(skills->rows(), *expectedSkills);
    EXPECT_FALSE(expectedSkills->empty());
    const auto otherSkills = ITF_Other().searchSkillByStart(0, 10, sites->front().s_id, std::nullopt);
    if (otherSkills && *otherSkills != *expectedSkills) EXPECT_NE(skills->rows(), *otherSkills);
}

TEST_F(SpareStandInTest, ACompanySearchByDistrictListsItsSeededCompanies) {
    const auto sites = ITF_Other().getSubSite();
    ASSERT_TRUE(sites);
    T_Subsite site;
    std::vector<T_CompanyList> expected;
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
    ASSERT_TRUE(tap(text("地区", form->view().get())));
    advance(1);
    ASSERT_NE(stack->topViewController(), form.get());
    ASSERT_TRUE(tap(text(site.s_sitename, stack->topViewController()->view().get())));  // the site's title
    advance(1);
    ASSERT_EQ(stack->topViewController(), form.get());
    EXPECT_EQ(form->companyArea(), std::to_string(site.s_id));
    EXPECT_EQ(form->form()->valueLabel(0)->text(), site.s_sitename);
    tap(form->form()->searchButton().get());
    advance(1);
    auto* list = dynamic_cast<CompanyListViewController*>(stack->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rows(), expected);
}

}  // namespace
