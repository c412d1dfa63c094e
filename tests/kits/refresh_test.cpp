/*
 * Tests pull-to-refresh in three layers: the state machine alone, the header and footer on a
 * scroll view, and both on a paged table. The machine gets plain numbers for the pull and the
 * finger. The view tests instead move a simulated finger until the list is pulled a given
 * distance, let it settle, and compare state, text, action count and insets. A refresh lasts until
 * somebody ends it, so tests end it themselves before they expect the list back at its normal rest
 * position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/Queue.h"
#include "kits/PullRefresh.h"
#include "kits/RefreshViews.h"
#include "support/AppHarness.h"
#include "ui/ActivityIndicator.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace {

using State = kits::PullRefreshMachine::State;

// ---- the state machine alone

TEST(PullRefreshMachine, MovesAndReleases) {
    // One report to the machine: how far the list is pulled past its edge, and whether a finger
    // still holds it.
    struct Step {
        double pull;
        bool dragging;
    };
    // The state is the one left after the last step, while refreshes counts the updates that
    // returned true over the whole run.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        State state;
        int refreshes;
    };
    // The threshold is 54 and must be exceeded: 54 still counts as Pulling and 55 is
    // ReadyToRefresh. A refresh needs a release from ReadyToRefresh, so 80 held and then 70 let go
    // starts one, while 80 without a finger starts none.
    const Case cases[] = {
        {"a short pull", {{10, true}}, State::Pulling, 0},
        {"a short pull let go", {{10, true}, {10, false}}, State::Idle, 0},
        {"exactly the threshold is not past it", {{54, true}}, State::Pulling, 0},
        {"past the threshold", {{55, true}}, State::ReadyToRefresh, 0},
        {"released past the threshold", {{80, true}, {70, false}}, State::Refreshing, 1},
        {"pulled back under it before letting go", {{80, true}, {20, true}, {20, false}}, State::Idle, 0},
        {"pushed back to the edge", {{80, true}, {0, true}}, State::Idle, 0},
        {"a bounce past the edge without a finger", {{80, false}}, State::Idle, 0},
        {"pulls while refreshing change nothing",
         {{80, true}, {60, false}, {90, true}, {90, false}},
         State::Refreshing,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kits::PullRefreshMachine machine(54);
        int refreshes = 0;
        // An update returns true when it starts a refresh. In the last case only the second of the
        // four steps does, so the sum is 1.
        for (const Step& s : c.steps) refreshes += machine.update(s.pull, s.dragging) ? 1 : 0;
        EXPECT_EQ(machine.state(), c.state);
        EXPECT_EQ(refreshes, c.refreshes);
    }
}

TEST(PullRefreshMachine, NoMoreDataBlocksPullsUntilReset) {
    kits::PullRefreshMachine machine(54);
    std::vector<std::pair<State, State>> changes;
    machine.setListener([&](State from, State to) { changes.emplace_back(from, to); });
    machine.update(80, true);
    machine.update(80, false);
    machine.endRefreshingWithNoMoreData();
    EXPECT_EQ(machine.state(), State::NoMoreData);
    // From here on the four calls are refused: neither pulls, nor a start by code, nor a normal
    // end may leave NoMoreData.
    EXPECT_FALSE(machine.update(80, true));
    EXPECT_FALSE(machine.update(80, false));
    EXPECT_FALSE(machine.beginRefreshing());
    EXPECT_FALSE(machine.endRefreshing());
    EXPECT_EQ(machine.state(), State::NoMoreData);
    machine.resetNoMoreData();
    EXPECT_EQ(machine.state(), State::Idle);
    EXPECT_TRUE(machine.beginRefreshing());
    EXPECT_TRUE(machine.endRefreshing());
    const std::vector<std::pair<State, State>> expected = {
        {State::Idle, State::ReadyToRefresh},   {State::ReadyToRefresh, State::Refreshing},
        {State::Refreshing, State::NoMoreData}, {State::NoMoreData, State::Idle},
        {State::Idle, State::Refreshing},       {State::Refreshing, State::Idle},
    };
    // Six changes in total. The first pull of 80 jumps from Idle straight to ReadyToRefresh
    // without passing Pulling, and the refused calls in between leave no entry, so the listener
    // hears real changes only.
    EXPECT_EQ(changes, expected);
}

// ---- the views on a scroll view, pulled by a finger

class RefreshViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The content is 1000 high in a view of 400, so without insets the offset runs from 0 to
        // 600.
        scroll_ = ui::make<ui::ScrollView>(ui::Rect(0, 0, 320, 400));
        scroll_->setContentSize({320, 1000});
        app_.window()->addSubview(scroll_);
        header_ = kits::RefreshHeader::make([this] { ++headerActions_; });
        footer_ = kits::RefreshFooter::make([this] { ++footerActions_; });
        scroll_->setHeader(header_);
        scroll_->setFooter(footer_);
        app_.settle();
    }

    // How far the list is pulled past its top (positive) or its end (positive), outside what the
    // refresh views added to the inset themselves.
    double topPull() const {
        // At rest the offset is minus the screen's own top inset. With an own inset of 10, an
        // offset of -90 gives -(-90 + 10) = 80. While the header holds its 54 open, the list rests
        // at -54 and this gives 54, not 0.
        return -(scroll_->contentOffset().y + scroll_->contentInset().top - header_->addedInset());
    }
    double endPull() const {
        const double base = scroll_->contentInset().bottom - footer_->addedInset();
        // The offset at which the list rests at its end: 1000 + 0 - 400 = 600, so an offset of 680
        // is a pull of 80. For content of 150 the first term is -250, and the maximum takes the
        // top rest position instead, because a short list does not scroll.
        const double rest = std::max(scroll_->contentSize().height + base - scroll_->size().height,
                                     -scroll_->contentInset().top);
        return scroll_->contentOffset().y - rest;
    }

    // Puts a finger down and moves it (down for the header, up for the footer) until the list is
    // pulled `distance` points past the edge (the first moves start the drag).
    void hold(bool atTop, double distance) {
        // Starts near the edge to be pulled, at 60 or 380 of 400, which leaves the finger most of
        // the view's height to travel.
        finger_ = ui::Point(160, atTop ? 60 : 380);
        app_.host().touchDown(finger_);
        moveUntil(atTop, distance);
    }
    // Moves the held finger until the pull is `distance` (either way).
    void moveUntil(bool atTop, double distance) {
        const auto pulled = [&] { return atTop ? topPull() : endPull(); };
        // The finger moves down to pull the top further and up to pull the end further. Letting a
        // pull shrink reverses both, hence the product of two signs.
        const double direction = (atTop ? 1 : -1) * (pulled() < distance ? 1 : -1);
        const bool growing = pulled() < distance;
        // Moves 2 points per frame, with at least 8 moves so that a drag gets going even if the
        // distance is already reached. The limit of 400 moves ends the loop if the list never gets
        // there. The direction is fixed before the loop, so the pull may overshoot the distance
        // slightly.
        for (int i = 0; i < 400 && (i < 8 || (growing ? pulled() < distance : pulled() > distance)); ++i) {
            finger_.y += direction * 2;
            app_.host().wait(1.0 / 60);
            app_.host().touchMove(finger_);
            app_.settle();
        }
    }
    // Lifts the finger at rest and lets the list come back to rest.
    void lift() {
        // The pause and the repeated move at the same point let the finger come to a stop, so that
        // the release is not taken for a flick that would move the list on its own.
        app_.host().wait(0.2);
        app_.host().touchMove(finger_);
        app_.host().touchUp(finger_);
        app_.advance(1.5);
    }
    void pull(bool atTop, double distance) {
        hold(atTop, distance);
        lift();
    }

    testsupport::AppHarness app_;
    std::shared_ptr<ui::ScrollView> scroll_;
    std::shared_ptr<kits::RefreshHeader> header_;
    std::shared_ptr<kits::RefreshFooter> footer_;
    int headerActions_ = 0;
    int footerActions_ = 0;
    ui::Point finger_;
};

TEST_F(RefreshViewTest, SlotsHoldOneHeaderAndOneFooter) {
    EXPECT_EQ(scroll_->header(), header_);
    EXPECT_EQ(header_->superview(), scroll_.get());
    // The header lies just above the content, from -54 to 0, so it is out of sight until the list
    // is pulled down.
    EXPECT_EQ(header_->frame(), ui::Rect(0, -54, 320, 54));
    EXPECT_EQ(footer_->frame().y(), 1000) << "below the last row";
    EXPECT_FALSE(footer_->isHidden());

    // An empty action is enough here, since this header is never pulled.
    auto replacement = kits::RefreshHeader::make({});
    scroll_->setHeader(replacement);
    EXPECT_EQ(header_->superview(), nullptr) << "the old header leaves the scroll view";
    EXPECT_EQ(scroll_->header(), replacement);
    scroll_->setFooter(nullptr);
    EXPECT_EQ(footer_->superview(), nullptr);
    EXPECT_EQ(scroll_->footer(), nullptr);
}

TEST_F(RefreshViewTest, HeaderPulls) {
    // One pull, checked twice: while the finger holds the list, and after it has been lifted.
    struct Case {
        const char* name;
        double distance;
        double backTo;  // where the finger goes before lifting (< 0: stays)
        State held;
        const char* heldText;
        State released;
        int actions;
        double inset;
        const char* releasedText;
    };
    const double h = 54;
    const Case cases[] = {
        {"a short pull", 30, -1, State::Pulling, "下拉刷新", State::Idle, 0, 0, "下拉刷新"},
        {"a long pull", 80, -1, State::ReadyToRefresh, "释放更新", State::Refreshing, 1, h, "加载中..."},
        {"a long pull taken back", 80, 20, State::Pulling, "下拉刷新", State::Idle, 0, 0, "下拉刷新"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headerActions_ = 0;
        hold(true, c.distance);
        if (c.backTo >= 0) moveUntil(true, c.backTo);
        EXPECT_EQ(header_->state(), c.held);
        EXPECT_EQ(header_->text(), c.heldText);
        // The arrow is expected to be turned in ReadyToRefresh alone, so the transform is the
        // identity in the other held states.
        EXPECT_EQ(header_->arrow().transform().isIdentity(), c.held != State::ReadyToRefresh)
            << "the arrow turns up once a release would refresh";
        // Passing the threshold is not enough: the action waits for the release.
        EXPECT_EQ(headerActions_, 0);
        lift();
        EXPECT_EQ(header_->state(), c.released);
        EXPECT_EQ(header_->text(), c.releasedText);
        EXPECT_EQ(headerActions_, c.actions);
        EXPECT_DOUBLE_EQ(scroll_->contentInset().top, c.inset);
        // During a refresh the top inset is 54, so the list rests at -54 with the header filling
        // the gap. Otherwise both are 0.
        EXPECT_DOUBLE_EQ(scroll_->contentOffset().y, -c.inset) << "the list rests with the header in view";
        EXPECT_EQ(header_->spinner().isAnimating(), c.released == State::Refreshing);
        EXPECT_EQ(header_->arrow().isHidden(), c.released == State::Refreshing);
        // The cases share one header, so each must leave it idle and the list at 0 for the next.
        // The call is also made when nothing was refreshing, where it has to leave the header
        // idle.
        header_->endRefreshing();
        app_.advance(1);
        EXPECT_EQ(header_->state(), State::Idle);
        EXPECT_DOUBLE_EQ(scroll_->contentInset().top, 0);
        EXPECT_DOUBLE_EQ(scroll_->contentOffset().y, 0);
    }
}

TEST_F(RefreshViewTest, HeaderRefreshesOnceUntilEndedAndKeepsTheScreensOwnInset) {
    // The screen's own inset of 10 moves the rest position to -10. The header has to add its 54 to
    // that and later take away just its own share, so the inset goes 10, 64, 10.
    scroll_->setContentInset({10, 0, 0, 0});
    scroll_->setContentOffset({0, -10});
    app_.settle();
    pull(true, 80);
    EXPECT_EQ(headerActions_, 1);
    EXPECT_DOUBLE_EQ(scroll_->contentInset().top, 10 + 54);
    // The list now rests at a pull of 54 because the header is open, so this drag covers only the
    // remaining way to 80.
    pull(true, 80);
    EXPECT_EQ(headerActions_, 1) << "a pull while refreshing starts nothing";
    header_->endRefreshing();
    app_.advance(1);
    EXPECT_DOUBLE_EQ(scroll_->contentInset().top, 10);
    EXPECT_DOUBLE_EQ(scroll_->contentOffset().y, -10);
    pull(true, 80);
    EXPECT_EQ(headerActions_, 2);
}

TEST_F(RefreshViewTest, FooterPulls) {
    struct Case {
        const char* name;
        bool noMoreData;
        double distance;
        State state;
        int actions;
        const char* text;
    };
    const Case cases[] = {
        {"a short pull up", false, 30, State::Idle, 0, "上拉加载更多"},
        {"a long pull up", false, 80, State::Refreshing, 1, "加载中..."},
        {"no more data: a long pull up does nothing", true, 80, State::NoMoreData, 0, "已无更多数据"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        footerActions_ = 0;
        // Puts the footer into its final state without a refresh before it, which the footer has
        // to accept from Idle.
        if (c.noMoreData) footer_->endRefreshingWithNoMoreData();
        // Goes to the end of the list first, since a drag from further up would scroll rows before
        // it pulled the footer.
        scroll_->setContentOffset({0, scroll_->maxContentOffset().y});
        app_.settle();
        pull(false, c.distance);
        EXPECT_EQ(footer_->state(), c.state);
        EXPECT_EQ(footer_->text(), c.text);
        EXPECT_EQ(footerActions_, c.actions);
        // NoMoreData keeps the footer's room open just as a refresh does, so that its text stays
        // readable at the end of the list.
        const bool open = c.state == State::Refreshing || c.state == State::NoMoreData;
        EXPECT_DOUBLE_EQ(scroll_->contentInset().bottom, open ? 54 : 0);
        if (open) {
            EXPECT_DOUBLE_EQ(scroll_->contentOffset().y, 1000 + 54 - 400)
                << "the list rests with the footer in view";
        }
        // The two calls cover the two ways a case can end: the first leaves Refreshing, the second
        // leaves NoMoreData. Together they bring the footer back to Idle whichever case has run.
        footer_->endRefreshing();
        footer_->resetNoMoreData();
        app_.advance(1);
        EXPECT_EQ(footer_->state(), State::Idle);
        EXPECT_DOUBLE_EQ(scroll_->contentInset().bottom, 0);
    }
}

TEST_F(RefreshViewTest, FooterNoMoreDataAndItsReset) {
    scroll_->setContentOffset({0, scroll_->maxContentOffset().y});
    app_.settle();
    pull(false, 80);
    ASSERT_EQ(footerActions_, 1);
    // The page that came was the last one: more rows, and no more pulls.
    scroll_->setContentSize({320, 1200});
    // The content grew before the refresh ended, so the footer must have moved from 1000 to 1200
    // by the check below.
    footer_->endRefreshingWithNoMoreData();
    app_.advance(1);
    EXPECT_EQ(footer_->frame().y(), 1200) << "the footer follows the last row";
    EXPECT_EQ(footer_->text(), "已无更多数据");
    EXPECT_FALSE(footer_->spinner().isAnimating());
    EXPECT_TRUE(footer_->arrow().isHidden());
    scroll_->setContentOffset({0, scroll_->maxContentOffset().y});
    app_.settle();
    pull(false, 80);
    EXPECT_EQ(footerActions_, 1);
    EXPECT_TRUE(footer_->hasNoMoreData());

    footer_->resetNoMoreData();
    app_.advance(1);
    EXPECT_EQ(footer_->text(), "上拉加载更多");
    scroll_->setContentOffset({0, scroll_->maxContentOffset().y});
    app_.settle();
    pull(false, 80);
    EXPECT_EQ(footerActions_, 2);
}

TEST_F(RefreshViewTest, FooterOfAnEmptyListIsHiddenAndOfAShortListSitsAtTheBottom) {
    // Lets a list that is shorter than its view be pulled at all, which both halves of this test
    // depend on.
    scroll_->setAlwaysBounceVertical(true);
    scroll_->setContentSize({320, 0});
    app_.settle();
    EXPECT_TRUE(footer_->isHidden());
    pull(false, 80);
    // A hidden footer must also ignore pulls, or an empty list would load a next page.
    EXPECT_EQ(footerActions_, 0);

    scroll_->setContentSize({320, 150});
    app_.settle();
    EXPECT_FALSE(footer_->isHidden());
    EXPECT_EQ(footer_->frame().y(), 400) << "at the bottom of the visible area";
    pull(false, 80);
    EXPECT_EQ(footerActions_, 1);
    // The content and a plain inset of 54 make 204, which does not even fill the 400 of the view.
    // To scroll by 54, the footer must also fill the gap of 250 below the rows, and give all of it
    // back when the refresh ends.
    EXPECT_DOUBLE_EQ(scroll_->maxContentOffset().y, 54) << "the footer shows while loading";
    footer_->endRefreshing();
    app_.advance(1);
    EXPECT_DOUBLE_EQ(scroll_->contentInset().bottom, 0);
    EXPECT_DOUBLE_EQ(scroll_->contentOffset().y, 0);
}

TEST_F(RefreshViewTest, ARefreshingViewTakenOffGivesItsInsetBack) {
    pull(true, 80);
    ASSERT_TRUE(header_->isRefreshing());
    // The refresh is never ended here, so taking the header off has to remove the inset by itself.
    scroll_->setHeader(nullptr);
    app_.advance(1);
    EXPECT_DOUBLE_EQ(scroll_->contentInset().top, 0);
    pull(true, 80);
    EXPECT_EQ(headerActions_, 1) << "a detached header hears no more pulls";
}

// A list screen's paging: the footer's action loads a page later, appends its rows, reloads and
// ends the refresh; a short page ends the paging; the header's reload starts over and resets it.
struct Rows : ui::TableViewDataSource {
    int count = 10;
    int numberOfRows(ui::TableView&, int) override { return count; }
    // Reuses a cell when the table has a spare one and makes a new one otherwise. The cells stay
    // blank, because the test looks at the number of rows and not at their content.
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath&) override {
        if (auto cell = table.dequeueReusableCell("row")) return cell;
        return ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
    }
};

TEST(RefreshOnATable, PagesUntilAShortPageAndStartsOverOnAReload) {
    testsupport::AppHarness app;
    auto table = ui::make<ui::TableView>(ui::Rect(0, 0, 320, 400));
    auto rows = std::make_shared<Rows>();
    table->setRowHeight(80);
    table->setDataSource(rows);
    app.window()->addSubview(table);
    // Declared before the actions are made, because the footer and the header are captured by
    // reference and each action calls the view it belongs to.
    std::shared_ptr<kits::RefreshFooter> footer;
    std::shared_ptr<kits::RefreshHeader> header;
    const int pages[] = {10, 4};  // the second page is short: the last one
    int loaded = 0;
    footer = kits::RefreshFooter::make([&] {
        // The answer comes two seconds later, like a reply from a server, so the footer stays in
        // Refreshing until then.
        base::mainQueue().after(2, [&] {
            // With loaded at 0 this adds 10 rows, and at 1 it adds 4. The remainder keeps the
            // index inside the two pages.
            rows->count += pages[loaded % 2];
            table->reloadData();
            // Reads the size of the page just added and then moves on to the next. A page of 10
            // ends the refresh normally, while the page of 4 ends the paging.
            if (pages[loaded++ % 2] < 10) {
                footer->endRefreshingWithNoMoreData();
            } else {
                footer->endRefreshing();
            }
        });
    });
    header = kits::RefreshHeader::make([&] {
        rows->count = 10;
        loaded = 0;
        table->reloadData();
        // Ends the refresh from inside the header's own action, so the header must allow an end
        // before that action has returned.
        header->endRefreshing();
        footer->resetNoMoreData();
    });
    table->setHeader(header);
    table->setFooter(footer);
    app.settle();
    // Ten rows of 80 make 800, and the footer starts right below them.
    EXPECT_EQ(footer->frame().y(), 800);

    const auto pullUp = [&] {
        table->setContentOffset({0, table->maxContentOffset().y});
        app.settle();
        app.drag({160, 380}, {160, 100});
        // Longer than the two seconds the page takes, so the rows have arrived when the pull
        // returns.
        app.advance(3);
    };
    pullUp();
    EXPECT_EQ(rows->count, 20);
    EXPECT_EQ(footer->state(), State::Idle);
    EXPECT_EQ(footer->frame().y(), 1600) << "the footer moved below the new last row";
    pullUp();
    EXPECT_EQ(rows->count, 24);
    EXPECT_TRUE(footer->hasNoMoreData());
    pullUp();
    EXPECT_EQ(rows->count, 24) << "no more pages after the last one";

    // Back to the top, so that the downward drag pulls the header instead of scrolling the rows.
    table->setContentOffset({0, 0});
    app.settle();
    app.drag({160, 60}, {160, 340});
    app.advance(2);
    EXPECT_EQ(rows->count, 10);
    EXPECT_EQ(footer->state(), State::Idle);
    EXPECT_DOUBLE_EQ(table->contentInset().top, 0);
    EXPECT_DOUBLE_EQ(table->contentInset().bottom, 0);
    // The reload set loaded back to 0, so this pull gets the page of 10 again and ends at 20 rows.
    pullUp();
    EXPECT_EQ(rows->count, 20);
    app.settle();
}

}  // namespace
