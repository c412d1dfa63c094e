// The sample list, driven through pulls against the fake service, and the paging rules a list
// keeps whatever its screen: stale pages, failures that leave the table, end of data.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "SampleScreens.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "frame/LoadFailedNotice.h"
#include "support/ScreenFixture.h"
#include "ui/TableViewCell.h"

using Service = testsupport::Reply;
using testsupport::ScreenFixture;

namespace {

// A page of `count` titles "职位 <first>" onwards.
Service titles(int first, int count) {
    base::Json rows = base::Json::array();
    for (int i = 0; i < count; ++i) rows.push_back({{"title", "职位 " + std::to_string(first + i)}});
    return Service::status(1, rows);
}

class SampleListTest : public ScreenFixture {
  protected:
    // Scrolls to the end of the list, then pulls for more, as a person reads on.
    void pullForMore(SampleListScreen& screen) {
        ui::TableView& table = *screen.table();
        table.setContentOffset(table.maxContentOffset());
        pullUp(table, 200);
    }
    // Scrolls back to the top, then pulls down to reload.
    void pullToReload(SampleListScreen& screen) {
        ui::TableView& table = *screen.table();
        table.setContentOffset(table.minContentOffset());
        pullDown(table, 200);
    }
};

TEST_F(SampleListTest, PagesComeByPageIndexUntilAShortPageEndsThem) {
    service.sequence("sample_list", "", {titles(1, 10), titles(11, 10), titles(21, 3)});
    const size_t start = mark();
    auto screen = show(ui::make<SampleListScreen>());
    EXPECT_TRUE(shows("职位 1"));
    EXPECT_TRUE(screen->list().lastPageWasFull());
    EXPECT_FALSE(screen->list().endOfData());

    pullForMore(*screen);
    pullForMore(*screen);
    EXPECT_EQ(screen->list().rows().size(), 23u);
    EXPECT_TRUE(screen->list().endOfData());
    EXPECT_FALSE(screen->list().lastPageWasFull());
    EXPECT_TRUE(screen->footer()->noMoreData);

    // At the end of the data a pull asks for nothing more.
    pullForMore(*screen);
    const auto sent = receivedSince(start);
    ASSERT_EQ(sent.size(), 3u);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].field("start"), std::to_string(i));
        EXPECT_EQ(sent[i].field("row"), "10");
    }

    // A reload starts over, and paging with it.
    service.sequence("sample_list", "", {titles(100, 10)});
    pullToReload(*screen);
    EXPECT_EQ(screen->list().rows().size(), 10u);
    EXPECT_EQ(screen->list().rows().front(), "职位 100");
    EXPECT_FALSE(screen->footer()->noMoreData);
    EXPECT_EQ(receivedSince(start).back().field("start"), "0");
}

TEST_F(SampleListTest, FailedFirstPageKeepsTheTableAndAPullRetries) {
    service.on("sample_list", Service::html500());
    auto screen = show(ui::make<SampleListScreen>());
    EXPECT_EQ(screen->list().state(), frame::ListState::Failed);
    EXPECT_TRUE(screen->table()->isVisibleOnScreen());
    EXPECT_GE(screen->header()->ended, 1);
    answerAlert("确定");

    service.on("sample_list", titles(1, 4));
    pullToReload(*screen);
    EXPECT_EQ(screen->list().state(), frame::ListState::Shown);
    EXPECT_TRUE(shows("职位 4"));
}

// A reload that brings nothing back keeps what the list showed: its rows, or the empty list the
// service gave. Only a list that never had a page says that the load failed; a tap on that notice
// asks again.
TEST_F(SampleListTest, AFailedLoadKeepsWhatShowedAndSaysSoOnlyWhenNothingDid) {
    struct Case {
        const char* what;
        std::optional<Service> before;  // the page the list showed; none: it showed nothing yet
        frame::ListState state;         // after the failed load
        size_t rows;
        bool picture;
        bool notice;
    };
    const Case cases[] = {
        {"rows", titles(1, 3), frame::ListState::Shown, 3, false, false},
        {"the service's empty list", titles(1, 0), frame::ListState::Empty, 0, true, false},
        {"nothing yet", std::nullopt, frame::ListState::Failed, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("sample_list", c.before.value_or(Service::noReply()));
        auto screen = show(ui::make<SampleListScreen>());
        if (alert()) answerAlert("确定");
        if (c.before) {
            service.on("sample_list", Service::noReply());
            pullToReload(*screen);
            if (alert()) answerAlert("确定");
        }
        EXPECT_EQ(screen->list().state(), c.state);
        EXPECT_EQ(screen->list().rows().size(), c.rows);
        EXPECT_EQ(testsupport::findImageIn("nodata.png", screen->view().get()) != nullptr, c.picture);
        EXPECT_EQ(shows(frame::kLoadFailedText), c.notice);
        if (!c.notice) continue;
        service.on("sample_list", titles(7, 2));
        ASSERT_TRUE(tap(frame::kLoadFailedText));
        EXPECT_EQ(screen->list().state(), frame::ListState::Shown);
        EXPECT_TRUE(shows("职位 8"));
        EXPECT_FALSE(shows(frame::kLoadFailedText));
    }
}

TEST_F(SampleListTest, FailedNextPageKeepsTheRowsAndAskesForTheSamePageAgain) {
    service.on("sample_list", titles(1, 10));
    auto screen = show(ui::make<SampleListScreen>());
    service.on("sample_list", Service::noReply());
    pullForMore(*screen);
    EXPECT_EQ(screen->list().rows().size(), 10u);
    if (alert()) answerAlert("确定");

    service.on("sample_list", titles(11, 10));
    const size_t start = mark();
    pullForMore(*screen);
    ASSERT_EQ(receivedSince(start).size(), 1u);
    EXPECT_EQ(receivedSince(start)[0].field("start"), "1");
    EXPECT_EQ(screen->list().rows().size(), 20u);
}

// A refresh view that looks at the table whenever the list tells it something, as the real pull
// views do: they move the table's inset, which lays its rows out and asks for the rows it shows by
// index. The table must show the list's rows by then.
class TableWatchingRefreshView : public frame::ListRefreshView {
  public:
    explicit TableWatchingRefreshView(SampleListScreen& screen) : screen_(screen) {}
    void endRefreshing() override { look("end"); }
    void endRefreshingWithNoMoreData() override { look("no more data"); }
    void resetNoMoreData() override { look("reset"); }
    std::vector<std::string> mismatches;

  private:
    void look(const char* told) {
        const int shown = screen_.table()->numberOfRows(0);
        const size_t rows = screen_.list().rows().size();
        if (size_t(shown) != rows)
            mismatches.push_back(std::string(told) + ": the table shows " + std::to_string(shown) + " of " +
                                 std::to_string(rows) + " rows");
    }
    SampleListScreen& screen_;
};

// Found by the monkey (a jobs list reloaded to fewer rows while its footer said "no more data": the
// footer's inset change laid out rows that were gone).
TEST_F(SampleListTest, RefreshViewsAreToldOnceTheTableShowsTheNewRows) {
    service.sequence("sample_list", "", {titles(1, 10), titles(11, 2), titles(100, 3)});
    auto screen = show(ui::make<SampleListScreen>());
    auto watcher = std::make_shared<TableWatchingRefreshView>(*screen);
    screen->list().attach(screen->table(), watcher, watcher);
    pullForMore(*screen);  // 12 rows, the end of the data
    ASSERT_TRUE(screen->list().endOfData());
    pullToReload(*screen);  // fewer rows than the table showed
    EXPECT_EQ(screen->list().rows().size(), 3u);
    EXPECT_EQ(screen->table()->numberOfRows(0), 3);
    EXPECT_TRUE(watcher->mismatches.empty()) << testing::PrintToString(watcher->mismatches);
}

TEST_F(SampleListTest, EmptyFirstPageShowsOnePictureOverTheTableUntilRowsCome) {
    service.on("sample_list", titles(1, 0));
    auto screen = show(ui::make<SampleListScreen>());
    EXPECT_EQ(screen->list().state(), frame::ListState::Empty);
    pullToReload(*screen);  // still empty: still one picture
    const auto pictures = [&] {
        int n = 0;
        for (const auto& v : screen->view()->subviews()) n += v->className() == "ImageView";
        return n;
    };
    EXPECT_EQ(pictures(), 1);
    EXPECT_TRUE(screen->table()->isVisibleOnScreen());

    service.on("sample_list", titles(1, 2));
    pullToReload(*screen);
    EXPECT_EQ(pictures(), 0);
    EXPECT_TRUE(shows("职位 2"));
}

// A page asked for before a reload arrives after the reload's page: it is dropped.
TEST_F(SampleListTest, StalePageAfterAReloadIsDropped) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> calls{0};
    std::promise<void> firstAsked;
    // The future is held by the request itself: the slow request may still be waking up from its wait
    // when the test is over.
    frame::PagedList<std::string> list(10, frame::PageStart::RowOffset,
                                       [&calls, &firstAsked, released](frame::PageQuery) {
                                           if (calls.fetch_add(1) == 0) {
                                               firstAsked.set_value();
                                               released.wait();  // the first request is slow
                                               return std::optional<std::vector<std::string>>({"old"});
                                           }
                                           return std::optional<std::vector<std::string>>({"new"});
                                       });
    // The slow request is let go however the test ends, so no worker stays blocked after it.
    struct Release {
        std::promise<void>& p;
        bool done = false;
        void now() {
            if (!done) p.set_value();
            done = true;
        }
        ~Release() { now(); }
    } letGo{release};
    list.reload();
    // The reload's request has reached the service (else the later one could be the first to run,
    // and be the slow one).
    firstAsked.get_future().wait_for(std::chrono::seconds(20));
    list.reload();  // a filter change
    loop.runUntil([&] { return !list.rows().empty(); }, 20);
    ASSERT_EQ(list.rows(), std::vector<std::string>{"new"});
    letGo.now();
    settle();
    EXPECT_EQ(list.rows(), std::vector<std::string>{"new"});
    EXPECT_EQ(list.state(), frame::ListState::Shown);
}

// The list goes (its screen popped) while a page is under way: the page is dropped.
TEST_F(SampleListTest, PageForAListThatIsGoneIsDropped) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto fetched = std::make_shared<std::atomic<bool>>(false);
    auto list = std::make_unique<frame::PagedList<int>>(10, frame::PageStart::PageIndex,
                                                        [released, fetched](frame::PageQuery) {
                                                            released.wait();
                                                            *fetched = true;
                                                            return std::optional<std::vector<int>>({1, 2, 3});
                                                        });
    auto told = std::make_shared<std::vector<size_t>>();
    frame::PagedList<int>* shown = list.get();
    list->setOnChange([told, shown] { told->push_back(shown->rows().size()); });
    list->reload();
    const std::vector<size_t> toldBefore = *told;
    list.reset();
    release.set_value();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!*fetched && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    settle();  // ASan reports any use of the list that went
    ASSERT_TRUE(*fetched) << "the page was never fetched";
    // The page came after its list went: nothing was told of it, no rows were applied anywhere.
    EXPECT_EQ(*told, toldBefore);
}

}  // namespace

namespace {

// Lists whose footer loads the next page some time after the pull (off the main thread, as every page).
TEST_F(SampleListTest, NextPageComesAfterItsDelayOffTheMainThreadAndAReloadCallsItOff) {
    std::vector<int> starts;
    std::atomic<int> onMain{0};
    frame::PagedList<int> list(2, frame::PageStart::RowOffset, [&](frame::PageQuery q) {
        starts.push_back(q.start);
        if (base::isMainThread()) ++onMain;
        return std::optional<std::vector<int>>({q.start, q.start + 1});
    });
    list.setNextPageDelay(2);
    list.reload();
    settle();
    list.loadNextPage();
    advance(1.9);
    EXPECT_EQ(list.rows().size(), 2u);
    advance(0.1);
    EXPECT_EQ(list.rows(), (std::vector<int>{0, 1, 2, 3}));

    list.loadNextPage();
    list.reload();  // before the 2 s are up: the next page is called off
    advance(5);
    EXPECT_EQ(list.rows(), (std::vector<int>{0, 1}));
    EXPECT_EQ(starts, (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(onMain, 0);  // the window never waits for a page
}

}  // namespace
