/*
 * Tests a collection view with a flow layout: cell reuse in a very long horizontal strip, paging,
 * and the geometry of a grid with sections. build() wires up the view, with Items as both data
 * source and scroll delegate. Items writes section and item into the cell it serves, so a test can
 * tell from the text whether a reused cell was refilled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/AppHarness.h"
#include "support/ScrollHarness.h"
#include "ui/CollectionView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using testsupport::finishScrolling;
using ui::CollectionView;
using ui::CollectionViewCell;
using ui::IndexPath;
using ui::make;
using ui::Point;
using ui::Rect;
using ui::Size;

// A cell that says which item it shows; counts how many were ever made.
struct NumberCell : CollectionViewCell {
    NumberCell() {
        label = make<ui::Label>(Rect(0, 0, 100, 30));
        contentView().addSubview(label);
    }
    std::shared_ptr<ui::Label> label;
    // Shared by the whole process, which is why build() sets it back to 0.
    static inline int made = 0;
};

// Plays both roles, so one object supplies the cells and counts how often scrolling came to rest,
// with swipes and animated jumps kept apart.
struct Items : ui::CollectionViewDataSource, ui::ScrollViewDelegate {
    std::vector<int> counts;
    int settled = 0;
    int animations = 0;
    int numberOfSections(CollectionView&) override { return int(counts.size()); }
    int numberOfItems(CollectionView&, int section) override { return counts[size_t(section)]; }
    ui::CollectionViewCellPtr cellForItem(CollectionView& view, const IndexPath& ip) override {
        // The cast is unchecked and relies on "number" being registered with a factory that makes
        // NumberCell.
        auto cell = std::static_pointer_cast<NumberCell>(view.dequeueReusableCell("number", ip));
        // Sets the text on each request, because a reused cell still carries the one of its former
        // item.
        cell->label->setText(std::to_string(ip.section) + ":" + std::to_string(ip.item()));
        return cell;
    }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { ++settled; }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override { ++animations; }
};

std::string textOf(const ui::CollectionViewCellPtr& cell) {
    return cell ? std::static_pointer_cast<NumberCell>(cell)->label->text() : std::string("(none)");
}

class CollectionViewTest : public ::testing::Test {
  protected:
    // Data source and delegate are in place before the view joins the window and settles, so cells
    // are ready when this returns.
    void build(const ui::FlowLayout& layout, std::vector<int> counts, Rect frame = Rect(0, 20, 320, 180)) {
        NumberCell::made = 0;
        items->counts = std::move(counts);
        view = make<CollectionView>(frame, layout);
        view->registerCell("number", [] {
            ++NumberCell::made;
            return make<NumberCell>();
        });
        view->setDataSource(items);
        view->setDelegate(items);
        app.window()->addSubview(view);
        app.settle();
    }

    // An item is as large as the default frame and there is no spacing, so item n starts at n *
    // 320 and fills one page.
    static ui::FlowLayout strip() {
        ui::FlowLayout layout;
        layout.itemSize = Size(320, 180);
        layout.minimumLineSpacing = 0;
        layout.minimumInteritemSpacing = 0;
        layout.scrollDirection = ui::ScrollDirection::Horizontal;
        return layout;
    }

    testsupport::AppHarness app;
    std::shared_ptr<Items> items = std::make_shared<Items>();
    std::shared_ptr<CollectionView> view;
};

TEST_F(CollectionViewTest, AStripOf32767ItemsHoldsAHandfulOfCells) {
    build(strip(), {32767});
    EXPECT_EQ(view->contentSize(), Size(32767.0 * 320, 180));
    EXPECT_EQ(view->indexPathsForVisibleItems(), (std::vector<IndexPath>{IndexPath(0, 0)}));

    // forItem takes the item first and the section second, the reverse of the IndexPath
    // constructor: forItem(16000, 0) equals IndexPath(0, 16000).
    view->scrollToItem(IndexPath::forItem(16000, 0), ui::CollectionViewScrollPosition::CenteredHorizontally,
                       false);
    // The item is as wide as the view, so centring it puts the offset at its left edge.
    EXPECT_EQ(view->contentOffset().x, 16000.0 * 320);
    EXPECT_EQ(view->indexPathsForVisibleItems(), (std::vector<IndexPath>{IndexPath(0, 16000)}));
    EXPECT_EQ(textOf(view->cellForItem(IndexPath(0, 16000))), "0:16000");
    EXPECT_EQ(view->cellForItem(IndexPath(0, 0)), nullptr);

    // One step on, animated, as a rolling carousel does.
    view->scrollToItem(IndexPath(0, 16001), ui::CollectionViewScrollPosition::CenteredHorizontally, true);
    ASSERT_TRUE(finishScrolling(app, *view));
    EXPECT_EQ(items->animations, 1);
    EXPECT_EQ(view->indexPathsForVisibleItems().back(), IndexPath(0, 16001));
    // Two cells suffice because sliding one step shows at most two neighbours. The jump across
    // 16000 items made no cells for those in between.
    EXPECT_LE(NumberCell::made, 2);
    EXPECT_LE(view->subviews().size(), 2u);
}

TEST_F(CollectionViewTest, ASwipeOnAPagingStripSettlesOnTheNextItem) {
    build(strip(), {32767});
    view->setPagingEnabled(true);
    // 120 points is less than half of a 320-point page, so snapping to the nearest page would fall
    // back to 0; the flick goes on to the next one.
    testsupport::flickScroll(app, *view, Point(-120, 0));
    EXPECT_EQ(view->contentOffset(), Point(320, 0));
    EXPECT_EQ(items->settled, 1);
    EXPECT_EQ(view->indexPathsForVisibleItems(), (std::vector<IndexPath>{IndexPath(0, 1)}));
    // Back past the first item it springs back.
    testsupport::flickScroll(app, *view, Point(200, 0));
    testsupport::flickScroll(app, *view, Point(200, 0));
    EXPECT_EQ(view->contentOffset(), Point(0, 0));
}

TEST_F(CollectionViewTest, AVerticalGridFillsRowsAndStartsEachSectionOnANewOne) {
    ui::FlowLayout grid;
    grid.itemSize = Size(100, 100);
    grid.minimumLineSpacing = 10;
    grid.minimumInteritemSpacing = 10;
    grid.sectionInset = ui::EdgeInsets(5, 0, 5, 0);
    // 3 * 100 + 2 * 10 = 320, an exact fit. Item 4 is therefore second in the second row: x = 110,
    // and y = 5 + 110.
    build(grid, {7, 3}, Rect(0, 20, 320, 400));
    // Three to a row in 320 points.
    EXPECT_EQ(view->rectForItem(IndexPath(0, 4)), Rect(110, 5 + 110, 100, 100));
    // Section 0: three rows (5 + 3 * 100 + 2 * 10 + 5); section 1 starts below it.
    EXPECT_EQ(view->rectForItem(IndexPath(1, 0)), Rect(0, 330 + 5, 100, 100));
    // Section 1 needs a single row: 5 + 100 + 5 = 110, for 440 in total.
    EXPECT_EQ(view->contentSize().height, 330 + 110);
    // Section 1 has items 0 to 2, so asking for item 3 gives an empty rectangle and no error.
    EXPECT_EQ(view->rectForItem(IndexPath(1, 3)), Rect());
    const auto shown = view->indexPathsForVisibleItems();
    // The last row starts at 335 and is cut off at 400, but a partly visible item counts, so 7 + 3
    // are listed.
    EXPECT_EQ(shown.size(), 10u);  // 400 points show all of it
    EXPECT_EQ(textOf(view->cellForItem(IndexPath(1, 2))), "1:2");
    // 40 is the furthest the view can scroll (440 - 400). The first row ends at 105 and so remains
    // in view.
    testsupport::scrollTo(app, *view, Point(0, 40));
    EXPECT_EQ(view->indexPathsForVisibleItems().front(), IndexPath(0, 0));
}

TEST_F(CollectionViewTest, AnUnregisteredIdentifierGivesNoCell) {
    build(strip(), {3});
    // An unknown identifier yields null, so a caller has to check before using the cell.
    EXPECT_EQ(view->dequeueReusableCell("other", IndexPath(0, 0)), nullptr);
}

}  // namespace
