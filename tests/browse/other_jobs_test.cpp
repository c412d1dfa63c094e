// The other jobs of a company: the first page and its count, paging on drags, retries, and a row.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JobPageFixture.h"
#include "browse/JobDetailViewController.h"
#include "browse/OtherJobViewCell.h"
#include "browse/OtherJobViewController.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "support/ScreenStub.h"
#include "ui/ActivityIndicator.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

using namespace jobstest;

// A page of "companyjobs_list": `count` jobs from id `first`, the company's total beside them.
Service jobsPage(int first, int count, int total) {
    base::Json rows = base::Json::array();
    for (int id = first; id < first + count; ++id)
        rows.push_back({{"id", id},
                        {"jobs_name", "职位" + std::to_string(id)},
                        {"companyname", "星河科技"},
                        {"refreshtime", "2026-12-01"},
                        {"district_cn", "北京"},
                        {"education_cn", "本科"},
                        {"experience_cn", "3年"}});
    return Service::json({{"status", 1}, {"data", rows}, {"total", total}});
}

class OtherJobsTest : public JobPageFixture {
  protected:
    static constexpr int kCompany = 21;
    static constexpr int kJob = 9;
    // As the company page would open it: the current id, the company, the name as title, a push.
    std::shared_ptr<OtherJobViewController> openList() {
        ensureStack();
        InitData::setPid(kJob);
        auto list = ui::make<OtherJobViewController>();
        list->setCompanyID(kCompany);
        list->setTitle("星河科技");
        stack->pushAndDisplayViewController(list);
        settle();
        return list;
    }
    // A drag that ends with the list at `y`, or past its end.
    // The list's table and the count above it, once the first page has come (nullptr before).
    static ui::TableView* table(OtherJobViewController& list) {
        return testsupport::findIn<ui::TableView>(list.view().get());
    }
    static ui::Label* countLabel(OtherJobViewController& list) {
        return dynamic_cast<ui::Label*>(
            testsupport::findTextContainingIn("个职位正在招聘", list.view().get()));
    }
    // The job names the rows show, in order.
    std::vector<std::string> shownJobs(OtherJobViewController& list) {
        std::vector<std::string> out;
        for (int row = 0; row < table(list)->numberOfRows(0); ++row)
            if (auto* cell = dynamic_cast<OtherJobViewCell*>(rowCell(*table(list), row)))
                out.push_back(cell->lab_jobName()->text());
        return out;
    }
    void dragEnd(OtherJobViewController& list, std::optional<double> y = std::nullopt) {
        ui::TableView& table = *this->table(list);
        table.layoutIfNeeded();
        const double past = table.contentSize().height - table.bounds().height() + 10;
        table.setContentOffset(ui::Point(0, y.value_or(past)));
        list.scrollViewDidEndDragging(table, false);
    }
    static std::string footerState(OtherJobViewController& list) {
        const auto& footer = table(list)->tableFooterView();
        if (!footer) return "none";
        for (const auto& v : footer->subviews()) {
            if (dynamic_cast<ui::ActivityIndicator*>(v.get())) return "spinner";
            if (auto* label = dynamic_cast<ui::Label*>(v.get())) return label->text();
        }
        return "empty";
    }
    std::vector<std::string> starts(size_t from) const {
        std::vector<std::string> out;
        for (const auto& r : sent(from, "companyjobs_list")) {
            EXPECT_EQ(r.field("id"), std::to_string(kCompany));
            EXPECT_EQ(r.field("jid"), std::to_string(kJob));
            EXPECT_EQ(r.field("row"), "8");
            out.push_back(r.field("start").value_or("?"));
        }
        return out;
    }
};

TEST_F(OtherJobsTest, TheFirstPageShowsTheCountOrIsAskedAgainAfterAFailure) {
    struct Case {
        const char* what;
        Service reply;
        std::optional<std::string> count;  // none: nothing shown
        int rows;
        bool noMore;
    };
    const Case cases[] = {
        {"a whole page", jobsPage(1, 8, 20), "共有20个职位正在招聘", 8, false},
        {"a short page", jobsPage(1, 3, 3), "共有3个职位正在招聘", 3, true},
        {"no jobs", jobsPage(1, 0, 0), "共有0个职位正在招聘", 0, true},
        {"no reply", Service::noReply(), std::nullopt, 0, false},
        {"refused", Service::status(0, nullptr, "失败"), std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("companyjobs_list", c.reply);
        const size_t from = mark();
        auto list = openList();
        EXPECT_EQ(starts(from), std::vector<std::string>{"0"});
        EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
        if (!c.count) {
            EXPECT_EQ(countLabel(*list), nullptr);
            EXPECT_EQ(table(*list), nullptr);
            // The page says that the load failed (not "共有0个职位"); a tap asks again; so does the next
            // appearance, and this time the page comes.
            dismissAlert();  // the network layer's own notice, if any
            EXPECT_TRUE(tap(frame::kLoadFailedText));
            settle();
            EXPECT_EQ(starts(from), (std::vector<std::string>{"0", "0"}));
            EXPECT_EQ(countLabel(*list), nullptr);
            service.on("companyjobs_list", jobsPage(1, 3, 3));
            stack->pushAndDisplayViewController(ui::make<ScreenStub>("上面"));
            settle();
            stack->dismissViewController();
            settle();
            EXPECT_EQ(starts(from), (std::vector<std::string>{"0", "0", "0"}));
            ASSERT_NE(countLabel(*list), nullptr);
            EXPECT_EQ(countLabel(*list)->text(), "共有3个职位正在招聘");
            EXPECT_FALSE(shows(frame::kLoadFailedText, list->view().get()));
        } else {
            ASSERT_NE(countLabel(*list), nullptr);
            EXPECT_EQ(countLabel(*list)->text(), *c.count);
            ASSERT_NE(table(*list), nullptr);
            EXPECT_EQ(table(*list)->numberOfRows(0), c.rows);
            EXPECT_EQ(footerState(*list), "none");
            // Coming back does not reload.
            stack->pushAndDisplayViewController(ui::make<ScreenStub>("上面"));
            settle();
            stack->dismissViewController();
            settle();
            EXPECT_EQ(starts(from).size(), 1u);
            // A drag past the end asks the next page unless the list has ended.
            dragEnd(*list);
            settle();
            EXPECT_EQ(starts(from).size(), c.noMore ? 1u : 2u);
        }
        stack->dismissViewController();
        settle();
    }
}

TEST_F(OtherJobsTest, DragsAskTheNextPageIndexUntilAShortPageAndRetryAFailedPage) {
    service.sequence("companyjobs_list", "",
                     {jobsPage(1, 8, 19), jobsPage(9, 8, 19), Service::noReply(), jobsPage(17, 3, 19)});
    const size_t from = mark();
    auto list = openList();
    // A drag short of the end asks nothing.
    dragEnd(*list, 0);
    settle();
    EXPECT_EQ(starts(from), std::vector<std::string>{"0"});
    // Each step's drag shows whether the step before it ended the list.
    struct Step {
        std::vector<std::string> starts;
        int rows;
        std::string footer;
    };
    const Step steps[] = {
        {{"0", "1"}, 16, "上拉显示更多数据"},
        {{"0", "1", "2"}, 16, "上拉显示更多数据"},  // failed: nothing ends
        {{"0", "1", "2", "2"}, 19, "none"},
        {{"0", "1", "2", "2"}, 19, "none"},  // the end: nothing more is asked
        {{"0", "1", "2", "2"}, 19, "none"},  // and it stays ended
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.rows);
        dragEnd(*list);
        settle();
        EXPECT_EQ(starts(from), s.starts);
        EXPECT_EQ(table(*list)->numberOfRows(0), s.rows);
        EXPECT_EQ(footerState(*list), s.footer);
    }
    std::vector<std::string> expected;
    for (int id = 1; id <= 19; ++id) expected.push_back("职位" + std::to_string(id));
    EXPECT_EQ(shownJobs(*list), expected);
}

TEST_F(OtherJobsTest, ASlowPageTakesNoSecondDragAndShowsTheSpinnerInTheFooter) {
    service.sequence("companyjobs_list", "",
                     {jobsPage(1, 8, 30), jobsPage(9, 8, 30), Service::slow(0.5, jobsPage(17, 8, 30))});
    const size_t from = mark();
    auto list = openList();
    dragEnd(*list);
    settle();
    ASSERT_EQ(footerState(*list), "上拉显示更多数据");
    dragEnd(*list);
    EXPECT_EQ(footerState(*list), "spinner");  // the page is under way
    dragEnd(*list);
    settle();
    EXPECT_EQ(starts(from), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(table(*list)->numberOfRows(0), 24);
    EXPECT_EQ(footerState(*list), "上拉显示更多数据");  // nothing is under way
}

TEST_F(OtherJobsTest, ARowOpensItsJobsCompanyAndBackRestoresTheId) {
    service.on("companyjobs_list", jobsPage(31, 3, 3));
    service.on("jobs_show", Service::status(1, jobPage(32, kCompany)));
    service.on("company_show", Service::status(1, companyPage(kCompany)));
    auto list = openList();
    auto cell = std::dynamic_pointer_cast<OtherJobViewCell>(table(*list)->cellForRow(ui::IndexPath{0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->lab_jobName()->text(), "职位32");
    EXPECT_EQ(cell->lab_eduAndLocal()->text(), "北京|本科|3年");
    EXPECT_EQ(cell->frame().height(), 87);
    const size_t from = mark();
    ASSERT_TRUE(tap(cell.get()));
    EXPECT_EQ(InitData::getPid(), 32);
    auto* page = dynamic_cast<JobDetailViewController*>(top());
    ASSERT_NE(page, nullptr);
    std::vector<std::string> macts;
    for (const auto& r : receivedSince(from)) macts.push_back(r.mact);
    EXPECT_EQ(macts, (std::vector<std::string>{"jobs_show", "company_show"}));
    stack->dismissViewController();
    settle();
    EXPECT_EQ(InitData::getPid(), kJob);
}

TEST_F(OtherJobsTest, PoppedWhileItsPageIsUnderWay) {
    service.on("companyjobs_list", Service::slow(0.3, jobsPage(1, 8, 8)));
    ensureStack();
    auto list = ui::make<OtherJobViewController>();
    list->setCompanyID(kCompany);
    stack->pushAndDisplayViewController(list);
    stack->dismissViewController();
    list.reset();
    settle();
    EXPECT_NE(top(), nullptr);
}

}  // namespace
