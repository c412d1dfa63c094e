// The news list (paging, the empty picture, the category menu, pictures of rows) and the article.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BrowseFixture.h"
#include "browse/NewsDetailViewController.h"
#include "browse/NewsTableViewCell.h"
#include "browse/NewsViewController.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "gfx/Image.h"
#include "support/StackReading.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

namespace browsetest {
namespace {

// Checks the news list and its article against scripted replies. Replies queued with sequence are
// handed out in the order the requests arrive, so the order of pulls, menu taps and waits in a
// test decides which page goes to which request. Rows carry consecutive ids that also appear in
// their titles, so a title tells which reply a row came from. The list tests combine three views:
// the parameters of the requests sent, the rows and foot text of the table, and the order of the
// subviews that hold the empty picture and the menu.
base::Json newsRows(int count, int firstId = 1, const std::string& picture = "") {
    base::Json rows = base::Json::array();
    for (int i = 0; i < count; ++i) {
        rows.push_back({{"id", firstId + i},
                        {"type_id", "3"},
                        {"title", "abc" + std::to_string(firstId + i)},
                        {"content", "text"},
                        {"Small_img", picture}});
    }
    return rows;
}

// The default first id suits a first page. A following page names its own: page(4, 11) holds the
// rows 11 to 14 that come after a page of ten.
Service page(int count, int firstId = 1) {
    return Service::status(1, newsRows(count, firstId));
}

// The ids 7 and 9 differ from the type 3 of the rows, so a 9 in a request can only come from the
// menu.
base::Json categories() {
    return base::Json::array({{{"id", 7}, {"parentid", 1}, {"categoryname", "行业动态"}},
                              {{"id", 9}, {"parentid", 1}, {"categoryname", "招聘技巧"}}});
}

class NewsListTest : public BrowseFixture {
  protected:
    std::shared_ptr<NewsViewController> openNews() { return open(ui::make<NewsViewController>()); }
    // The empty-list picture, when it shows right above the table.
    static bool noDataShown(NewsViewController& news) {
        const auto& views = news.view()->subviews();
        // Comparing i + 1 with the size keeps views[i + 1] in range and also copes with a view
        // that has no subviews. A table that is the last subview has nothing above it and counts
        // as no picture.
        for (size_t i = 0; i + 1 < views.size(); ++i) {
            if (!dynamic_cast<ui::TableView*>(views[i].get())) continue;
            auto* picture = dynamic_cast<ui::ImageView*>(views[i + 1].get());
            // The picture is recognised by its size of 138 by 93, and only in the place directly
            // after the table. One placed above the menu's shade would not be found.
            return picture && picture->frame().width() == 138 && picture->frame().height() == 93;
        }
        return false;
    }
    // The row offsets in the order the requests were sent, so {"0", "10"} reads as a first page
    // followed by the next one.
    static std::vector<std::string> starts(const std::vector<RecordedRequest>& requests) {
        std::vector<std::string> out;
        out.reserve(requests.size());
        for (auto& r : requests) out.push_back(value(r, "start"));
        return out;
    }
    // Null while the bar has no right button, so a tap on the result fails the test instead of
    // reading past the end of an empty list.
    ui::Button* menuButton() { return rightButtons().empty() ? nullptr : rightButtons()[0].get(); }
    // What the pull-up view at the list's foot says.
    std::string footText(NewsViewController& news) {
        auto* foot = dynamic_cast<KSDefaultFootRefreshView*>(listOf(news).footer().get());
        return foot ? foot->titleLabel().text() : "";
    }
    KSRefreshView& pullDownView(NewsViewController& news) {
        return *dynamic_cast<KSRefreshView*>(listOf(news).header().get());
    }
    // The category menu's shade while it shows, else nullptr.
    static ui::View* shade(NewsViewController& news) {
        return testsupport::findTagIn(SideMenu::kTag, news.view().get());
    }
};

TEST_F(NewsListTest, PagesAskTenFromTheRowsHeldAndEndWhereTheServiceSays) {
    // What happens after the first page: nothing, a drag past the end for the next page, or a pull
    // at the top for a reload from row 0.
    enum class Then { Nothing, PullUp, PullDown };
    struct Case {
        const char* name;
        std::vector<Service> pages;
        Then then;
        std::vector<std::string> starts;
        size_t rows;
        bool picture;
        std::string foot;
        std::vector<std::string> alerts;
    };
    // Ten rows are a full page, so the next request starts at 10, and a page of four then makes 14
    // rows. A page with fewer than ten rows ends the list. A failure ends nothing: the rows stay
    // and the foot still offers more. The picture belongs to an answered but empty list, so a
    // failed first page shows none although it has 0 rows.
    const Case cases[] = {
        {"full page, then an empty one",
         {page(10), page(0)},
         Then::PullUp,
         {"0", "10"},
         10,
         false,
         "已无更新的数据",
         {}},
        {"full page, then a short one",
         {page(10), page(4, 11)},
         Then::PullUp,
         {"0", "10"},
         14,
         false,
         "已无更新的数据",
         {}},
        {"short first page", {page(3)}, Then::Nothing, {"0"}, 3, false, "已无更新的数据", {}},
        {"failed first page",
         {Service::status(0, nullptr, "暂无数据")},
         Then::Nothing,
         {"0"},
         0,
         false,
         "加载更多数据",
         {"暂无数据"}},
        {"empty after full", {page(10), page(0)}, Then::PullDown, {"0", "0"}, 0, true, "已无更新的数据", {}},
        {"failed reload keeps the rows",
         {page(10), Service::status(0, nullptr, "忙")},
         Then::PullDown,
         {"0", "0"},
         10,
         false,
         "加载更多数据",
         {"忙"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.sequence("news_list", "", c.pages);
        const size_t start = mark();
        auto news = openNews();
        if (c.then == Then::PullUp) {
            pullPastEnd(listOf(*news));
            // The pull-up sends its request only after two seconds, so without this wait the
            // second page would not have been asked for.
            advance(2);
        } else if (c.then == Then::PullDown) {
            pullToReload(listOf(*news));
        }
        EXPECT_EQ(alerts(), c.alerts);
        const auto asked = sent(start, "news_list");
        EXPECT_EQ(starts(asked), c.starts);
        // Holds for first pages, later pages and reloads alike: ten rows, no category and no site
        // chosen.
        for (auto& r : asked) {
            EXPECT_EQ(value(r, "row"), "10");
            EXPECT_EQ(value(r, "type_id"), "0");
            EXPECT_EQ(value(r, "subsite_id"), "0");
        }
        EXPECT_EQ(rowsOf(*news), c.rows);
        // Asks the controller directly as well, so that the table and its data source have to
        // agree on the count.
        EXPECT_EQ(size_t(news->numberOfRows(listOf(*news), 0)), c.rows);
        EXPECT_EQ(noDataShown(*news), c.picture);
        EXPECT_EQ(footText(*news), c.foot);
    }
}

TEST_F(NewsListTest, APullUpAsksTwoSecondsLaterAndTheNextReloadTakesThePictureAway) {
    // Three replies in order: the empty first load, the reload with rows 1 to 10, and the pull-up
    // with rows 11 to 20.
    service.sequence("news_list", "", {page(0), page(10), page(10, 11)});
    auto news = openNews();
    EXPECT_TRUE(noDataShown(*news));
    pullToReload(listOf(*news));
    EXPECT_FALSE(noDataShown(*news));
    ASSERT_EQ(rowsOf(*news), 10u);
    const size_t start = mark();
    pullPastEnd(listOf(*news));
    // Just short of the two seconds. The remaining 0.2 completes them, and only then may the
    // request go out.
    advance(1.8);
    EXPECT_TRUE(sent(start, "news_list").empty());
    advance(0.2);
    ASSERT_EQ(sent(start, "news_list").size(), 1u);
    EXPECT_EQ(rowsOf(*news), 20u);
    // The second page was full too, so the list has not ended and goes on offering more.
    EXPECT_EQ(footText(*news), "加载更多数据");
}

TEST_F(NewsListTest, RowsShowTypeAndTitleWithoutASpaceAndTheirPictureAtTheLeft) {
    // A white square of four rows with 16 bytes each, hence 64 bytes. The temporary vector lives
    // until the whole expression ends, so its data is still valid while the image is encoded.
    service.onGet(
        "/pic.png",
        Service::raw(gfx::Image::fromPixels(4, 4, 16, std::vector<uint8_t>(64, 0xFF).data()).pngData()));
    base::Json rows = newsRows(1, 5, service.baseUrl() + "/pic.png");
    // The second row has no picture address, which puts both layouts side by side in one list.
    rows.push_back(newsRows(1, 6)[0]);
    service.on("news_list", Service::status(1, rows));
    auto news = openNews();
    auto withPicture = std::dynamic_pointer_cast<NewsTableViewCell>(listOf(*news).cellForRow({0, 0}));
    ASSERT_TRUE(withPicture);
    // The picture arrives some time after its cell is shown. Checking its image without waiting
    // would depend on timing.
    waitFor([&] { return withPicture->picture() && !withPicture->picture()->image().empty(); });
    auto without = std::dynamic_pointer_cast<NewsTableViewCell>(listOf(*news).cellForRow({0, 1}));
    ASSERT_TRUE(withPicture && without);
    EXPECT_EQ(withPicture->titleLabel().text(), "[3]abc5");
    // The first row carries the base value itself as its tag.
    EXPECT_EQ(withPicture->tag(), NewsViewController::kCellTagBase);
    EXPECT_EQ(withPicture->titleLabel().frame().x(), 100);
    ASSERT_NE(withPicture->picture(), nullptr);
    EXPECT_FALSE(withPicture->picture()->image().empty());
    EXPECT_EQ(without->titleLabel().text(), "[3]abc6");
    // Without a picture the title moves from 100 to 15 and no picture view is made at all, instead
    // of an empty one being left in place.
    EXPECT_EQ(without->titleLabel().frame().x(), 15);
    EXPECT_EQ(without->titleLabel().frame().width(), InitData::Width() - 40);
    EXPECT_EQ(without->picture(), nullptr);
}

TEST_F(NewsListTest, APictureArrivingAfterItsCellShowsAnotherItemIsDropped) {
    service.onGet(
        "/slow.png",
        Service::slow(
            0.2,
            Service::raw(gfx::Image::fromPixels(4, 4, 16, std::vector<uint8_t>(64, 0xFF).data()).pngData())));
    // One cell is given two items in a row, as happens when a table reuses it. The first picture
    // is still 0.2 seconds away when the second item is set.
    NewsTableViewCell cell;
    cell.setType("1", "a", "m", service.baseUrl() + "/slow.png");
    cell.setType("1", "b", "m", service.baseUrl() + "/missing.png");
    // Both loads must be over before the check. Looking earlier would pass simply because the slow
    // picture had not arrived yet.
    waitForPictures();
    ASSERT_NE(cell.picture(), nullptr);
    // The second address has no reply registered, so any image found here would be the late one of
    // the first item.
    EXPECT_TRUE(cell.picture()->image().empty());
    EXPECT_EQ(cell.titleLabel().text(), "[1]b");
}

TEST_F(NewsListTest, CategoriesAreFetchedAtTheFirstOpeningAndAgainOnlyAfterAFailure) {
    service.on("news_list", page(10));
    // The first opening gets a failure and the second the categories. A third request would show
    // that the categories were not kept.
    service.sequence("classify", "", {Service::status(0), Service::status(1, categories())});
    auto news = openNews();
    const size_t start = mark();
    // Categories that did not come open no menu of the heading alone; the failure is told once.
    ASSERT_TRUE(tap(menuButton()));
    EXPECT_EQ(alerts(), std::vector<std::string>{frame::kLoadFirstText});
    EXPECT_FALSE(menuButton()->isSelected());
    EXPECT_EQ(shade(*news), nullptr);
    EXPECT_FALSE(shows("新闻分类"));
    ASSERT_TRUE(tap(menuButton()));
    EXPECT_TRUE(shows("行业动态"));
    // Closes the menu, and the next tap opens it for the second time. This opening must use the
    // categories already held.
    ASSERT_TRUE(tap(menuButton()));
    ASSERT_TRUE(tap(menuButton()));
    const auto asked = sent(start, "classify");
    // One request for the failed opening and one for the successful one, none for the opening
    // after that.
    ASSERT_EQ(asked.size(), 2u);
    for (auto& r : asked) {
        EXPECT_EQ(value(r, "categorytype"), "news");
        EXPECT_EQ(value(r, "parentid"), "1");
    }
    // The earlier call took the one message of the failure, so anything here would be a second
    // message.
    EXPECT_TRUE(alerts().empty());
}

TEST_F(NewsListTest, ChoosingACategoryClosesTheMenuAndReloadsWithIt) {
    service.on("news_list", page(10));
    service.on("classify", Service::status(1, categories()));
    auto news = openNews();
    ASSERT_TRUE(tap(menuButton()));
    const size_t start = mark();
    ASSERT_TRUE(tap("新闻分类"));  // the heading does nothing
    EXPECT_NE(shade(*news), nullptr);
    EXPECT_TRUE(sent(start, "news_list").empty());
    ASSERT_TRUE(tap("招聘技巧"));
    EXPECT_EQ(shade(*news), nullptr);
    EXPECT_FALSE(menuButton()->isSelected());
    auto asked = sent(start, "news_list");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(value(asked[0], "type_id"), "9");
    // A change of category begins again at row 0 and does not continue from the ten rows held.
    EXPECT_EQ(value(asked[0], "start"), "0");
    // The shade closes the menu; the next tap of the button opens one menu, not a second.
    ASSERT_TRUE(tap(menuButton()));
    ASSERT_TRUE(tap(shade(*news)));
    EXPECT_FALSE(menuButton()->isSelected());
    ASSERT_TRUE(tap(menuButton()));
    int shades = 0;
    // Adds 1 for each subview with the menu's tag, so a shade left behind by an earlier opening
    // would make the sum 2.
    for (auto& v : news->view()->subviews()) shades += v->tag() == SideMenu::kTag;
    EXPECT_EQ(shades, 1);
    // Later pages keep the category.
    pullPastEnd(listOf(*news));
    advance(2);
    asked = sent(start, "news_list");
    ASSERT_FALSE(asked.empty());
    // The requests are counted from the first choice on, so the last one is the page just pulled
    // up.
    EXPECT_EQ(value(asked.back(), "type_id"), "9");
}

TEST_F(NewsListTest, AnEmptyReloadWithTheMenuOpenKeepsTheMenuAndPutsThePictureJustAboveTheTable) {
    service.sequence("news_list", "", {page(10), page(0)});
    service.on("classify", Service::status(1, categories()));
    auto news = openNews();
    ASSERT_TRUE(tap(menuButton()));
    news->refreshViewDidLoading(pullDownView(*news));  // a reload finishing while the menu is open
    settle();
    EXPECT_TRUE(noDataShown(*news));
    ASSERT_NE(shade(*news), nullptr);
    // The last subview lies on top. The new picture therefore has to go in right above the table
    // and not at the end, where it would cover the menu.
    EXPECT_EQ(news->view()->subviews().back().get(), shade(*news));
    EXPECT_TRUE(menuButton()->isSelected());
}

TEST_F(NewsListTest, APageAskedBeforeACategoryChangeIsDropped) {
    service.on("classify", Service::status(1, categories()));
    // The titles tell the replies apart: the late page of the old category starts at abc100 and
    // that of the new one at abc200.
    service.sequence("news_list", "", {page(10), Service::slow(0.3, page(10, 100)), page(2, 200)});
    auto news = openNews();
    ASSERT_TRUE(tap(menuButton()));
    const size_t before = service.count();
    news->refreshViewDidLoading(pullDownView(*news));  // a reload of the old category, still under way...
    // Replies go out in the order of arrival. Without this wait the category's request could
    // arrive first and take the slow page meant for the reload.
    service.awaitCount(before + 1);                    // received, not yet answered
    ASSERT_TRUE(tap("行业动态"));                      // ...when a category is chosen
    settle();
    // Leaves time for the slow answer to come in, so that the test sees it dropped and not just
    // delayed.
    advance(1);
    // Two rows are the new category's page alone. Ten would mean that the late page replaced it,
    // and twelve that it was added.
    ASSERT_EQ(rowsOf(*news), 2u);
    auto* first = dynamic_cast<NewsTableViewCell*>(rowCell(listOf(*news), 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->titleLabel().text(), "[3]abc200");
}

TEST_F(NewsListTest, ARowOpensItsArticleWhoseAddressIsTheServicePageUnescaped) {
    // Gives the rows 41 and 42. The second is tapped, so an article that always took the first
    // row's id would be noticed.
    service.on("news_list", Service::status(1, newsRows(2, 41)));
    auto news = openNews();
    ASSERT_TRUE(tapRow("[3]abc42"));
    auto* article = dynamic_cast<NewsDetailViewController*>(top());
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->newsID(), 42);
    EXPECT_EQ(testsupport::barTitle(*stack_), "资讯详情");
    const std::string expected =
        InitData::Path() + "?mact=news_show&&phonekey=" + InitData::phonekey() + "&&id=42";
    EXPECT_EQ(one<kits::WebView>(article->view().get())->requestedURL(), expected);
    // The log holds every address requested, so this also shows that the article was loaded only
    // once.
    EXPECT_EQ(kits::WebView::requestLog(), std::vector<std::string>{expected});
    // Back on the list: the bar button is back, the list unchanged.
    stack_->dismissViewController();
    settle();
    EXPECT_EQ(testsupport::barTitle(*stack_), "新闻资讯");
    // The list's button is back exactly once, neither lost to the article nor doubled on return.
    EXPECT_EQ(rightButtons().size(), 1u);
    EXPECT_EQ(rowsOf(*news), 2u);
}

TEST_F(NewsListTest, AnArticleOpenedWithoutAnIdLoadsIdZeroOnce) {
    auto article = open(ui::make<NewsDetailViewController>());
    // Covers the article and uncovers it again; appearing a second time must not load the page
    // anew.
    stack_->pushAndDisplayViewController(ui::make<ScreenStub>());
    settle();
    stack_->dismissViewController();
    settle();
    ASSERT_EQ(kits::WebView::requestLog().size(), 1u);
    // Compares the last six characters, the length of "&&id=0". An id such as 10 would end in
    // "&id=10" and fail.
    EXPECT_EQ(kits::WebView::requestLog()[0].substr(kits::WebView::requestLog()[0].size() - 6), "&&id=0");
}

}  // namespace
}  // namespace browsetest
