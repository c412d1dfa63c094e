// The picture carousel (items, dots, the roll and its holds, the end of the strip) and the ad banner
// (its page timer, the wrap on swipes, taps, pictures by name and by address).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DealCacheController.h"
#include "frame/BMAdScrollView.h"
#include "frame/Carousel.h"
#include "gfx/Image.h"
#include "support/ScreenFixture.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

namespace {

using ui::Point;
using ui::Rect;
using Urls = std::optional<std::vector<std::string>>;

class CarouselTest : public testsupport::ScreenFixture {
  protected:
    CarouselTest() {
        screen = ui::make<ui::ViewController>();
        show(screen);
    }

    // A 320 x 135 carousel as the home tab sets it up, in `parent` (the screen's view by default).
    std::shared_ptr<Carousel> carousel(Urls urls, ui::View* parent = nullptr) {
        auto c = ui::make<Carousel>(Rect(0, 0, 320, 135));
        c->setPlaceHolderImageName("default1");
        c->setNeedPageControl(true);
        c->setInfiniteLoop(true);
        c->setImageUrlArray(std::move(urls));
        c->setPageControlPositionType(2);
        (parent ? parent : screen->view().get())->addSubview(c);
        settle();
        return c;
    }

    // The digit in each address is its index, so the address a cell shows says which picture it
    // holds.
    static Urls three() {
        return std::vector<std::string>{"http://a/0.jpg", "http://a/1.jpg", "http://a/2.jpg"};
    }

    // The items that show, in order.
    static std::vector<int> shownItems(Carousel& c) {
        // These are raw item numbers, not picture indexes: after three pictures the strip goes on
        // with item 3, which shows picture 0 again.
        std::vector<int> out;
        for (const auto& ip : c.cycleCollectionView().indexPathsForVisibleItems()) out.push_back(ip.item());
        return out;
    }
    // Gives an address only when exactly one cell is visible. Caught between two items, or without
    // items, it gives "(moving)", so a comparison fails with a readable text.
    static std::string shownURL(Carousel& c) {
        auto cells = c.cycleCollectionView().visibleCells();
        return cells.size() == 1 ? std::static_pointer_cast<CycleImageCell>(cells[0])->imageURL()
                                 : "(moving)";
    }

    std::shared_ptr<ui::ViewController> screen;
};

TEST_F(CarouselTest, TheListGivesItemsDotsAndTheRoll) {
    struct Case {
        const char* what;
        // No value and an empty list are different inputs: the first gives one item with the
        // placeholder "default1", the second no items at all.
        Urls urls;
        int items, dots;
        bool rolls;
        std::string firstName, firstURL;
    };
    const std::vector<Case> cases = {
        {"no list at all", std::nullopt, 1, 0, false, "default1", ""},
        {"an empty list", std::vector<std::string>{}, 0, 0, false, "", ""},
        {"one address", std::vector<std::string>{"http://a/0.jpg"}, 1, 1, false, "", "http://a/0.jpg"},
        {"three addresses", three(), Carousel::kManyItems, 3, true, "", "http://a/0.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto strip = carousel(c.urls);
        EXPECT_EQ(strip->cycleCollectionView().numberOfItems(0), c.items);
        EXPECT_EQ(strip->pageControl().numberOfPages(), c.dots);
        EXPECT_FALSE(strip->pageControl().isHidden());
        // Position type 2 puts the 60-point dots 20 points from the right edge and on the bottom:
        // x = 320 - 60 - 20 = 240, y = 135 - 30 = 105.
        EXPECT_EQ(strip->pageControl().frame(), Rect(240, 105, 60, 30));
        EXPECT_EQ(strip->isAutoCarouseling(), c.rolls);
        auto cells = strip->cycleCollectionView().visibleCells();
        ASSERT_EQ(cells.size(), c.items > 0 ? 1u : 0u);
        if (!cells.empty()) {
            auto cell = std::static_pointer_cast<CycleImageCell>(cells[0]);
            EXPECT_EQ(cell->imageName(), c.firstName);
            EXPECT_EQ(cell->imageURL(), c.firstURL);
            EXPECT_FALSE(cell->imageView().image().empty());  // the placeholder, or the named picture
        }
        // Swiping a single picture, or none, moves nothing and settles on nothing.
        if (!c.rolls) {
            // The finger starts at (250, 120), inside the dots' frame of x 240 to 300 and y 105 to
            // 135, so the swipe is tried right on top of the page control.
            device->drag({250, 120}, {50, 120}, 1500);
            advance(2);
            EXPECT_EQ(strip->cycleCollectionView().contentOffset().x, 0);
            EXPECT_EQ(strip->currentIndex(), 0u);
        }
        strip->removeFromSuperview();
    }
}

TEST_F(CarouselTest, ItemsRepeatThePicturesAndASwipeSettlesTheDot) {
    auto strip = carousel(three());
    // With the roll stopped, only the jumps and swipes below can move the strip, so the 2 s waits
    // can't run into a step.
    strip->stopAutoCarousel();
    auto& view = strip->cycleCollectionView();
    // 32766 is the last item, kManyItems - 1, and 32766 % 3 = 0, so the end of the strip shows the
    // first picture.
    for (int item : {0, 1, 2, 3, 4, 5, 32766}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(strip->indexWithOffset(size_t(item)), size_t(item % 3));
    }
    view.scrollToItem(ui::IndexPath::forItem(4, 0), ui::CollectionViewScrollPosition::Left, false);
    settle();
    EXPECT_EQ(shownURL(*strip), "http://a/1.jpg");

    // Swipes by finger: forward from item 1 to 2, back from 2 to 1.
    view.setContentOffset(Point(320, 0));
    settle();
    struct Swipe {
        Point from, to;
        double offset;
        size_t index;
    };
    // Offsets are item number times 320. The second swipe starts where the first one ended, at
    // 640, so the order of the two matters.
    for (const Swipe& s : {Swipe{{250, 120}, {30, 120}, 640, 2}, Swipe{{30, 120}, {250, 120}, 320, 1}}) {
        device->drag(s.from, s.to, 1500);
        advance(2);
        EXPECT_EQ(view.contentOffset().x, s.offset);
        EXPECT_EQ(strip->currentIndex(), s.index);
        EXPECT_EQ(strip->pageControl().currentPage(), int(s.index));
    }
}

TEST_F(CarouselTest, RollsEveryThreeSecondsHeldByADragOnItGoingOnDuringAnotherDrag) {
    // The carousel at the top of a page that scrolls down and up, as on the home tab.
    auto page = ui::make<ui::ScrollView>(Rect(0, 0, 320, 400));
    // One point taller than the page's 400 gives it something to scroll, and one point narrower
    // than its 320 leaves nothing to scroll sideways.
    page->setContentSize(ui::Size(319, 401));
    screen->view()->addSubview(page);
    auto strip = carousel(three(), page.get());

    advance(2.9);
    EXPECT_EQ(shownItems(*strip), std::vector<int>{0});
    advance(0.1);
    advance(0.4);  // the step's animation has landed
    EXPECT_EQ(shownItems(*strip), std::vector<int>{1});
    EXPECT_EQ(strip->currentIndex(), 1u);
    EXPECT_EQ(strip->pageControl().currentPage(), 1);

    // A finger held on the page, below the carousel: the roll goes on.
    device->touchDown({160, 300});
    device->touchMove({160, 320});
    device->touchMove({160, 340});
    ASSERT_TRUE(page->isDragging());
    // The clock goes from 3.4 s to 6.7 s: past the second step at 6 s with time for it to land,
    // and short of the third at 9 s.
    advance(3.3);
    EXPECT_EQ(shownItems(*strip), std::vector<int>{2});
    EXPECT_EQ(strip->currentIndex(), 2u);
    device->touchUp({160, 340});
    advance(1);

    // A finger held on the carousel: no roll until 3 s after it lifts.
    const Point center = {160, 60};
    device->touchDown(center);
    device->touchMove({150, 60});
    device->touchMove({140, 60});
    ASSERT_TRUE(strip->cycleCollectionView().isDragging());
    EXPECT_FALSE(strip->isAutoCarouseling());
    advance(7);
    // Back to where the touch began, so the lift leaves the strip on item 2 rather than settling
    // on a neighbour.
    device->touchMove(center);
    device->touchUp(center);
    // The wait is counted from the lift: at 2.9 s item 2 still shows, at 3.4 s item 3 has landed,
    // and 3 % 3 = 0 makes the current index 0.
    advance(2.9);
    EXPECT_EQ(shownItems(*strip), std::vector<int>{2});
    advance(0.5);
    EXPECT_EQ(shownItems(*strip), std::vector<int>{3});
    EXPECT_EQ(strip->currentIndex(), 0u);
}

TEST_F(CarouselTest, TheLastItemRollsOnToTheRightPictureNearTheStart) {
    for (int pictures : {2, 3}) {
        SCOPED_TRACE(pictures);
        std::vector<std::string> urls;
        urls.reserve(pictures);
        for (int i = 0; i < pictures; ++i) urls.push_back("http://a/" + std::to_string(i) + ".jpg");
        auto strip = carousel(urls);
        auto& view = strip->cycleCollectionView();
        view.scrollToItem(ui::IndexPath::forItem(Carousel::kManyItems - 1, 0),
                          ui::CollectionViewScrollPosition::Left, false);
        settle();
        // Both counts give 1: 32767 = 2 * 16383 + 1 = 3 * 10922 + 1. The last item, 32766, shows
        // picture 0, so picture 1 has to follow although the strip goes back to low item numbers.
        const size_t next = size_t(Carousel::kManyItems) % size_t(pictures);  // what item 32767 would show
        advance(3.5);
        ASSERT_EQ(shownItems(*strip).size(), 1u);
        EXPECT_LT(shownItems(*strip)[0], pictures + 1);
        EXPECT_EQ(shownURL(*strip), urls[next]);
        EXPECT_EQ(strip->currentIndex(), next);
        advance(3);  // and rolls on
        EXPECT_EQ(strip->currentIndex(), (next + 1) % size_t(pictures));
        strip->removeFromSuperview();
    }
}

TEST_F(CarouselTest, WithoutPicturesNothingRollsOrSettles) {
    auto strip = carousel(std::vector<std::string>{});
    // An empty list doesn't start the timer, so the step and the settle are called by hand.
    // Picture indexes are item % count, which has no answer for a count of 0; both calls must
    // leave index and dot at 0.
    strip->roll();
    strip->scrollViewDidEndDecelerating(strip->cycleCollectionView());
    advance(4);
    EXPECT_EQ(strip->currentIndex(), 0u);
    EXPECT_EQ(strip->pageControl().currentPage(), 0);
}

TEST_F(CarouselTest, LeavingTheSuperviewStopsTheRollForGood) {
    auto strip = carousel(three());
    ASSERT_TRUE(strip->isAutoCarouseling());
    strip->removeFromSuperview();
    EXPECT_FALSE(strip->isAutoCarouseling());
    screen->view()->addSubview(strip);
    // Time for two steps. Being added to a view again doesn't restart the roll; it takes another
    // setInfiniteLoop(true), even though the flag was already set to true when the strip was
    // built.
    advance(7);
    EXPECT_FALSE(strip->isAutoCarouseling());
    EXPECT_EQ(shownItems(*strip), std::vector<int>{0});
    strip->setInfiniteLoop(true);
    EXPECT_TRUE(strip->isAutoCarouseling());
    strip->setInfiniteLoop(false);
    EXPECT_FALSE(strip->isAutoCarouseling());

    // A carousel that goes while its roll runs takes its timer and its settle with it.
    std::weak_ptr<Carousel> gone;
    {
        auto other = carousel(three());
        gone = other;
        advance(3.1);
        other->removeFromSuperview();
    }
    // An expired pointer shows that neither the timer nor an animation keeps the strip alive. The
    // 4 s that follow would fire a leftover timer on an object that is gone.
    EXPECT_TRUE(gone.expired());
    advance(4);
}

TEST_F(CarouselTest, DotsSitWhereThePositionTypeSays) {
    auto strip = carousel(three());
    struct Case {
        int type;
        double x;
    };
    // With 60-point dots in 320 points, type 1 centers them at (320 - 60) / 2 = 130. Type 5, which
    // has no place of its own, gets the left position of type 0.
    for (const Case& c : {Case{1, 130}, Case{2, 240}, Case{0, 20}, Case{5, 20}}) {
        SCOPED_TRACE(c.type);
        strip->setPageControlPositionType(c.type);
        EXPECT_EQ(strip->pageControl().frame(), Rect(c.x, 105, 60, 30));
    }
    strip->setNeedPageControl(false);
    EXPECT_TRUE(strip->pageControl().isHidden());
}

// ---- the banner

struct Taps : ValueClickDelegate {
    std::vector<int> taps;
    void buttonClick(int index) override { taps.push_back(index); }
};

class BannerTest : public CarouselTest {
  protected:
    std::shared_ptr<BMAdScrollView> banner(std::vector<std::string> names) {
        auto b = ui::make<BMAdScrollView>(std::move(names), std::vector<std::string>{}, 135.0f, 0);
        b->setPageCenter(Point(160, 125));
        b->setVDelegate(taps);
        screen->view()->addSubview(b);
        settle();
        return b;
    }
    std::shared_ptr<Taps> taps = std::make_shared<Taps>();
};

TEST_F(BannerTest, TurnsAPageEveryEightSecondsAndJumpsBackToTheFirst) {
    auto b = banner({"default1", "default3", "TextLogo"});
    EXPECT_EQ(b->frame(), Rect(0, 0, 320, 135));
    // Three pictures take five pages, with one spare page at each end. Picture i rests at offset
    // (i + 1) * 320, so the first is at 320 and the third at 960, with the spares at 0 and 1280.
    EXPECT_EQ(b->imageSV().contentSize(), ui::Size(5 * 320, 135));
    EXPECT_EQ(b->pageControl().numberOfPages(), 3);
    EXPECT_EQ(b->pageCenter(), Point(160, 120));
    EXPECT_EQ(b->pageControl().center(), Point(160, 125));
    struct Step {
        double after;
        int dot;
        double offset;
    };
    // The waits add up, so the steps are read at 0, 8, 16 and 24 s. The last turn ends at 320, not
    // on the spare page at 1280.
    for (const Step& s : {Step{0, 0, 320}, Step{8, 1, 640}, Step{8, 2, 960}, Step{8, 0, 320}}) {
        SCOPED_TRACE(s.after);
        advance(s.after);
        EXPECT_EQ(b->pageControl().currentPage(), s.dot);
        EXPECT_EQ(b->imageSV().contentOffset().x, s.offset);
        EXPECT_FALSE(b->imageSV().isScrollAnimating());
    }
}

TEST_F(BannerTest, SwipesPastEitherEndLandOnTheOtherEnd) {
    auto b = banner({"default1", "default3", "TextLogo"});
    struct Swipe {
        double from;
        Point fingerFrom, fingerTo;
        double offset;
        int dot;
    };
    // From 960 a forward swipe heads for the spare page at 1280 and ends at 320; from 320 a
    // backward one heads for 0 and ends at 960. Either way the banner rests on a page that has a
    // neighbour on both sides.
    const std::vector<Swipe> swipes = {
        {960, {250, 60}, {30, 60}, 320, 0},  // past the third picture: the first
        {320, {30, 60}, {250, 60}, 960, 2},  // before the first: the third
        {320, {250, 60}, {30, 60}, 640, 1},  // an ordinary swipe stays
    };
    for (const Swipe& s : swipes) {
        SCOPED_TRACE(s.from);
        b->imageSV().setContentOffset(Point(s.from, 0));
        settle();
        device->drag(s.fingerFrom, s.fingerTo, 1500);
        advance(2);
        EXPECT_EQ(b->imageSV().contentOffset().x, s.offset);
        EXPECT_EQ(b->pageControl().currentPage(), s.dot);
    }
}

TEST_F(BannerTest, ATapReportsThePicturesIndex) {
    auto b = banner({"default1", "default3", "TextLogo"});
    // One turn of the page timer brings picture 1 into view, where the tap can reach it. Its page
    // carries the tag 1, the same zero-based number the delegate gets.
    advance(8);
    ASSERT_EQ(b->pageControl().currentPage(), 1);
    auto* second = tagged(1, &b->imageSV());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(tap(second));
    EXPECT_EQ(taps->taps, std::vector<int>{1});
}

// Addresses are read and downloaded off the main thread (the fixture fails a blocking call there):
// the banner is built at once and each picture shows when it comes.
TEST_F(BannerTest, NamesAreResourcesAndAddressesGoThroughTheFileCache) {
    const std::string png = gfx::Image::named("default3").pngData();
    service.onGet("/pic/ok.png", testsupport::Reply::raw(png));
    service.onGet("/pic/bad.png", testsupport::Reply::raw("no picture"));
    const std::string ok = service.baseUrl() + "/pic/ok.png";
    const std::string bad = service.baseUrl() + "/pic/bad.png";
    auto b = banner({"default1", ok, bad});
    // Returns an empty image both for a page without a picture and for a missing page; the tap on
    // tag 2 at the end shows that the page is there.
    auto pictureOf = [&](int tag) {
        for (const auto& sub : b->imageSV().subviews()) {
            auto* page = dynamic_cast<BMImageView*>(sub.get());
            if (page && page->tag() == tag) return page->button().backgroundImage(ui::StateNormal);
        }
        return gfx::Image();
    };
    loop.runUntil([&] { return std::filesystem::exists(DealCacheController::cacheFile(ok)); });
    loop.runUntil([&] { return !pictureOf(1).empty(); });
    settle();
    EXPECT_EQ(pictureOf(0).pixelWidth(), gfx::Image::named("default1").pixelWidth());
    EXPECT_EQ(pictureOf(1).pixelWidth(), gfx::Image::named("default3").pixelWidth());
    EXPECT_TRUE(std::filesystem::exists(DealCacheController::cacheFile(ok)));
    EXPECT_TRUE(pictureOf(2).empty());
    // The page without a picture still reports its tap.
    advance(16);
    EXPECT_TRUE(tap(tagged(2, &b->imageSV())));
    EXPECT_EQ(taps->taps, std::vector<int>{2});
}

TEST_F(BannerTest, TheTimerGoesWithTheBanner) {
    std::weak_ptr<BMAdScrollView> gone;
    {
        auto b = banner({"default1", "default3"});
        gone = b;
        b->removeFromSuperview();
    }
    EXPECT_TRUE(gone.expired());
    // Two turns, at 8 and 16 s, would have come due by now; a timer outliving the banner would
    // call into a destroyed object.
    advance(17);
}

}  // namespace
