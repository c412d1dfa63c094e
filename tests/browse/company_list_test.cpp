/*
 * Tests the company list through the requests it sends and the rows it shows. The reply to
 * "company_list" is scripted before the list opens or is pulled; mark() notes a point in the
 * traffic and sent() gives the requests after it, so a check can be tied to a single step. SetUp
 * puts a recorder in place of the company page and resets the throttle, which is static and
 * outlives a single list.
 */
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SpareFixture.h"
#include "browse/CompanyListTableViewCell.h"
#include "browse/CompanyListView.h"
#include "browse/CompanyListViewController.h"
#include "browse/SearchCompanyViewController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenEntries.h"
#include "kits/RefreshViews.h"
#include "net/ITF_Other.h"
#include "support/StackReading.h"
#include "ui/Button.h"

namespace {

using namespace sparetest;

// The values are strings, the id included, and the name carries the id, so that a row can be
// recognised on the screen: id 8 is "公司8".
base::Json companyRow(int id) {
    return {{"id", std::to_string(id)},
            {"companyname", "公司" + std::to_string(id)},
            {"jobs_num", "5"},
            {"nature_cn", "民营"},
            {"district_cn", "北京/海淀区"},
            {"trade_cn", "计算机"},
            {"refreshtime", "1418000000"},
            {"logo", ""}};
}

// The ids run on from `from`, so companies(10, 11) gives 11 to 20. A count of 0 is a successful
// reply with an empty list, not a failure.
Service companies(int count, int from = 1) {
    base::Json rows = base::Json::array();
    for (int i = 0; i < count; ++i) rows.push_back(companyRow(from + i));
    return Service::status(1, rows);
}

// The fields of a request after mact and phonekey, as "name=value".
std::vector<std::string> body(const RecordedRequest& r) {
    // Keeps the order of the request's fields, so comparing the result checks the order as well as
    // the values.
    std::vector<std::string> out;
    for (const auto& [name, value] : r.fields)
        if (name != "mact" && name != "phonekey") out.emplace_back(name).append("=").append(value);
    return out;
}

// Stands for the company page: notes the company it is given.
class CompanyPageRecorder : public ScreenStub, public frame::CompanyPageEntry {
  public:
    void setJid(int jid) override { (void)jid; }
    void setCompanyId(int companyId) override { companyId_ = companyId; }
    int companyId() const { return companyId_; }

  private:
    // Stays 0 until the list hands over a company, so a page that was opened without one shows up
    // in the check.
    int companyId_ = 0;
};

class CompanyListTest : public SpareFixture {
  protected:
    void SetUp() override {
        // The list opens its company page by this class name, so registering the recorder under it
        // makes the list open the recorder.
        ui::ClassRegistry::add<CompanyPageRecorder>("JobDetailViewController");
        ITF_Other::resetCompanyListThrottle();
    }
    ui::TableView& table(CompanyListViewController& list) { return *one<ui::TableView>(list.view().get()); }
    // The rows the list shows.
    size_t rows(CompanyListViewController& list) { return size_t(table(list).numberOfRows(0)); }
};

// A filter that is absent is left out of the request, while one that is present but empty is sent
// as "key=". The first request has no start field and the next page asks for start=1: it counts
// pages, not rows, as ten rows are already there by then.
TEST_F(CompanyListTest, EachFilterIsSentOnlyWhenPresentAndPagesCountFromOne) {
    struct Case {
        const char* what;
        CompanyListFilters filters;
        std::vector<std::string> first;
    };
    const Case cases[] = {
        {"no filters", {}, {"row=10"}},
        {"a keyword only", {.key = "软件"}, {"row=10", "key=软件"}},
        {"an empty keyword", {.key = ""}, {"row=10", "key="}},
        {"an emptied industry", {.industry = "", .key = ""}, {"row=10", "trade=", "key="}},
        {"every filter",
         {.area = "4.41", .industry = "3,5", .nature = "7", .scale = "80", .key = "k"},
         {"row=10", "citycategory=4.41", "trade=3,5", "nature=7", "scale=80", "key=k"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("company_list", companies(10));
        newStack();
        const size_t start = mark();
        auto list = open(ui::make<CompanyListViewController>(c.filters));
        auto asked = sent(start, "company_list");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(body(asked[0]), c.first);
        // A new mark, so that the request of the pull is counted apart from the first one.
        const size_t next = mark();
        pullForMore(table(*list));
        asked = sent(next, "company_list");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].field("start"), "1");
        // The second page brings the same ten ids again and the list still has 20 rows: a page is
        // appended without comparing ids.
        EXPECT_EQ(rows(*list), 20u);
    }
}

// The initialiser sends one request and opening the list sends another. Two rows at the end, not
// four, show that only one reply was taken.
TEST_F(CompanyListTest, TheSearchInitialiserAsksAtOnceAndTheLaterReplyShows) {
    service.on("company_list", companies(2));
    const size_t start = mark();
    auto list = CompanyListViewController::initWithSearchCompanyListByCitycategory(
        "4", std::nullopt, std::nullopt, std::nullopt, "");
    open(list);
    // The first request's reply is dropped and its exchange cut once sent, so nothing on the main queue
    // waits for it: it reaches the service in its own time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits on the real clock instead of advance(). The deadline ends the loop when a request
    // never comes, and the size check below then reports it.
    while (sent(start, "company_list").size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const auto asked = sent(start, "company_list");
    ASSERT_EQ(asked.size(), 2u);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(body(asked[1]), (std::vector<std::string>{"row=10", "citycategory=4", "key="}));
    EXPECT_EQ(rows(*list), 2u);
}

// Three rows, then an empty page, end the paging; a pull down starts it afresh.
TEST_F(CompanyListTest, AnEmptyFurtherPageEndsThePagingUntilAPullDown) {
    service.on("company_list", companies(3));
    auto list = open(ui::make<CompanyListViewController>());
    const size_t start = mark();
    service.on("company_list", companies(0));
    pullForMore(table(*list));  // a short first page still lets the next be asked: none came
    EXPECT_EQ(sent(start, "company_list").size(), 1u);
    pullForMore(table(*list));  // the paging has ended: nothing more is asked
    EXPECT_EQ(sent(start, "company_list").size(), 1u);
    service.on("company_list", companies(10));
    pullToReload(table(*list));
    // Marked after the reload, so that start=1 in the next request shows that the page count went
    // back to the beginning.
    const size_t again = mark();
    service.on("company_list", companies(10, 11));
    pullForMore(table(*list));
    const auto asked = sent(again, "company_list");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].field("start"), "1");
    EXPECT_EQ(rows(*list), 20u);
}

// The empty picture only for the service's empty list; a first page that did not come says so.
TEST_F(CompanyListTest, AnEmptyOrFailedFirstPageKeepsTheListSoAPullDownReloadsIt) {
    struct Case {
        const char* what;
        Service reply;
        bool picture;  // else the failed notice
    };
    for (const Case& c :
         {Case{"empty", companies(0), true}, Case{"refused", Service::status(0, nullptr, "出错了"), false},
          Case{"no reply", Service::noReply(), false}}) {
        SCOPED_TRACE(c.what);
        // The rounds share one SetUp, so the throttle has to be reset again before each list
        // opens.
        ITF_Other::resetCompanyListThrottle();
        service.on("company_list", c.reply);
        auto list = open(ui::make<CompanyListViewController>());
        dismissAlert();
        ASSERT_EQ(pictureShows(*list->view()), c.picture);
        // The picture takes no touches, so it cannot keep the pull down from reaching the table.
        if (c.picture) EXPECT_FALSE(picture(*list->view())->isUserInteractionEnabled());
        EXPECT_EQ(shows(frame::kLoadFailedText, list->view().get()), !c.picture);
        // The list has to stay in the screen even with nothing to show, because the pull down
        // below acts on its table.
        EXPECT_EQ(one<CompanyListView>(list->view().get())->superview(), list->view().get());
        service.on("company_list", companies(4));
        pullToReload(table(*list));
        EXPECT_EQ(rows(*list), 4u);
        EXPECT_FALSE(pictureShows(*list->view()));
        EXPECT_FALSE(shows(frame::kLoadFailedText, list->view().get()));
        newStack();
    }
}

// companies(2, 7) gives ids 7 and 8, so row 1 is company 8.
TEST_F(CompanyListTest, ARowShowsItsCompanyAndOpensItsPage) {
    service.on("company_list", companies(2, 7));
    auto list = open(ui::make<CompanyListViewController>());
    EXPECT_EQ(testsupport::barTitle(*stack), "企业招聘");
    auto* cell = dynamic_cast<CompanyListTableViewCell*>(table(*list).cellForRow(ui::IndexPath{0, 1}).get());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->frame().height(), 112);
    EXPECT_EQ(cell->lab_companyName->text(), "公司8");
    EXPECT_EQ(cell->lab_positionNumber->text(), "职位（5）");
    EXPECT_EQ(cell->lab_size->text(), "民营");
    EXPECT_EQ(cell->lab_address->text(), "北京/海淀区");
    EXPECT_EQ(cell->lab_industry->text(), "计算机");
    EXPECT_EQ(cell->lab_date->text(), "1418000000");
    ASSERT_TRUE(tap(text("公司8")));
    // The cast succeeds because SetUp registered the recorder under the page's class name.
    auto* page = dynamic_cast<CompanyPageRecorder*>(stack->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->companyId(), 8);
}

TEST_F(CompanyListTest, SearchOpensTheSearchForm) {
    service.on("company_list", companies(1));
    open(ui::make<CompanyListViewController>());
    const auto buttons = stack->getRightBtn();
    ASSERT_EQ(buttons.size(), 1u);
    ASSERT_TRUE(tap(buttons[0].get()));
    // The form is recognised by its class and, below, by its title; its fields are not looked at
    // here.
    EXPECT_NE(dynamic_cast<SearchCompanyViewController*>(stack->topViewController()), nullptr);
    EXPECT_EQ(testsupport::barTitle(*stack), "企业搜索");
}

}  // namespace
