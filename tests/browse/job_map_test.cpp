// The plain job list and the map of jobs in both of its modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "JobPageFixture.h"
#include "browse/JobListViewController.h"
#include "browse/MapBigViewController.h"
#include "frame/CollectionTableViewCell.h"
#include "frame/LoadFailedNotice.h"
#include "kits/MapAnnotation.h"
#include "kits/MapView.h"
#include "support/StackReading.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

using namespace jobstest;

// A row of "map_search".
base::Json mapJob(int id, const std::string& name, double lat, double lon) {
    // The day is id % 9 + 1, a single digit from 1 to 9, so the date keeps its form for any id
    // that is not negative: 8 gives 2026-12-09 and 9 gives 2026-12-01. map_y carries the latitude
    // and map_x the longitude.
    return {{"id", id},
            {"jobs_name", name},
            {"companyname", "公司" + std::to_string(id)},
            {"wage_cn", "面议"},
            {"refreshtime", "2026-12-0" + std::to_string(id % 9 + 1)},
            {"map_y", lat},
            {"map_x", lon}};
}

class JobMapTest : public JobPageFixture {
  protected:
    void SetUp() override {
        JobPageFixture::SetUp();
        // This reply is the same whichever job is asked for, so the checks of jid() rest on the id
        // that the page was opened with.
        service.on("jobs_show", Service::status(1, jobPage(9, 21)));
        service.on("company_show", Service::status(1, companyPage(21)));
        // By default a search finds nothing. Tests that need jobs or a failure set their own reply
        // before they open the map.
        service.on("map_search", Service::status(1, base::Json::array()));
    }
    std::shared_ptr<MapBigViewController> openPlace(float lat, float lon) {
        ensureStack();
        auto map = ui::make<MapBigViewController>();
        // The setter called before the push decides the mode: setLat shows one place and searches
        // for nothing, setCenter makes the map search when it is shown.
        map->setLat(lat, lon, true);
        stack->pushAndDisplayViewController(map);
        settle();
        return map;
    }
    std::shared_ptr<MapBigViewController> openSearch(kits::Coordinate centre, const std::string& trade = "",
                                                     const std::string& jobs = "", int settr = 0) {
        ensureStack();
        auto map = ui::make<MapBigViewController>();
        map->setCenter(centre, trade, jobs, settr);
        stack->pushAndDisplayViewController(map);
        settle();
        return map;
    }
    // Equality covers all four members and compares the coordinates exactly, so expected values
    // must carry the same rounding as the pins.
    struct Pin {
        std::string title;
        double lat, lon;
        kits::PinColor colour;
        bool operator==(const Pin&) const = default;
    };
    static kits::MapView& mapOf(MapBigViewController& map) {
        return *testsupport::findIn<kits::MapView>(map.view().get());
    }
    // Keeps the order of the map's annotations, so comparing with a list also checks the order in
    // which the pins stand.
    static std::vector<Pin> pinsOf(MapBigViewController& map) {
        std::vector<Pin> pins;
        for (const auto& a : mapOf(map).annotations()) {
            auto* view = dynamic_cast<kits::PinAnnotationView*>(mapOf(map).viewForAnnotation(*a));
            // Green stands for an annotation without a pin view. No test expects it, so such an
            // annotation fails the comparison.
            pins.push_back({a->title(), a->coordinate().latitude, a->coordinate().longitude,
                            view ? view->pinColor() : kits::PinColor::Green});
        }
        return pins;
    }
    // Taps the bubble of the pin with this title (the first one).
    bool tapBubble(MapBigViewController& map, const std::string& title) {
        for (const auto& a : mapOf(map).annotations()) {
            if (a->title() != title) continue;
            // The bubble belongs to the selected pin, so the pin is selected and the screen
            // settled before the bubble can be tapped. False means that no pin has this title or
            // that the tap failed.
            mapOf(map).selectAnnotation(a);
            settle();
            return tap(mapOf(map).bubbleView());
        }
        return false;
    }
};

TEST_F(JobMapTest, PlainListShowsEitherKindOfRecordAlike) {
    T_AddJob shaken;
    shaken.ID = 5;
    shaken.jobs_name = "仓库管理员";
    shaken.companyname = "顺达物流";
    shaken.refreshtime = "2026-12-02";
    shaken.wage_cn = "4000-6000元/月";
    T_MapJob found;
    // The second record copies each shown value from the first, so the two lists may differ only
    // through the type of record.
    found.ID = 5;
    found.jobs_name = shaken.jobs_name;
    found.companyname = shaken.companyname;
    found.refreshtime = shaken.refreshtime;
    found.wage_cn = shaken.wage_cn;
    ensureStack();
    std::vector<std::vector<std::string>> shown;
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind);
        auto list = ui::make<JobListViewController>();
        // setDataSource takes an optional list of either type, so the type is spelled out to pick
        // the one meant.
        if (kind == 0)
            list->setDataSource(std::optional<std::vector<T_AddJob>>({shaken}));
        else
            list->setDataSource(std::optional<std::vector<T_MapJob>>({found}));
        stack->pushAndDisplayViewController(list);
        settle();
        EXPECT_EQ(testsupport::barTitle(*stack), "列表");
        ASSERT_NE(testsupport::findIn<ui::TableView>(list->view().get()), nullptr);
        auto cell = std::dynamic_pointer_cast<CollectionTableViewCell>(
            testsupport::findIn<ui::TableView>(list->view().get())->cellForRow(ui::IndexPath{0, 0}));
        ASSERT_NE(cell, nullptr);
        // The row's four texts and its height go into one list, so that the two kinds can be
        // compared in a single step after the loop.
        shown.push_back({cell->title()->text(), cell->message()->text(), cell->time()->text(),
                         cell->value()->text(), std::to_string(cell->frame().height())});
        // A row opens the company page of its job.
        const size_t from = mark();
        ASSERT_TRUE(tap(cell.get()));
        auto* company = dynamic_cast<JobDetailViewController*>(top());
        ASSERT_NE(company, nullptr);
        EXPECT_EQ(company->jid(), 5);
        EXPECT_EQ(sent(from, "jobs_show").size(), 1u);
        // Two screens lie on the stack, the company page over the list. Both go, so that the
        // second kind starts from the same stack.
        stack->dismissViewController();
        stack->dismissViewController();
        settle();
    }
    // The cell's time label holds the wage and its value label holds the date, whatever their
    // names suggest.
    EXPECT_EQ(shown[0], (std::vector<std::string>{"仓库管理员", "顺达物流", "4000-6000元/月", "2026-12-02",
                                                  std::to_string(JobListViewController::kRowHeight)}));
    EXPECT_EQ(shown[1], shown[0]);
}

TEST_F(JobMapTest, LongPlainListReusesItsRowsAndEachShowsOnlyItsOwnJob) {
    std::vector<T_AddJob> jobs(40);
    // The name and the company differ in each row and are what identify it. The wage is the same
    // throughout, and the date repeats after nine rows.
    for (int i = 0; i < int(jobs.size()); ++i) {
        jobs[size_t(i)].ID = i + 1;
        jobs[size_t(i)].jobs_name = "职位" + std::to_string(i);
        jobs[size_t(i)].companyname = "公司" + std::to_string(i);
        jobs[size_t(i)].wage_cn = "面议";
        jobs[size_t(i)].refreshtime = "2026-12-0" + std::to_string(i % 9 + 1);
    }
    ensureStack();
    auto list = ui::make<JobListViewController>();
    list->setDataSource(std::optional<std::vector<T_AddJob>>(jobs));
    stack->pushAndDisplayViewController(list);
    settle();
    auto* table = testsupport::findIn<ui::TableView>(list->view().get());
    ASSERT_NE(table, nullptr);
    // Holds each distinct cell object met while scrolling; its size at the end tells whether cells
    // were reused.
    std::set<const ui::View*> cells;
    const double end = table->contentSize().height - table->bounds().height();
    // Runs one step past the end and clamps, so the last offset is exactly the end. With an end of
    // 250 the offsets are 0, 100, 200 and 250.
    for (double y = 0; y <= end + 100; y += 100) {
        table->setContentOffset(ui::Point(0, std::min(y, end)));
        settle();
        for (const auto& cell : table->visibleCells()) {
            cells.insert(cell.get());
            // The row is asked of the table, since a reused cell may stand for a different job at
            // each offset.
            const auto at = table->indexPathForCell(*cell);
            ASSERT_TRUE(at);
            const T_AddJob& job = jobs[size_t(at->row)];
            // Gathers every text visible in the cell, not just the four known labels, so anything
            // left over from the row it showed before makes the lists differ.
            std::vector<std::string> drawn;
            for (const ui::View* label : testsupport::visibleViewsIn(cell.get()))
                if (!testsupport::shownText(*label).empty()) drawn.push_back(testsupport::shownText(*label));
            // Both lists are sorted because the order of the labels inside the cell does not
            // matter here.
            std::sort(drawn.begin(), drawn.end());
            std::vector<std::string> own{job.jobs_name, job.companyname, job.wage_cn, job.refreshtime};
            std::sort(own.begin(), own.end());
            EXPECT_EQ(drawn, own) << "row " << at->row;
        }
    }
    EXPECT_TRUE(shows("职位39"));
    // Were a cell made for each row, the set would hold 40 after the scroll to the end.
    EXPECT_LT(cells.size(), jobs.size()) << "rows scrolled off are used again";
}

TEST_F(JobMapTest, EmptyOrMissingListShowsOnlyThePicture) {
    ensureStack();
    for (const auto& jobs :
         {std::optional<std::vector<T_MapJob>>{}, std::optional<std::vector<T_MapJob>>{{}}}) {
        auto list = ui::make<JobListViewController>();
        list->setDataSource(jobs);
        stack->pushAndDisplayViewController(list);
        settle();
        // There must be no table at all, rather than a table without rows.
        EXPECT_EQ(testsupport::findIn<ui::TableView>(list->view().get()), nullptr);
        // Exactly one subview, which also makes the index 0 below valid.
        ASSERT_EQ(list->view()->subviews().size(), 1u);
        auto* picture = dynamic_cast<ui::ImageView*>(list->view()->subviews()[0].get());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->frame().size, ui::Size(138, 93));
        stack->dismissViewController();
        settle();
    }
}

TEST_F(JobMapTest, OnePlaceShowsOnePinThatOpensNothing) {
    const size_t from = mark();
    // 39.5 and 0 are exact as floats, so the pin can be compared exactly. A longitude of 0 beside
    // a real latitude is a place like any other.
    auto map = openPlace(39.5f, 0.0f);
    EXPECT_EQ(testsupport::barTitle(*stack), "地图定位");
    EXPECT_TRUE(stack->getRightBtn().empty());
    EXPECT_EQ(pinsOf(*map), (std::vector<Pin>{{"所在位置", 39.5, 0.0, kits::PinColor::Purple}}));
    EXPECT_EQ(mapOf(*map).centerCoordinate().latitude, 39.5);
    // In this mode the map sends nothing: the place was handed to it.
    EXPECT_TRUE(receivedSince(from).empty());
    ASSERT_TRUE(tapBubble(*map, "所在位置"));
    EXPECT_EQ(top(), map.get());
    // Coming back adds no second pin.
    stack->pushAndDisplayViewController(ui::make<ScreenStub>());
    // The return shows the map a second time, and its pin must not be put down again.
    stack->dismissViewController();
    settle();
    EXPECT_EQ(pinsOf(*map).size(), 1u);
}

TEST_F(JobMapTest, SearchShowsTheJobsFoundAroundTheCentreOncePerVisit) {
    const float lat = 39.9f, lon = 116.4f;
    // Jobs 2 and 3 share one place, so their pins lie on top of each other. The bubble cases below
    // depend on that.
    service.on("map_search", Service::status(1, base::Json::array({mapJob(1, "厨师", 39.901, 116.401),
                                                                   mapJob(2, "服务员", 39.902, 116.402),
                                                                   mapJob(3, "收银员", 39.902, 116.402)})));
    size_t from = mark();
    auto map = openSearch(kits::Coordinate(lat, lon), "3,5", "12", 7);
    EXPECT_EQ(testsupport::barTitle(*stack), "地图搜索");
    ASSERT_EQ(stack->getRightBtn().size(), 1u);
    EXPECT_EQ(stack->getRightBtn()[0]->currentTitle(), "职位列表");
    auto asked = sent(from, "map_search");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].field("trade"), "3,5");
    EXPECT_EQ(asked[0].field("jobcategory"), "12");
    EXPECT_EQ(asked[0].field("settr"), "7");
    EXPECT_EQ(asked[0].field("distance"), "0");
    // The coordinates travel as text and are compared as floats. A field that was not sent reads
    // as 0 and fails the check without throwing.
    EXPECT_FLOAT_EQ(float(std::stod(asked[0].field("lat").value_or("0"))), lat);
    EXPECT_FLOAT_EQ(float(std::stod(asked[0].field("lon").value_or("0"))), lon);
    // The pins carry coordinates that went through a float, so the expected ones are rounded in
    // the same way; a plain 39.901 would not be equal. The jobs come in the order of the reply,
    // with the red pin of the centre last.
    const std::vector<Pin> expected = {
        {"厨师", double(float(39.901)), double(float(116.401)), kits::PinColor::Purple},
        {"服务员", double(float(39.902)), double(float(116.402)), kits::PinColor::Purple},
        {"收银员", double(float(39.902)), double(float(116.402)), kits::PinColor::Purple},
        {"您的位置", double(lat), double(lon), kits::PinColor::Red},
    };
    EXPECT_EQ(pinsOf(*map), expected);

    // Bubbles: the centre opens nothing; a job pin opens the first job found at its place.
    ASSERT_TRUE(tapBubble(*map, "您的位置"));
    EXPECT_EQ(top(), map.get());
    struct Case {
        const char* pin;
        int jid;
    };
    // The pin's title does not decide which job opens, its place does. 收银员 is job 3, but job 2
    // stands earlier in the reply at the same coordinates, so job 2 opens.
    for (const Case& c : std::vector<Case>{{"厨师", 1}, {"收银员", 2}}) {
        SCOPED_TRACE(c.pin);
        ASSERT_TRUE(tapBubble(*map, c.pin));
        auto* company = dynamic_cast<JobDetailViewController*>(top());
        ASSERT_NE(company, nullptr);
        EXPECT_EQ(company->jid(), c.jid);
        // Back: searched again, the pins replaced rather than added.
        from = mark();
        stack->dismissViewController();
        settle();
        EXPECT_EQ(sent(from, "map_search").size(), 1u);
        // Still four pins after the second search. Without clearing the old ones there would be
        // eight.
        EXPECT_EQ(pinsOf(*map), expected);
    }

    // The list button lists what was found.
    ASSERT_TRUE(tap(stack->getRightBtn()[0].get()));
    auto* list = dynamic_cast<JobListViewController*>(top());
    ASSERT_NE(list, nullptr);
    auto* table = testsupport::findIn<ui::TableView>(list->view().get());
    ASSERT_NE(table, nullptr);
    // Only the three jobs are listed; the pin of the centre has no row.
    ASSERT_EQ(table->numberOfRows(0), 3);
    auto* second = dynamic_cast<CollectionTableViewCell*>(rowCell(*table, 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->title()->text(), "服务员");
    ASSERT_TRUE(tap(second));  // the row opens the company page of its job
    auto* company = dynamic_cast<JobDetailViewController*>(top());
    ASSERT_NE(company, nullptr);
    // Here the row itself names the job, with no matching by place.
    EXPECT_EQ(company->jid(), 2);
}

// A search that brought nothing back has no list to show, not an empty one.
TEST_F(JobMapTest, FailedSearchLeavesTheCentreAndNoList) {
    service.on("map_search", Service::status(0, nullptr, "搜索失败"));
    auto map = openSearch(kits::Coordinate(30.5, 114.25));
    EXPECT_EQ(alertMessage(), "搜索失败");
    answerAlert("确定");
    // Nothing found: the centre's pin alone.
    EXPECT_EQ(pinsOf(*map), (std::vector<Pin>{{"您的位置", 30.5, 114.25, kits::PinColor::Red}}));
    ASSERT_TRUE(tap(stack->getRightBtn()[0].get()));
    // The button is there after a failure too, but it opens no screen and asks for a load first.
    EXPECT_EQ(top(), map.get());
    EXPECT_EQ(alertMessage(), frame::kLoadFirstText);
}

TEST_F(JobMapTest, LocationServiceStopsWithTheScreen) {
    // Declared outside the inner block, so the service can still be asked after the test has let
    // go of its pointer to the map.
    std::shared_ptr<kits::LocationService> service;
    {
        auto map = openPlace(39.5f, 116.25f);
        service = map->locationService();
        ASSERT_TRUE(service && service->isRunning());
        EXPECT_TRUE(mapOf(*map).showsUserLocation());
        stack->dismissViewController();
        settle();
    }
    // The pointer held here keeps the service object alive, so it has to be stopped explicitly;
    // waiting for its destruction would leave it running.
    EXPECT_FALSE(service->isRunning());
}

}  // namespace
