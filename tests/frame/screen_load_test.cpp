// Requests bound to their screen: the result is applied on the main queue while the screen lives,
// and dropped with no trace when the screen went during the request.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "base/Queue.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/Form.h"
#include "net/PostController.h"
#include "net/Reply.h"
#include "net/Request.h"
#include "support/ScreenFixture.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

using Service = testsupport::Reply;
using testsupport::ScreenFixture;

namespace {

// Posts a form under the given name and turns the reply into a title, or into nothing when the
// reply fails its test.
class TitleRequest : public Request {
  public:
    explicit TitleRequest(const char* mact = "sample_title") : mact_(mact) {}
    // An empty optional means the reply failed its test, which also asks for an alert. A reply
    // that passes but carries no title gives an empty string instead, so callers can tell the two
    // apart.
    std::optional<std::string> title() const {
        const Reply reply = post(Form(mact_));
        if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
        return reply.data().value("title", std::string());
    }

  private:
    // Only the pointer is kept, so the text must outlive the request; a string literal does.
    const char* mact_;
};

// Loads its title when made; counts the results it applied.
class TitleScreen : public ui::ViewController {
  public:
    // The counter belongs to the test and must outlive the screen: the test reads it after the
    // screen is gone.
    TitleScreen(frame::Overlay overlay, int* applied) : overlay_(overlay), applied_(applied) {}
    void viewDidLoad() override {
        // The request captures nothing, so it cannot hold the screen. The screen reaches the
        // second function as a reference, and only when there is a result to apply.
        frame::load(
            this, overlay_, [] { return TitleRequest().title(); },
            [](TitleScreen& s, const std::optional<std::string>& title) {
                EXPECT_TRUE(base::isMainThread());
                s.shown = title.value_or("");
                ++*s.applied_;
            });
    }
    std::string shown;

  private:
    frame::Overlay overlay_;
    int* applied_;
};

// The screen under the loading one.
class RootScreen : public ui::ViewController {
  public:
    void viewDidLoad() override {
        auto button =
            ui::makeButton(ui::Rect(20, 400, 280, 40), "返回首页", {}, {.background = ui::Color::gray(0.5)});
        button->addTarget(ui::ControlEvent::TouchUpInside, [this] { ++taps; });
        view()->addSubview(button);
    }
    int taps = 0;
};

// Shows in a label the title of its latest load; its loads can be cancelled while it lives.
class LatestTitleScreen : public ui::ViewController {
  public:
    void viewDidLoad() override {
        title_ = ui::makeLabel(ui::Rect(20, 100, 280, 30), "", {});
        view()->addSubview(title_);
    }
    // Goes through restart, so a new load takes the place of the one before it: the older title is
    // never shown, even if its reply is already waiting.
    void ask(frame::Overlay overlay, std::function<std::string()> request) {
        loads_.restart(this, overlay, std::move(request),
                       [](LatestTitleScreen& s, std::string title) { s.title_->setText(std::move(title)); });
    }
    // Goes through start, so the load runs next to those already under way instead of replacing
    // them.
    void askBeside(frame::Overlay overlay, std::function<std::string()> request) {
        loads_.start(this, overlay, std::move(request),
                     [](LatestTitleScreen& s, std::string title) { s.title_->setText(std::move(title)); });
    }
    void cancel() { loads_.cancelAll(); }

  private:
    std::shared_ptr<ui::Label> title_;
    frame::Loads loads_;
};

// A request that answers `title` once let go.
struct HeldRequest {
    // Shared rather than plain, because a std::function needs a callable it can copy, and two
    // requests may wait on one gate.
    std::shared_future<void> gate;
    std::string title;
    // Blocks the thread that runs it until the promise is set. A promise destroyed unset also ends
    // the wait, so a test that stops early does not leave the request blocked.
    std::string operator()() const {
        gate.wait();
        return title;
    }
};

// Counts what happens on other threads (a request reaching the service, a request returning); the
// test awaits a count, up to a deadline it sets far beyond what the awaited events take.
class Arrivals {
  public:
    // The count changes under the lock, so a waiter cannot check the old count and then miss the
    // notification.
    void arrive() {
        std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    // True once the count is reached, at once if it already was; false when the deadline passes
    // first. Comparing with >= lets extra arrivals count too, and the condition guards against
    // spurious wake-ups.
    bool awaitCount(size_t count, std::chrono::seconds deadline) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, deadline, [&] { return count_ >= count; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t count_ = 0;
};
// A ceiling, not a delay: the wait ends as soon as the count is reached.
constexpr std::chrono::seconds kEventDeadline{60};
// Half the transport's timeout: an exchange that was not cut ends only at the timeout.
constexpr std::chrono::seconds kCutDeadline{int(PostController::kPostTimeoutSeconds / 2)};

class ScreenLoadTest : public ScreenFixture {};

TEST_F(ScreenLoadTest, ResultIsAppliedOnTheMainQueueAndTheOverlayComesDown) {
    service.on("sample_title", Service::status(1, {{"title", "招聘会"}}));
    for (const auto overlay : {frame::Overlay::Shown, frame::Overlay::None}) {
        int applied = 0;
        auto screen = show(ui::make<TitleScreen>(overlay, &applied));
        EXPECT_EQ(applied, 1);
        EXPECT_EQ(screen->shown, "招聘会");
        EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
        EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
    }
}

TEST_F(ScreenLoadTest, OverlayCoversTheScreenWhileTheRequestRuns) {
    // The delay of 0.3 leaves the request still running when runUntilIdle returns, so the covered
    // state can be seen.
    service.on("sample_title", Service::slow(0.3, Service::status(1, {{"title", "招聘会"}})));
    show(ui::make<RootScreen>());
    int applied = 0;
    auto screen = ui::make<TitleScreen>(frame::Overlay::Shown, &applied);
    stack()->pushViewController(screen, false);
    // Runs the main loop without waiting for the request; settle() below is what waits for the
    // result.
    loop.runUntilIdle();
    EXPECT_EQ(InitData::loadingView()->superview(), screen->view().get());
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
    settle();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
}

TEST_F(ScreenLoadTest, ScreenPoppedDuringItsRequestIsReleasedAndItsResultDropped) {
    service.on("sample_title", Service::slow(0.3, Service::status(1, {{"title", "招聘会"}})));
    auto root = show(ui::make<RootScreen>());
    int applied = 0;
    auto screen = ui::make<TitleScreen>(frame::Overlay::Shown, &applied);
    std::weak_ptr<TitleScreen> weak = screen;
    stack()->pushViewController(screen, false);
    loop.runUntilIdle();
    // The test gives up its own reference before the pop takes away the stack's. If the weak
    // pointer has not expired after that, something else, such as the request, still holds the
    // screen.
    screen.reset();
    stack()->popViewController(false);
    loop.runUntilIdle();
    EXPECT_TRUE(weak.expired()) << "the request must not keep its screen";

    settle();  // the reply arrives for a screen that is gone
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
    EXPECT_TRUE(tap("返回首页"));  // nothing left covering the screen below
    EXPECT_EQ(root->taps, 1);
}

TEST_F(ScreenLoadTest, OnlyTheLatestLoadIsAppliedAndItsOverlayStaysUpUntilItEnds) {
    auto screen = show(ui::make<LatestTitleScreen>());
    screen->ask(frame::Overlay::Shown, [] { return std::string("旧的标题"); });
    // Lets the first request finish without running the main loop, so the second load starts while
    // the first reply is queued but not yet applied.
    ASSERT_TRUE(base::waitForGlobalQueue(10));  // its reply waits on the main queue
    std::promise<void> release;
    screen->ask(frame::Overlay::Shown, HeldRequest{release.get_future().share(), "新的标题"});
    loop.runUntilIdle();  // the first reply comes while the second load still runs

    EXPECT_FALSE(shows("旧的标题"));
    // The dropped first reply must not take down the overlay, which now belongs to the second
    // load.
    EXPECT_EQ(InitData::loadingView()->superview(), screen->view().get());
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());

    release.set_value();
    settle();
    EXPECT_TRUE(shows("新的标题"));
    EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
}

TEST_F(ScreenLoadTest, CancelledLoadsApplyNothingAndTakeTheOverlayOffTheirScreenOnly) {
    // In the first round the overlay is on the screen, so cancelling leaves it with no superview.
    // In the second it has moved to another view and must stay there.
    for (const bool otherTookTheOverlay : {false, true}) {
        SCOPED_TRACE(otherTookTheOverlay ? "another view took the overlay" : "the overlay is the screen's");
        auto screen = show(ui::make<LatestTitleScreen>());
        std::promise<void> release;
        const std::shared_future<void> gate = release.get_future().share();
        // Both loads wait on one gate, so both are unfinished when cancel() runs. Only the first
        // asks for the overlay.
        screen->askBeside(frame::Overlay::Shown, HeldRequest{gate, "第一页"});
        screen->askBeside(frame::Overlay::None, HeldRequest{gate, "第二页"});
        auto other = ui::make<ui::View>(ui::Rect(0, 0, 100, 100));
        screen->view()->superview()->addSubview(other);
        // Despite its name this is no query: it puts the shared loading view on the other view.
        if (otherTookTheOverlay) InitData::isLoading(other.get());

        screen->cancel();
        EXPECT_EQ(InitData::loadingView()->superview(), otherTookTheOverlay ? other.get() : nullptr);
        EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
        release.set_value();
        settle();
        EXPECT_FALSE(shows("第一页"));
        EXPECT_FALSE(shows("第二页"));
        // Checked again after the gate opens, since a late reply could still move the overlay.
        EXPECT_EQ(InitData::loadingView()->superview(), otherTookTheOverlay ? other.get() : nullptr);
        if (otherTookTheOverlay) InitData::haveLoaded(other.get());
        other->removeFromSuperview();
    }
}

TEST_F(ScreenLoadTest, ScreenPoppedWithCancellableLoadsUnderWayIsReleasedAndUncovered) {
    auto root = show(ui::make<RootScreen>());
    auto screen = ui::make<LatestTitleScreen>();
    std::weak_ptr<LatestTitleScreen> weak = screen;
    stack()->pushViewController(screen, false);
    loop.runUntilIdle();
    std::promise<void> release;
    screen->ask(frame::Overlay::Shown, HeldRequest{release.get_future().share(), "招聘会"});
    screen.reset();
    stack()->popViewController(false);
    loop.runUntilIdle();
    EXPECT_TRUE(weak.expired()) << "the request must not keep its screen";
    // The gate is still closed here, so the overlay must go with the screen and not wait for the
    // reply.
    EXPECT_EQ(InitData::loadingView()->superview(), nullptr);

    release.set_value();
    settle();  // the reply arrives for a screen that is gone
    EXPECT_FALSE(shows("招聘会"));
    EXPECT_TRUE(tap("返回首页"));  // nothing left covering the screen below
    EXPECT_EQ(root->taps, 1);
}

TEST_F(ScreenLoadTest, CancelledLoadsFreeTheirWorkersAtOnceWhileOtherLoadsRunOn) {
    // The replies come only after five minutes: a load that still waits for one has not been cut.
    const auto arrived = std::make_shared<Arrivals>();
    // The handler holds the counter by shared pointer, so it stays valid however long the service
    // keeps the handler.
    service.respond("sample_title", "", [arrived](const testsupport::RecordedRequest&) {
        arrived->arrive();
        return Service::slow(300, Service::status(1, {{"title", "迟到的标题"}}));
    });
    auto gone = show(ui::make<LatestTitleScreen>());
    const auto ended = std::make_shared<Arrivals>();
    // Counts itself only after title() returns, with or without a title, so each count in ended is
    // one request that no longer waits for its reply.
    const auto late = [ended] {
        const auto title = TitleRequest().title();
        ended->arrive();
        return title.value_or("没有回复");
    };
    for (int i = 0; i < 8; ++i) gone->askBeside(frame::Overlay::Shown, late);
    // Cancelling before all eight have reached the service could merely drop loads not yet
    // started, and would not show that running exchanges are cut.
    ASSERT_TRUE(arrived->awaitCount(8, kEventDeadline)) << "every load waits for its reply";

    auto next = ui::make<LatestTitleScreen>();
    stack()->pushViewController(next, false);
    loop.runUntilIdle();
    std::promise<void> release;
    // Waits on a gate instead of the service, so it ends only when the test lets it.
    next->askBeside(frame::Overlay::None, HeldRequest{release.get_future().share(), "下一页"});
    gone->cancel();  // cuts the loads of that screen only
    EXPECT_TRUE(ended->awaitCount(8, kCutDeadline)) << "the cancelled loads still hold their workers";
    loop.runUntilIdle();
    // All eight cancelled requests have returned, so the work still keeping the queue busy is the
    // next screen's load. Zero asks for the state now, without waiting.
    EXPECT_FALSE(base::waitForGlobalQueue(0)) << "the next screen's load runs on";
    EXPECT_FALSE(shows("下一页"));

    release.set_value();
    settle();
    EXPECT_TRUE(shows("下一页"));
    // TitleRequest asks for an alert on failure, so a cut exchange treated as an ordinary failure
    // would leave a message here.
    EXPECT_EQ(alertMessage(), "") << "a cut exchange is no failure to report";
    // Brings the cancelled screen back to the top, so the checks below look at its label: neither
    // the late title nor the fallback text may have reached it.
    pop();
    EXPECT_FALSE(shows("迟到的标题"));
    EXPECT_FALSE(shows("没有回复"));
}

}  // namespace
