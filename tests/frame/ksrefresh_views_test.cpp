/*
 * Drives the pull-down and pull-up refresh views of a scroll view through their states and checks
 * what the user sees and what the delegate hears. State 1 is idle, 2 pulled, 3 armed and 4
 * loading; a pull-up view starts at 0. Offsets reach a view either from a simulated drag or
 * through direct calls to scrolled(), which give the offset and whether a finger is down. A state
 * change goes to the delegate, and loading lasts until the screen sets the view back to 1. The
 * fixture supplies a list 500 high with 800 of content, so 300 is the furthest offset without a
 * pull.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/InitData.h"
#include "frame/KSRefreshView.h"
#include "support/AppHarness.h"
#include "support/ScrollHarness.h"
#include "ui/ActivityIndicator.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using testsupport::AppHarness;
using testsupport::ScrollDrag;
using ui::EdgeInsets;
using ui::Point;
using ui::Rect;

// Records state changes and load requests in separate lists, each with the view that sent them.
// The views are bare pointers that serve for comparing identity; they don't keep a view alive.
struct Listener : KSRefreshViewDelegate {
    std::vector<std::pair<KSRefreshView*, int>> changes;
    std::vector<KSRefreshView*> loads;
    void refreshViewDidChangeState(KSRefreshView& view, int state) override {
        changes.emplace_back(&view, state);
    }
    void refreshViewDidLoading(KSRefreshView& view) override { loads.push_back(&view); }
};

class KSRefreshTest : public ::testing::Test {
  protected:
    // The shared data is set up before the views are made, and settling puts the list in its
    // window before a test attaches anything to it.
    KSRefreshTest() {
        InitData::initData();
        scroll = ui::make<ui::ScrollView>(Rect(0, 0, 320, 500));
        scroll->setContentSize({320, 800});
        app.window()->addSubview(scroll);
        app.settle();
    }
    // Uses the scroll view without a null check, so a test that gives it up has to put another in
    // its place. The shared state is reset last, after the views have left the window.
    ~KSRefreshTest() override {
        scroll->removeFromSuperview();
        app.settle();
        InitData::resetProcessState();
    }
    // Long enough for the inset, offset and arrow animations to finish, so their end values can be
    // compared exactly.
    void land() { app.advance(1); }
    // Attaches a pull-up view the way a list does: before its rows arrive.
    void attachFoot(const std::shared_ptr<KSFootRefreshView>& foot, double contentHeight = 800) {
        // The foot takes its place when the content size changes, not when it is attached. Going
        // to 0 first makes the last call a real change even if the height was the same before.
        scroll->setContentSize({320, 0});
        scroll->setFooter(foot);
        scroll->setContentSize({320, contentHeight});
    }

    AppHarness app;
    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

// ---- pull-down

TEST_F(KSRefreshTest, PullDownOffsetSequencesGiveTheirStates) {
    // (offset, finger on the list) in order, and the state after each.
    struct Case {
        const char* name;
        std::vector<std::pair<double, bool>> offsets;
        std::vector<int> states;
    };
    // A pull has to be seen on its way: -30 gives 2, -61 is past 60 and gives 3, and lifting the
    // finger there gives 4. Jumping from 0 straight to -61 stays at 1, because arming is only
    // reached from 2. Going back to -40 disarms to 2, so the lift loads nothing. Once in 4, no
    // offset changes the state.
    const Case cases[] = {
        {"rest gives idle", {{0, false}}, {1}},
        {"pulled, armed, released loads", {{0, false}, {-30, true}, {-61, true}, {-61, false}}, {1, 2, 3, 4}},
        {"a pull never seen short of 60 does not arm",
         {{0, false}, {-61, true}, {-61, false}, {0, false}},
         {1, 1, 1, 1}},
        {"pulled back before the lift loads nothing",
         {{0, false}, {-20, true}, {-70, true}, {-40, true}, {-40, false}, {0, false}},
         {1, 2, 3, 2, 2, 1}},
        {"loading ignores further pulls",
         {{-30, true}, {-70, true}, {-70, false}, {-10, true}, {0, false}},
         {2, 3, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bare view: no look, so nothing else moves the list while the offsets are fed in.
        auto head = ui::make<KSHeadRefreshView>();
        head->setDelegate(listener);
        scroll->setHeader(head);
        // Cleared after the attachment, so that only changes caused by the offsets below are
        // counted.
        listener->changes.clear();
        std::vector<int> told;
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            head->scrolled(c.offsets[i].first, c.offsets[i].second);
            EXPECT_EQ(head->state(), c.states[i]) << "after step " << i;
            // Folds repeated states into one, which gives the list of changes the delegate should
            // hear: 1, 2, 3, 2, 2, 1 becomes 1, 2, 3, 2, 1.
            if (told.empty() || told.back() != c.states[i]) told.push_back(c.states[i]);
        }
        // Every change, and only a change, reaches the delegate.
        std::vector<int> heard;
        for (const auto& [view, state] : listener->changes) {
            EXPECT_EQ(view, head.get());
            heard.push_back(state);
        }
        EXPECT_EQ(heard, told);
        // Takes the head off so that each sequence starts on a fresh view with the slot empty.
        scroll->setHeader(nullptr);
    }
}

TEST_F(KSRefreshTest, AFingerPullArmsLoadsAndTheScreenSetsItBack) {
    auto head = KSDefaultHeadRefreshView::make(listener);
    scroll->setHeader(head);
    // 60 high and placed at -60, it lies just above the content and comes into sight only when the
    // list is pulled down.
    EXPECT_EQ(head->frame(), Rect(0, -60, 320, 60));
    EXPECT_EQ(head->targetView(), scroll);
    {
        ScrollDrag drag(app, *scroll, Point(0, 1));
        drag.moveTo(Point(0, -30));
        EXPECT_EQ(head->state(), 2);
        EXPECT_EQ(head->titleLabel().text(), "下拉刷新");
        drag.moveTo(Point(0, -61));
        EXPECT_EQ(head->state(), 3);
        EXPECT_EQ(head->titleLabel().text(), "松开刷新");
        // The finger is still down while the arrow turns. Time passing in the armed state must not
        // start a load; only the lift does.
        land();
        EXPECT_NEAR(head->arrowImageView().transform().a, -1, 1e-6);  // turned by half a turn
        EXPECT_TRUE(listener->loads.empty());
        drag.release();
    }
    land();
    EXPECT_EQ(head->state(), 4);
    EXPECT_EQ(head->titleLabel().text(), "加载中...");
    EXPECT_TRUE(head->indicatorView().isAnimating());
    // The top inset grows by the head's height and the list rests at -60, so the head stays in
    // sight while loading.
    EXPECT_EQ(scroll->contentInset().top, 60);
    EXPECT_EQ(scroll->contentOffset().y, -60);
    ASSERT_EQ(listener->loads.size(), 1u);
    EXPECT_EQ(listener->loads[0], head.get());

    // The screen's part of the deal: it ends the load by going back to idle. That takes the inset
    // away again and starts no second load.
    head->setState(1);
    land();
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(head->arrowImageView().alpha(), 0);
    EXPECT_EQ(head->titleLabel().text(), "下拉刷新");
    EXPECT_FALSE(head->indicatorView().isAnimating());
    EXPECT_EQ(listener->loads.size(), 1u);
}

TEST_F(KSRefreshTest, InsetsAreThoseAtAttachmentAndLoadingAtOnceCallsTheDelegate) {
    scroll->setContentInset(EdgeInsets(20, 0, 10, 0));
    auto head = KSDefaultHeadRefreshView::make(listener);
    scroll->setHeader(head);
    scroll->setContentInset(EdgeInsets(0, 0, 0, 0));  // a later change is not recorded
    EXPECT_EQ(head->targetViewOriginalEdgeInsets(), EdgeInsets(20, 0, 10, 0));
    // Loading can be started without a pull. The delegate is told within the call, so the check
    // comes before any time passes.
    head->setState(4);
    ASSERT_EQ(listener->loads.size(), 1u);
    land();
    // The recorded top of 20 plus the head's 60 gives 80, although the list's own inset was set to
    // 0 in the meantime. Going idle restores 20, not 0.
    EXPECT_EQ(scroll->contentInset().top, 80);
    // The recorded top: pulled 60 past -20 arms.
    head->setState(1);
    land();
    EXPECT_EQ(scroll->contentInset().top, 20);
    // Pulls are measured from the recorded top: -50 is 30 past -20 and only pulls, -81 is 61 past
    // it and arms.
    head->scrolled(-50, true);
    EXPECT_EQ(head->state(), 2);
    head->scrolled(-81, true);
    EXPECT_EQ(head->state(), 3);
}

TEST_F(KSRefreshTest, HeaderSlotReplacesAndRemovesAndEndsTheWatch) {
    auto first = KSDefaultHeadRefreshView::make(listener);
    auto second = KSDefaultHeadRefreshView::make(listener);
    scroll->setHeader(first);
    scroll->setHeader(second);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->superview(), scroll.get());
    EXPECT_EQ(scroll->header(), second);
    scroll->setContentOffset(Point(0, 0));
    // The first view may have seen offsets while it was attached, so its state is compared with
    // this one and not with a fixed number.
    const auto before = first->state();
    // A real change of offset, which only the view now in the slot may follow.
    scroll->setContentOffset(Point(0, 10));
    EXPECT_EQ(first->state(), before);  // no longer watching
    EXPECT_EQ(second->state(), 1);
    scroll->setHeader(nullptr);
    EXPECT_EQ(scroll->header(), nullptr);
    EXPECT_EQ(second->superview(), nullptr);
}

TEST_F(KSRefreshTest, ViewsHoldTheirScrollViewAndDelegateWeakly) {
    auto head = KSDefaultHeadRefreshView::make(listener);
    std::weak_ptr<ui::ScrollView> weakScroll = scroll;
    scroll->setHeader(head);
    std::weak_ptr<Listener> weakListener = listener;
    // Drops the last strong reference the test has. If the view held its delegate strongly, the
    // weak pointer would not expire.
    listener.reset();
    EXPECT_TRUE(weakListener.expired());
    head->setState(4);  // no delegate: nothing to tell, the view stays loading
    EXPECT_EQ(head->state(), 4);
    scroll->removeFromSuperview();
    // The window gave up its reference in the call before and this is the fixture's. The scroll
    // view holds the head, so a strong pointer back from the head would keep both alive for ever.
    scroll.reset();
    EXPECT_TRUE(weakScroll.expired());
    scroll = ui::make<ui::ScrollView>(Rect(0, 0, 320, 500));  // for the fixture's tear-down
}

// ---- pull-up

TEST_F(KSRefreshTest, PullUpPlacementFollowsTheContentSize) {
    auto foot = KSDefaultFootRefreshView::make(listener);
    EXPECT_TRUE(foot->isHidden());
    scroll->setContentInset(EdgeInsets(0, 0, 7, 0));
    scroll->setFooter(foot);
    EXPECT_EQ(foot->frame(), Rect(0, 0, 320, 60));  // as made until the content size changes
    struct Case {
        double height;
        bool hidden;
        double y;
    };
    // The y is the content height, but at least 60, plus the bottom inset of 7: 400 gives 407,
    // while 30 gives 60 + 7 = 67. The foot shows only if the content is higher than the list, so a
    // height of exactly 500 still hides it.
    for (const Case& c :
         {Case{400, true, 407}, Case{500, true, 507}, Case{800, false, 807}, Case{30, true, 67}}) {
        scroll->setContentSize({320, c.height});
        EXPECT_EQ(foot->isHidden(), c.hidden) << c.height;
        EXPECT_EQ(foot->frame().y(), c.y) << c.height;
    }
}

TEST_F(KSRefreshTest, PullUpOffsetSequencesGiveTheirStatesAndOneLoadPerPull) {
    // A list 500 high with 800 of content: the view sits at 800, so offsets 300 to 360 pull it in.
    // (offset, finger on the list) in order, the state after each, and the loads the delegate hears
    // from the default look and from the auto-loading one.
    struct Case {
        const char* name;
        std::vector<std::pair<double, bool>> offsets;
        std::vector<int> states;
        size_t defaultLoads;
        size_t autoLoads;
    };
    // With 300 as the furthest resting offset, 301 is 1 past and pulls, and 360 is 60 past and
    // arms. The two looks differ in when they load: the default one on reaching 4, the auto one on
    // reaching 2. A pull taken back before the lift therefore loads 0 times in one and once in the
    // other, even though the auto one passes through 2 twice.
    const Case cases[] = {
        {"rest gives idle", {{0, false}}, {1}, 0, 0},
        {"pulled, armed, released loads",
         {{0, false}, {301, true}, {360, true}, {360, false}},
         {1, 2, 3, 4},
         1,
         1},
        {"a pull never seen short of 60 does not arm",
         {{0, false}, {370, true}, {370, false}, {0, false}},
         {1, 1, 1, 1},
         0,
         0},
        {"pulled back before the lift loads nothing here",
         {{0, false}, {310, true}, {370, true}, {330, true}, {330, false}, {0, false}},
         {1, 2, 3, 2, 2, 1},
         0,
         1},
        {"loading ignores further pulls",
         {{310, true}, {370, true}, {370, false}, {310, true}, {0, false}},
         {2, 3, 4, 4, 4},
         1,
         1},
    };
    for (const Case& c : cases) {
        for (bool autoLoading : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (autoLoading ? " (auto)" : " (default)"));
            // A foot changes the bottom inset, so each round starts again from none, whatever the
            // one before left behind.
            scroll->setContentInset(EdgeInsets());
            listener->changes.clear();
            listener->loads.clear();
            std::shared_ptr<KSFootRefreshView> foot;
            if (autoLoading)
                foot = KSAutoFootRefreshView::make(listener);
            else
                foot = KSDefaultFootRefreshView::make(listener);
            attachFoot(foot);
            std::vector<int> told;
            for (size_t i = 0; i < c.offsets.size(); ++i) {
                foot->scrolled(c.offsets[i].first, c.offsets[i].second);
                EXPECT_EQ(foot->state(), c.states[i]) << "after step " << i;
                // A foot starts in state 0, so a first step that left it there would not be a
                // change and must not be expected.
                if (told.empty() ? c.states[i] != 0 : told.back() != c.states[i]) told.push_back(c.states[i]);
            }
            // Every change, and only a change, reaches the delegate, with this view.
            ASSERT_EQ(listener->changes.size(), told.size());
            for (size_t i = 0; i < told.size(); ++i) {
                EXPECT_EQ(listener->changes[i].first, foot.get());
                EXPECT_EQ(listener->changes[i].second, told[i]);
            }
            EXPECT_EQ(listener->loads.size(), autoLoading ? c.autoLoads : c.defaultLoads);
            for (KSRefreshView* loaded : listener->loads) EXPECT_EQ(loaded, foot.get());
            scroll->setFooter(nullptr);
            // Lets animations from the removed foot run out before the next round sets up the same
            // list.
            land();
        }
    }
}

// 400 of content in a list 500 high hides the foot. It then ignores pulls altogether and stays in
// 0, without even going to idle.
TEST_F(KSRefreshTest, AShortListNeverChangesThePullUpState) {
    auto foot = KSDefaultFootRefreshView::make(listener);
    attachFoot(foot, 400);
    for (double y : {0.0, 50.0, 120.0}) foot->scrolled(y, true);
    foot->scrolled(120, false);
    EXPECT_EQ(foot->state(), 0);
    EXPECT_TRUE(listener->changes.empty());
}

// The same path as the offset tables, but through a real drag, so the list itself passes the
// offsets and the lift on to the foot.
TEST_F(KSRefreshTest, AFingerPullUpLoadsTheNextPage) {
    auto foot = KSDefaultFootRefreshView::make(listener);
    attachFoot(foot);
    EXPECT_EQ(foot->frame().y(), 800);
    {
        ScrollDrag drag(app, *scroll, Point(0, -1));
        drag.moveTo(Point(0, 301));
        EXPECT_EQ(foot->state(), 2);
        EXPECT_EQ(foot->titleLabel().text(), "加载更多数据");
        drag.moveTo(Point(0, 360));
        EXPECT_EQ(foot->state(), 3);
        EXPECT_EQ(foot->titleLabel().text(), "松开刷新");
        drag.release();
    }
    land();
    EXPECT_EQ(foot->state(), 4);
    EXPECT_EQ(foot->titleLabel().text(), "");
    EXPECT_TRUE(foot->indicatorView().isAnimating());
    // 55 is the inset at idle, as the last check shows, and loading adds the foot's height of 60,
    // which makes 115.
    EXPECT_EQ(scroll->contentInset().bottom, 115);
    ASSERT_EQ(listener->loads.size(), 1u);
    EXPECT_EQ(listener->loads[0], foot.get());
    // As with the head, the screen ends the load; the title returns and the bottom inset drops
    // back to 55.
    foot->setState(1);
    land();
    EXPECT_EQ(foot->titleLabel().text(), "加载更多数据");
    EXPECT_EQ(scroll->contentInset().bottom, 55);
}

TEST_F(KSRefreshTest, TheLastPageFreezesThePullUpView) {
    auto foot = KSDefaultFootRefreshView::make(listener);
    attachFoot(foot);
    scroll->setContentOffset(Point(0, 301));
    foot->scrolled(301, true);
    ASSERT_EQ(foot->state(), 2);
    // From here on the list must stay empty, which also covers the step back from 2 to 1 below:
    // the last page resets the state without telling the delegate.
    listener->changes.clear();
    foot->setIsLastPage(true);
    EXPECT_EQ(foot->state(), 1);
    EXPECT_EQ(foot->titleLabel().text(), "已无更新的数据");
    EXPECT_EQ(scroll->contentInset().bottom, 60);  // at once, no animation
    for (double y : {301.0, 360.0, 400.0}) foot->scrolled(y, true);
    foot->scrolled(400, false);
    // Even setting the state directly is refused while the last page is marked, so neither a pull
    // nor a call can start a load.
    foot->setState(4);
    EXPECT_EQ(foot->state(), 1);
    EXPECT_TRUE(listener->changes.empty());
    EXPECT_TRUE(listener->loads.empty());

    // Clearing the mark brings back the title at once but leaves state and inset alone. The inset
    // goes from 60 to 55 only when the next pull changes the state.
    foot->setIsLastPage(false);
    EXPECT_EQ(foot->titleLabel().text(), "加载更多数据");
    EXPECT_EQ(foot->state(), 1);
    EXPECT_EQ(scroll->contentInset().bottom, 60);  // until the next state change
    foot->scrolled(301, true);
    EXPECT_EQ(foot->state(), 2);
    land();
    EXPECT_EQ(scroll->contentInset().bottom, 55);
}

TEST_F(KSRefreshTest, AsAPagedListsRefreshViewsTheyFollowTheLoads) {
    auto head = KSDefaultHeadRefreshView::make(listener);
    auto foot = KSDefaultFootRefreshView::make(listener);
    scroll->setHeader(head);
    attachFoot(foot);
    // Used through the interface a paged list knows, to show how its calls map to the states:
    // begin gives 4, end gives 1, and "no more data" is the last page mark.
    frame::ListRefreshView& h = *head;
    frame::ListRefreshView& f = *foot;
    h.beginRefreshing();
    EXPECT_EQ(head->state(), 4);
    h.endRefreshing();
    EXPECT_EQ(head->state(), 1);
    f.endRefreshingWithNoMoreData();
    EXPECT_TRUE(foot->isLastPage());
    EXPECT_EQ(foot->titleLabel().text(), "已无更新的数据");
    // Has to come before the next beginRefreshing, as a foot marked as the last page refuses to go
    // to 4.
    f.resetNoMoreData();
    EXPECT_FALSE(foot->isLastPage());
    f.beginRefreshing();
    EXPECT_EQ(foot->state(), 4);
    f.endRefreshing();
    EXPECT_EQ(foot->state(), 1);
}

TEST_F(KSRefreshTest, TheAutoPullUpViewLoadsAsSoonAsItIsPulled) {
    auto foot = KSAutoFootRefreshView::make(listener);
    attachFoot(foot);
    foot->scrolled(0, false);
    EXPECT_EQ(foot->state(), 1);
    scroll->setContentOffset(Point(0, 310));
    foot->scrolled(310, true);
    // For this look state 2 already means loading: the title is empty, the indicator runs and the
    // delegate has been called with the finger still down.
    EXPECT_EQ(foot->state(), 2);
    EXPECT_EQ(foot->titleLabel().text(), "");
    EXPECT_TRUE(foot->indicatorView().isAnimating());
    ASSERT_EQ(listener->loads.size(), 1u);
    land();
    // 60 here, where the default look has 115 while it loads.
    EXPECT_EQ(scroll->contentInset().bottom, 60);
    foot->setState(1);
    EXPECT_EQ(foot->titleLabel().text(), "加载更多数据");
    EXPECT_FALSE(foot->indicatorView().isAnimating());
    foot->setIsLastPage(true);
    // The same pull that loaded before now does nothing, so the count stays at the one earlier
    // load.
    foot->scrolled(310, true);
    EXPECT_EQ(listener->loads.size(), 1u);
}

}  // namespace
