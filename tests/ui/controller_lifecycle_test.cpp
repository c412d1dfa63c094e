/*
 * Drives view controllers through a test window and checks which appearance callbacks they get, in
 * what order and when. Recording controllers write their callbacks into one log shared by the
 * fixture; a test sets up, empties the log with take(), makes one move and compares what the move
 * added. Animated moves are split by app.advance(), so the callbacks sent at the start can be told
 * from those sent when the slide lands. Besides the order, the tests check the links between
 * controllers and whose view is in the window.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/AppHarness.h"
#include "support/ControllerHarness.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using testsupport::EventLog;
using testsupport::eventsOf;
using testsupport::recording;
using testsupport::RecordingController;
using ui::Point;
using ui::Rect;

class ControllerTest : public ::testing::Test {
  protected:
    testsupport::AppHarness app;
    // Shared because the controllers keep their own reference: the fixture's is dropped before app
    // is destroyed, and a controller torn down with app can still write.
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
    ui::Window& window() { return *app.window(); }

    // The log since the last call.
    EventLog take() {
        // The log is emptied in place, since the controllers point at this same object. Moving
        // leaves it valid but with unspecified content, so the clear is what makes the next take()
        // start from nothing.
        EventLog out = std::move(*log);
        log->clear();
        return out;
    }
    // isViewLoaded() has to come first: view() builds a missing view, so asking it directly would
    // change what is being tested.
    bool inWindow(ui::ViewController& c) { return c.isViewLoaded() && c.view()->window() == &window(); }
};

// A screen whose setter needs what viewDidLoad built, and that hands itself out from there.
class FormScreen : public ui::ViewController {
  public:
    explicit FormScreen(std::weak_ptr<ui::ViewController>* self) : self_(self) {}
    // shared_from_this() needs a shared pointer that already owns the object, so this cannot run
    // from a constructor; the view has to be built after construction, but before the maker hands
    // the controller out.
    void viewDidLoad() override {
        field = ui::make<ui::View>(Rect(0, 0, 10, 10));
        view()->addSubview(field);
        *self_ = shared_from_this();
    }
    // Records the order of calls: the value itself if viewDidLoad had run, -1 if the setter came
    // first, and 0 while it has not been called.
    void setValue(int v) { valueSeenWithField = field ? v : -1; }

    std::shared_ptr<ui::View> field;
    int valueSeenWithField = 0;

  private:
    // Belongs to the test and must live until viewDidLoad has run. It is weak, so handing the
    // controller out does not keep it alive.
    std::weak_ptr<ui::ViewController>* self_;
};

TEST_F(ControllerTest, MakingBuildsTheViewBeforeTheCreatorCallsASetter) {
    std::weak_ptr<ui::ViewController> self;
    auto screen = ui::make<FormScreen>(&self);
    ASSERT_TRUE(screen->isViewLoaded());
    screen->setValue(7);
    EXPECT_EQ(screen->valueSeenWithField, 7);
    EXPECT_EQ(self.lock(), screen);
    EXPECT_EQ(screen->view()->size(), ui::Screen::main().size());
    EXPECT_EQ(screen->view()->viewController(), screen.get());

    // Built lazily when made by hand: the first access builds it, once.
    auto lazy = std::make_shared<RecordingController>("lazy", log);
    EXPECT_FALSE(lazy->isViewLoaded());
    // Two accesses and one logged event: the second returns the view already built.
    lazy->view();
    lazy->view();
    EXPECT_EQ(take(), EventLog{"lazy.viewDidLoad"});
}

TEST_F(ControllerTest, RootControllerFillsTheWindowAndAppearsInOrder) {
    auto home = recording("home", log);
    auto other = recording("other", log);
    // Drops whatever making the controllers logged, so the next expectation holds only the
    // callbacks of setting the root.
    take();
    window().setRootViewController(home);
    EXPECT_EQ(take(), (EventLog{"home.viewWillAppear", "home.viewDidAppear"}));
    EXPECT_EQ(home->view()->frame(), window().bounds());
    EXPECT_TRUE(inWindow(*home));

    // Replacing the root interleaves the two sides: both "will" callbacks come before either
    // "did", the leaving controller first in each pair.
    window().setRootViewController(other);
    EXPECT_EQ(take(), (EventLog{"home.viewWillDisappear", "other.viewWillAppear", "home.viewDidDisappear",
                                "other.viewDidAppear"}));
    EXPECT_FALSE(inWindow(*home));
    EXPECT_TRUE(inWindow(*other));
    EXPECT_EQ(window().rootViewController(), other.get());

    // A hidden window tells its root when it is shown.
    auto hidden = ui::make<ui::Window>();
    auto late = recording("late", log);
    take();
    hidden->setRootViewController(late);
    EXPECT_TRUE(take().empty());
    hidden->makeKeyAndVisible();
    EXPECT_EQ(take(), (EventLog{"late.viewWillAppear", "late.viewDidAppear"}));
}

TEST_F(ControllerTest, PresentingSlidesUpAndDismissingSlidesDownOnTheClock) {
    auto home = recording("home", log);
    auto sheet = recording("sheet", log);
    window().setRootViewController(home);
    take();
    int presented = 0, dismissed = 0;

    home->presentViewController(sheet, true, [&] { ++presented; });
    // Only the "will" half is sent at the start; the links and the sheet's place in the window are
    // already set by then, while the "did" half waits for the slide to land.
    EXPECT_EQ(take(), (EventLog{"home.viewWillDisappear animated", "sheet.viewWillAppear animated"}));
    EXPECT_EQ(home->presentedViewController(), sheet.get());
    EXPECT_EQ(sheet->presentingViewController(), home.get());
    EXPECT_TRUE(inWindow(*sheet));
    // The steps bracket the slide's length: still moving at 0.15 s, landed by 0.35 s in total.
    app.advance(0.15);
    // The presentation frame is the one drawn on the way. Its y falls from the window's height
    // towards 0, so a value strictly between them proves the sheet is moving.
    const double midway = sheet->view()->presentation().frame.y();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, window().bounds().height());
    EXPECT_EQ(presented, 0);
    EXPECT_TRUE(take().empty());
    app.advance(0.2);
    EXPECT_EQ(take(), (EventLog{"home.viewDidDisappear animated", "sheet.viewDidAppear animated"}));
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(sheet->view()->presentation().frame, window().bounds());
    EXPECT_FALSE(inWindow(*home));  // covered: out of the window until it shows again

    // Dismissed from the presented controller itself.
    sheet->dismissViewController(true, [&] {
        ++dismissed;
        EXPECT_EQ(home->presentedViewController(), nullptr);  // unlinked before the completion
    });
    EXPECT_EQ(take(), (EventLog{"sheet.viewWillDisappear animated", "home.viewWillAppear animated"}));
    EXPECT_TRUE(inWindow(*home));
    EXPECT_TRUE(inWindow(*sheet));  // still sliding away
    app.advance(0.35);
    EXPECT_EQ(take(), (EventLog{"sheet.viewDidDisappear animated", "home.viewDidAppear animated"}));
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(inWindow(*sheet));
    EXPECT_EQ(sheet->presentingViewController(), nullptr);
    EXPECT_EQ(home->view()->superview(), &window());
}

TEST_F(ControllerTest, WithoutAnimationPresentationChangesAtOnce) {
    auto home = recording("home", log);
    auto sheet = recording("sheet", log);
    window().setRootViewController(home);
    take();
    bool done = false;
    home->presentViewController(sheet, false, [&] { done = true; });
    // No clock step comes before this check, so the completion must have run inside the call.
    EXPECT_TRUE(done);
    EXPECT_EQ(take(), (EventLog{"home.viewWillDisappear", "sheet.viewWillAppear", "home.viewDidDisappear",
                                "sheet.viewDidAppear"}));
    home->dismissViewController(false);  // called on the presenter
    EXPECT_EQ(take(), (EventLog{"sheet.viewWillDisappear", "home.viewWillAppear", "sheet.viewDidDisappear",
                                "home.viewDidAppear"}));
    EXPECT_EQ(home->presentedViewController(), nullptr);
    home->dismissViewController(false);  // nothing presented: nothing happens
    EXPECT_TRUE(take().empty());
}

TEST_F(ControllerTest, DismissingWhilePresentingStillSlidingEndsShowingThePresenter) {
    auto home = recording("home", log);
    auto sheet = recording("sheet", log);
    window().setRootViewController(home);
    take();
    bool presented = false, dismissed = false;
    home->presentViewController(sheet, true, [&] { presented = true; });
    // Stops inside the slide, which the test above still finds under way at 0.15 s. The full
    // second afterwards leaves time for whatever animation remains, so only the end state is
    // checked.
    app.advance(0.1);
    home->dismissViewController(true, [&] { dismissed = true; });
    app.advance(1);
    EXPECT_FALSE(presented);  // it never landed
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(home->appearance(), ui::Appearance::Appeared);
    EXPECT_EQ(sheet->appearance(), ui::Appearance::Disappeared);
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_TRUE(inWindow(*home));
    EXPECT_FALSE(inWindow(*sheet));
}

TEST_F(ControllerTest, PresentationsStackAndAreRefusedWhereTheyCannotShow) {
    auto home = recording("home", log);
    auto first = recording("first", log);
    auto second = recording("second", log);
    auto stray = recording("stray", log);
    window().setRootViewController(home);
    home->presentViewController(first, false);
    bool ran = false;
    home->presentViewController(stray, false, [&] { ran = true; });  // already presenting
    EXPECT_FALSE(ran);
    // A refused presentation leaves no link behind, so the same controller can be used for the
    // next refusal.
    EXPECT_EQ(stray->presentingViewController(), nullptr);
    auto offscreen = recording("offscreen", log);
    offscreen->presentViewController(stray, false, [&] { ran = true; });  // not in a window
    EXPECT_FALSE(ran);

    first->presentViewController(second, false);
    EXPECT_EQ(second->presentingViewController(), first.get());
    take();
    // Dismissing from the bottom takes the whole stack away; only the top one was showing.
    home->dismissViewController(false);
    // The controller in the middle gets no callbacks: it went out of sight when the second was
    // presented over it, and telling it again would report a second disappearance.
    EXPECT_EQ(take(), (EventLog{"second.viewWillDisappear", "home.viewWillAppear", "second.viewDidDisappear",
                                "home.viewDidAppear"}));
    EXPECT_EQ(first->presentingViewController(), nullptr);
    EXPECT_EQ(second->presentingViewController(), nullptr);
    EXPECT_FALSE(inWindow(*first));
    EXPECT_FALSE(inWindow(*second));
    EXPECT_TRUE(inWindow(*home));
}

TEST_F(ControllerTest, ContainersPassAppearanceToTheirShownChild) {
    auto root = recording("root", log);
    auto nav = ui::make<ui::NavigationController>(root);
    auto detail = recording("detail", log);
    // The container links its root and takes in its view on creation, before any window is
    // involved.
    EXPECT_EQ(root->navigationController(), nav.get());
    EXPECT_EQ(root->parentViewController(), nav.get());
    EXPECT_EQ(root->view()->superview(), nav->view().get());
    take();

    window().setRootViewController(nav);
    // The navigation controller does not record, so these events show that it passed its own
    // appearance on to its child.
    EXPECT_EQ(take(), (EventLog{"root.viewWillAppear", "root.viewDidAppear"}));

    nav->pushViewController(detail, false);
    EXPECT_EQ(take(), (EventLog{"root.viewWillDisappear", "detail.viewWillAppear", "root.viewDidDisappear",
                                "detail.viewDidAppear"}));
    EXPECT_EQ(nav->topViewController(), detail.get());
    EXPECT_FALSE(inWindow(*root));

    EXPECT_EQ(nav->popViewController(false), detail);
    EXPECT_EQ(take(), (EventLog{"detail.viewWillDisappear", "root.viewWillAppear", "detail.viewDidDisappear",
                                "root.viewDidAppear"}));
    EXPECT_EQ(nav->popViewController(false), nullptr);  // the root stays
    EXPECT_EQ(detail->parentViewController(), nullptr);

    // A presentation from a child is made by the outermost container.
    auto sheet = recording("sheet", log);
    take();
    root->presentViewController(sheet, false);
    // The two ends differ: the sheet names the container as its presenter, yet the child that
    // asked still finds the sheet as its presented controller.
    EXPECT_EQ(sheet->presentingViewController(), nav.get());
    EXPECT_EQ(root->presentedViewController(), sheet.get());
    EXPECT_EQ(take(), (EventLog{"root.viewWillDisappear", "sheet.viewWillAppear", "root.viewDidDisappear",
                                "sheet.viewDidAppear"}));
}

// Runs a move of its own the first time it is told it goes out of sight.
class MovingOnLeave : public RecordingController {
  public:
    MovingOnLeave(std::string name, std::shared_ptr<EventLog> log)
        : RecordingController(std::move(name), std::move(log)) {}
    void viewWillDisappear(bool animated) override {
        // Logs first, so this callback stands in the log before the events of the move it starts.
        RecordingController::viewWillDisappear(animated);
        // The hook is emptied before it runs, because the move may lead back into this method and
        // would otherwise start again. The local copy keeps the function alive while it runs.
        if (auto move = std::exchange(onLeave, nullptr)) move();
    }
    std::function<void()> onLeave;
};

TEST_F(ControllerTest, AMoveMadeWhileAPushTellsTheLeavingChildStands) {
    struct Case {
        const char* what;
        bool pushAnother;  // else the pushed controller is popped at once
        // The whole expected log, in order; the names in after run from the bottom of the stack to
        // the top.
        EventLog told;
        std::vector<std::string> after;
    };
    // In the first case root is told it will leave, the hook pops detail, and root comes back
    // without a viewDidDisappear. In the second the hook pushes other, which appears fully before
    // root's viewDidDisappear arrives; detail stays in the stack, unseen.
    const std::vector<Case> cases = {
        {"popped at once",
         false,
         {"root.viewWillDisappear", "root.viewWillAppear", "root.viewDidAppear"},
         {"root"}},
        {"another pushed over it",
         true,
         {"root.viewWillDisappear", "other.viewWillAppear", "other.viewDidAppear", "root.viewDidDisappear"},
         {"root", "detail", "other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = ui::make<MovingOnLeave>("root", log);
        auto nav = ui::make<ui::NavigationController>(root);
        window().setRootViewController(nav);
        auto detail = recording("detail", log);
        auto other = recording("other", log);
        // Captures by reference, which holds because the hook fires during the push below, within
        // this pass of the loop.
        root->onLeave = [&] {
            if (c.pushAnother)
                nav->pushViewController(other, false);
            else
                nav->popViewController(false);
        };
        take();
        nav->pushViewController(detail, false);
        EXPECT_EQ(take(), c.told);  // the controller passed over is never told it appears
        std::vector<std::string> after;
        for (const auto& child : nav->viewControllers())
            after.push_back(static_cast<RecordingController&>(*child).name());
        EXPECT_EQ(after, c.after);
        // Only the top shows, and it is the one that appeared.
        ui::ViewController* top = nav->topViewController();
        // A leftover view from the push that was passed over would show up as a second subview.
        ASSERT_EQ(nav->view()->subviews().size(), 1u);
        EXPECT_EQ(nav->view()->subviews().front(), top->view());
        EXPECT_EQ(top->appearance(), ui::Appearance::Appeared);
        EXPECT_FALSE(inWindow(*detail));
        EXPECT_EQ(detail->appearance(), ui::Appearance::Disappeared);
        // Takes this case's controllers out of the window before the next one; what they log here
        // is dropped by the next take().
        window().setRootViewController(nullptr);
        app.settle();
    }
}

TEST_F(ControllerTest, TouchesNoViewHandlesReachTheController) {
    auto home = recording("home", log);
    window().setRootViewController(home);
    auto button = ui::Button::custom(Rect(0, 100, 100, 40));
    home->view()->addSubview(button);
    int taps = 0;
    button->addTarget(ui::ControlEvent::TouchUpInside, [&] { ++taps; });
    take();

    // Lies outside the button, which spans 0 to 100 across and 100 to 140 down, so the touch falls
    // through to the controller.
    app.tapAt(Point(200, 300));
    EXPECT_EQ(take(), (EventLog{"home.touchesBegan", "home.touchesEnded"}));
    app.tap(button.get());
    EXPECT_EQ(taps, 1);
    // The button took this tap, so the controller must not have heard of it as well.
    EXPECT_TRUE(take().empty());
}

}  // namespace
