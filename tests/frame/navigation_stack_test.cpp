// A tab's stack of screens: which hooks each operation sends, what ends on top, and what happens to
// the back button, the tab bar and the bar title.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "frame/CustomNavigationController.h"
#include "frame/SuperViewController.h"
#include "support/Drawn.h"
#include "support/ScreenFixture.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

using testsupport::ScreenFixture;
namespace drawn = testsupport::drawn;

namespace {

// The static local is made on first use and is shared by all the recording screens, so hooks of
// different screens stand in the order they were sent. It outlives a test, hence the clear in
// SetUp; tests that check an operation clear it again after building their stack.
std::vector<std::string>& events() {
    static std::vector<std::string> log;
    return log;
}

// Writes its hooks to the shared log under its name, which is also its own title.
class Recording : public SuperViewController {
  public:
    explicit Recording(std::string name) : name_(std::move(name)) { setTitle(name_); }
    void viewCanBeSee() override { events().push_back(name_ + " +"); }
    void viewCannotBeSee() override { events().push_back(name_ + " -"); }
    void viewWillAppear(bool) override { events().push_back(name_ + " appears"); }
    void viewWillDisappear(bool) override { events().push_back(name_ + " disappears"); }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

// Each screen name has its own class because the stack compares classes: a push of the class
// already on top is dropped, so two names on one class could not be stacked on each other.
class Root : public Recording {
  public:
    Root() : Recording("root") {}
};
class A : public Recording {
  public:
    A() : Recording("A") {}
};
// Logs as "A" like its base but is a different class, so a push of it over A must go through.
class SubA : public A {};
class B : public Recording {
  public:
    B() : Recording("B") {}
};
class Editor : public Recording {
  public:
    Editor() : Recording("editor") {}
};
// Its name stays "editor"; it is there to show that going back treats a subclass of the registered
// editor class as the editor.
class EditorVariant : public Editor {};
class ResumeList : public Recording {
  public:
    ResumeList() : Recording("list") {}
};
class Login : public Recording {
  public:
    Login() : Recording("login") {}
};
// Builds its content each time it is on top and hands it to the main queue's next turn as it leaves,
// as the list screens do with their tables; the content notes as it goes whether the screen is
// still there.
class Lister : public Recording {
  public:
    Lister() : Recording("lister") {}
    void viewCanBeSee() override {
        Recording::viewCanBeSee();
        content_ = ui::make<ui::View>(view()->bounds());
        view()->addSubview(content_);
    }
    void viewCannotBeSee() override {
        Recording::viewCannotBeSee();
        // Going back sends this hook twice. The first call moves content_ out, so the second finds
        // it empty and queues nothing, which is why "content goes" is expected once.
        if (!content_) return;
        content_->removeFromSuperview();
        // The closure owns the content until the next turn but holds the screen weakly. A strong
        // reference would keep the screen alive by itself, and the check for expiry could not tell
        // the order in which the two are let go.
        base::mainQueue().async([content = std::move(content_), screen = ui::weak(this)] {
            events().push_back(screen.expired() ? "content outlives lister" : "content goes");
        });
    }

  private:
    ui::ViewPtr content_;
};
// Closes itself the first time it is told it leaves the top, as a screen that ends its flow.
class Closer : public Recording {
  public:
    Closer() : Recording("closer") {}
    void viewCannotBeSee() override {
        Recording::viewCannotBeSee();
        // exchange sets the flag before the dismissal and returns its old value. The dismissal
        // sends this hook again, so a flag set afterwards would let the second call dismiss once
        // more.
        if (std::exchange(closed_, true)) return;
        if (auto stack = myNavigationController()) stack->dismissViewController();
    }

  private:
    bool closed_ = false;
};
// Opens B over itself the first time it is covered.
class Opener : public Recording {
  public:
    Opener() : Recording("opener") {}
    void viewCannotBeSee() override {
        Recording::viewCannotBeSee();
        // The push below covers this screen too and sends the hook a second time; with the flag
        // already set that call stops here, and one B is opened instead of a chain of them.
        if (std::exchange(opened_, true)) return;
        if (auto stack = myNavigationController()) stack->pushAndDisplayViewController(ui::make<B>());
    }

  private:
    bool opened_ = false;
};
// Sets no title of its own.
class Untitled : public SuperViewController {};
class OtherUntitled : public SuperViewController {};
// Renames the bar each time it is on top, as a menu does.
class Renaming : public SuperViewController {
  public:
    void viewCanBeSee() override {
        if (auto stack = myNavigationController()) stack->setBarTitle("更多");
    }
};

std::string nameOf(const ui::ViewController* screen) {
    if (auto* r = dynamic_cast<const Recording*>(screen)) return r->name();
    return screen ? "?" : "none";
}

// Makes a fresh screen per call. "editor variant" is a key of this function alone: the screen it
// makes calls itself "editor", so expected lists use that name. A name not listed gives null, so a
// new screen class needs a line here before a case can use it.
ui::ViewControllerPtr made(const std::string& name) {
    if (name == "root") return ui::make<Root>();
    if (name == "A") return ui::make<A>();
    if (name == "SubA") return ui::make<SubA>();
    if (name == "B") return ui::make<B>();
    if (name == "editor") return ui::make<Editor>();
    if (name == "editor variant") return ui::make<EditorVariant>();
    if (name == "list") return ui::make<ResumeList>();
    if (name == "closer") return ui::make<Closer>();
    if (name == "opener") return ui::make<Opener>();
    return nullptr;
}

class NavigationStackTest : public ScreenFixture {
  protected:
    void SetUp() override {
        events().clear();
        // The relogin count belongs to the class and not to a stack, so a relogin in one test
        // would otherwise use up the one the next test expects.
        CustomNavigationController::resetReloginCount();
        ui::ClassRegistry::clear();
        // The stack finds these classes by their registered names: the list it passes through on
        // the way back from the editor, the editor itself, and the login screen a relogin opens.
        ui::ClassRegistry::add<ResumeList>("ResumeCenterViewController");
        ui::ClassRegistry::add<Editor>("ChangeResumeViewController");
        ui::ClassRegistry::add<Login>("LoginViewController");
    }
    void TearDown() override {
        // Tests that build a bare stack have no window. Where there is one, it lets go of the tab
        // bar first, then window and tabs are dropped, and settle runs what is still queued while
        // the class names are registered.
        if (window_) window_->setRootViewController(nullptr);
        window_.reset();
        tabs_.reset();
        settle();
        ui::ClassRegistry::clear();
        CustomNavigationController::resetReloginCount();
    }

    // A tab bar of one stack per root, each stack in a platform wrapper, as the application has them.
    std::vector<std::shared_ptr<CustomNavigationController>> tabsWith(
        const std::vector<ui::ViewControllerPtr>& roots) {
        std::vector<std::shared_ptr<CustomNavigationController>> stacks;
        std::vector<ui::ViewControllerPtr> wrappers;
        for (const auto& root : roots) {
            stacks.push_back(ui::make<CustomNavigationController>(root));
            wrappers.push_back(ui::make<ui::NavigationController>(stacks.back()));
        }
        // A later call in the same test replaces the tab bar and the window, so each case of a
        // table starts from a new application.
        tabs_ = ui::make<ui::TabBarController>();
        tabs_->setViewControllers(wrappers);
        window_ = ui::make<ui::Window>();
        window_->makeKeyAndVisible();
        window_->setRootViewController(tabs_);
        settle();
        return stacks;
    }
    // The first name becomes the root and the others are pushed in turn, so {"root", "A", "B"}
    // leaves B on top. names must not be empty, and neighbours need different classes, as the
    // second of two alike would be dropped. The hooks sent while building stay in the log until
    // the caller clears it.
    std::shared_ptr<CustomNavigationController> stackOf(const std::vector<std::string>& names) {
        auto stack = tabsWith({made(names.front())}).front();
        for (size_t i = 1; i < names.size(); ++i) stack->pushAndDisplayViewController(made(names[i]));
        settle();
        return stack;
    }

    std::shared_ptr<ui::TabBarController> tabs_;
    std::shared_ptr<ui::Window> window_;
};

TEST_F(NavigationStackTest, RootIsToldOnceAsTheStackIsMade) {
    auto stack = ui::make<CustomNavigationController>(ui::make<Root>());
    EXPECT_EQ(events(), std::vector<std::string>({"root +"}));
    EXPECT_EQ(stack->controllers().size(), 1u);
    EXPECT_FALSE(testsupport::backButtonShows(*stack));
    auto* root = dynamic_cast<SuperViewController*>(stack->topViewController());
    // myNavigationController hands out the delegate interface. The stack is cast to that base
    // first because a base's address may differ from the object's own.
    EXPECT_EQ(root->myNavigationController().get(), static_cast<SuperViewControllerDelegate*>(stack.get()));
    EXPECT_EQ(root->view()->backgroundColor(), ui::Color::rgb(238, 239, 240));
    EXPECT_EQ(testsupport::barTitle(*stack), "root");
}

// One row of the table: the state to build, one act, and what must hold afterwards. before takes
// the names made() knows, while after holds the names the screens report, so a pushed "SubA" is
// expected as "A".
struct Operation {
    const char* name;
    std::vector<std::string> before;  // the stack, root first
    bool tabBarHiddenBefore;
    std::function<void(CustomNavigationController&)> act;
    std::vector<std::string> hooks;
    std::vector<std::string> after;
    bool backButtonShows;
    bool tabBarHidden;
};

TEST_F(NavigationStackTest, OperationsSendTheirHooksAndLeaveTheStack) {
    auto push = [](const char* name) {
        return [name = std::string(name)](CustomNavigationController& s) {
            s.pushAndDisplayViewController(made(name));
        };
    };
    // The back button's path differs from a plain pop: it tells the leaving screen twice, as in
    // {"B -", "B -", "A +"}, where popViewControllers tells each leaving screen once.
    auto back = [](CustomNavigationController& s) { s.returnButtonClicked(); };
    // Back and pops show the tab bar again when they end at the root and leave it as it was
    // elsewhere: hidden over three screens, it stays hidden at {"root", "A"} and returns at
    // {"root"}. Replacing the root keeps it hidden. Back from the editor passes through the list,
    // told + and then -, before the screen below is told +; if the list is already below, it is
    // simply the screen that is back. popToRootViewController sends no hooks, while popping none
    // or a negative count still tells the top +.
    const std::vector<Operation> cases = {
        {"push", {"root"}, false, push("A"), {"root -", "A +"}, {"root", "A"}, true, false},
        {"push keeps a hidden tab bar",
         {"root"},
         true,
         push("A"),
         {"root -", "A +"},
         {"root", "A"},
         true,
         true},
        {"push of the top's class is dropped",
         {"root", "A"},
         false,
         push("A"),
         {},
         {"root", "A"},
         true,
         false},
        {"push of a subclass of the top",
         {"root", "A"},
         false,
         push("SubA"),
         {"A -", "A +"},
         {"root", "A", "A"},
         true,
         false},
        {"back from two", {"root", "A"}, true, back, {"A -", "A -", "root +"}, {"root"}, false, false},
        {"back from three", {"root", "A", "B"}, true, back, {"B -", "B -", "A +"}, {"root", "A"}, true, true},
        {"back on one screen", {"root"}, false, back, {}, {"root"}, false, false},
        {"back from the editor over another screen",
         {"root", "A", "editor"},
         true,
         back,
         {"editor -", "editor -", "list +", "list -", "A +"},
         {"root", "A"},
         true,
         true},
        {"back from a variant of the editor",
         {"root", "editor variant"},
         true,
         back,
         {"editor -", "editor -", "list +", "list -", "root +"},
         {"root"},
         false,
         false},
        {"back from the editor over the list",
         {"root", "list", "editor"},
         true,
         back,
         {"editor -", "editor -", "list +"},
         {"root", "list"},
         true,
         true},
        {"replace",
         {"root", "A"},
         true,
         [](CustomNavigationController& s) { s.popAndPushViewController(made("B")); },
         {"A -", "B +"},
         {"root", "B"},
         true,
         true},
        {"replace with the top's class",
         {"root", "A"},
         false,
         [](CustomNavigationController& s) { s.popAndPushViewController(made("A")); },
         {"A -", "A +"},
         {"root", "A"},
         true,
         false},
        {"pop none",
         {"root", "A"},
         false,
         [](CustomNavigationController& s) { s.popViewControllers(0); },
         {"A +"},
         {"root", "A"},
         true,
         false},
        {"pop a negative count",
         {"root"},
         false,
         [](CustomNavigationController& s) { s.popViewControllers(-3); },
         {"root +"},
         {"root"},
         false,
         false},
        {"pop two",
         {"root", "A", "B"},
         true,
         [](CustomNavigationController& s) { s.popViewControllers(2); },
         {"B -", "A -", "root +"},
         {"root"},
         false,
         false},
        {"pop nine stops at the root",
         {"root", "A", "B"},
         true,
         [](CustomNavigationController& s) { s.popViewControllers(9); },
         {"B -", "A -", "root +"},
         {"root"},
         false,
         false},
        {"pop to the root",
         {"root", "A", "B"},
         true,
         [](CustomNavigationController& s) { s.popToRootViewController(); },
         {},
         {"root"},
         false,
         false},
        {"pop two from four",
         {"root", "A", "B", "editor"},
         true,
         [](CustomNavigationController& s) { s.popViewControllers(2); },
         {"editor -", "B -", "A +"},
         {"root", "A"},
         true,
         true},
        {"replace the root",
         {"root"},
         true,
         [](CustomNavigationController& s) { s.popAndPushViewController(made("B")); },
         {"root -", "B +"},
         {"B"},
         false,
         true},
        {"replace the root after a pop of several",
         {"root", "A", "B"},
         false,
         [](CustomNavigationController& s) {
             // The two calls run in one turn, with no settle between. The pop must already have
             // left the root on top, so that the replacement takes the root itself and B ends as a
             // stack of one without a back button.
             s.popViewControllers(2);
             s.popAndPushViewController(made("B"));
         },
         {"B -", "A -", "root +", "root -", "B +"},
         {"B"},
         false,
         false},
        {"the arrow asked for at the root",
         {"root", "A"},
         false,
         [](CustomNavigationController& s) {
             // After the pop one screen is left, and the request to show the arrow is not followed
             // while there is nothing to go back to.
             s.popViewControllers(1);
             s.setReturnBtnHidden(false);
         },
         {"A -", "root +"},
         {"root"},
         false,
         false},
        {"the arrow asked for over the root",
         {"root", "A"},
         false,
         [](CustomNavigationController& s) {
             s.setReturnBtnHidden(true);
             s.setReturnBtnHidden(false);
         },
         {},
         {"root", "A"},
         true,
         false},
    };
    for (const Operation& c : cases) {
        SCOPED_TRACE(c.name);
        auto stack = stackOf(c.before);
        stack->setTabBarHidden(c.tabBarHiddenBefore);
        events().clear();
        c.act(*stack);
        settle();
        EXPECT_EQ(events(), c.hooks);
        std::vector<std::string> after;
        for (const auto& screen : stack->controllers()) after.push_back(nameOf(screen.get()));
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(testsupport::backButtonShows(*stack), c.backButtonShows);
        EXPECT_EQ(tabs_->isTabBarHidden(), c.tabBarHidden);
        // The views lie in stack order with the top's last, and nothing else is in the content area.
        const auto& views = stack->showContentView()->subviews();
        ASSERT_EQ(views.size(), stack->controllers().size());
        for (size_t i = 0; i < views.size(); ++i) EXPECT_EQ(views[i], stack->controllers()[i]->view());
    }
}

TEST_F(NavigationStackTest, DroppedAndPoppedScreensAreReleased) {
    auto stack = stackOf({"root", "A"});
    std::weak_ptr<ui::ViewController> dropped;
    {
        auto again = ui::make<A>();
        dropped = again;
        stack->pushAndDisplayViewController(again);
    }
    // The block has ended the test's own reference and there was no settle: the stack must drop a
    // refused screen without keeping it even for a turn.
    EXPECT_TRUE(dropped.expired());
    std::weak_ptr<ui::ViewController> popped = stack->controllers().back();
    stack->dismissViewController();
    // A popped screen is let go on a later turn of the main queue, so its expiry is checked after
    // settle and not right after the dismissal.
    settle();
    EXPECT_TRUE(popped.expired());
    // After the dismissal the root is the sole screen, so this pointer follows the root, which
    // popToRootViewController must leave in place.
    std::weak_ptr<ui::ViewController> dropped2 = stack->controllers().back();
    stack->pushAndDisplayViewController(ui::make<B>());
    stack->popToRootViewController();
    EXPECT_FALSE(dropped2.expired());  // the root stays
    EXPECT_EQ(stack->controllers().size(), 1u);
}

TEST_F(NavigationStackTest, AScreenOpenedAndClosedInOneTurnGoesAfterWhatItLetGo) {
    // A tap and at once back, before the main queue turns: the screen was on top and is told so, then
    // leaves; what it handed to the next turn as it left goes first, the screen after it.
    auto stack = stackOf({"root"});
    events().clear();
    std::weak_ptr<ui::ViewController> lister;
    {
        auto screen = ui::make<Lister>();
        lister = screen;
        stack->pushAndDisplayViewController(screen);
    }
    stack->returnButtonClicked();
    EXPECT_EQ(drawn::barTitle(), "root");
    settle();
    // "content goes" in place of "content outlives lister" shows that the screen was still held
    // when its queued content ran; the stack lets the screen go behind that work. The two "lister
    // -" come from the back button's path.
    EXPECT_EQ(events(), std::vector<std::string>(
                            {"root -", "lister +", "lister -", "lister -", "root +", "content goes"}));
    EXPECT_TRUE(lister.expired());
    EXPECT_EQ(drawn::barTitle(), "root");
    EXPECT_EQ(stack->showContentView()->subviews().size(), 1u);
}

TEST_F(NavigationStackTest, AScreenThatMovesTheStackAsItIsToldSoIsNotToldWhatNoLongerHolds) {
    // A hook that moves the stack itself: the operation that sent it does not go on as if it had not
    // (no second screen popped, no screen covered without being told, none told it shows that is not
    // on top).
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::function<void(CustomNavigationController&)> act;
        std::vector<std::string> hooks;
        std::vector<std::string> after;
        const char* title;
    };
    // In the first two cases one "closer -" is sent by the operation and one by the closer's own
    // dismissal, which also tells A; the operation then has nothing left to pop. With two to pop,
    // the closer's own leaving counts as the first, so one more goes and the root is left. For the
    // push over the opener, B is on top by the time the push goes on, so B and not the opener is
    // told that A covers it.
    const std::vector<Case> cases = {
        {"back from a screen that closes itself as it leaves",
         {"root", "A", "closer"},
         [](CustomNavigationController& s) { s.returnButtonClicked(); },
         {"closer -", "closer -", "A +"},
         {"root", "A"},
         "A"},
        {"a pop of a screen that closes itself as it leaves",
         {"root", "A", "closer"},
         [](CustomNavigationController& s) { s.dismissViewController(); },
         {"closer -", "closer -", "A +"},
         {"root", "A"},
         "A"},
        {"two popped, the first closing itself",
         {"root", "A", "closer"},
         [](CustomNavigationController& s) { s.popViewControllers(2); },
         {"closer -", "closer -", "A +", "A -", "root +"},
         {"root"},
         "root"},
        {"replacing a screen that closes itself as it leaves",
         {"root", "A", "closer"},
         [](CustomNavigationController& s) { s.popAndPushViewController(made("B")); },
         {"closer -", "closer -", "A +", "B +"},
         {"root", "A", "B"},
         "B"},
        {"a push over a screen that opens another as it is covered",
         {"root", "opener"},
         [](CustomNavigationController& s) { s.pushAndDisplayViewController(made("A")); },
         {"opener -", "opener -", "B +", "B -", "A +"},
         {"root", "opener", "B", "A"},
         "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stack = stackOf(c.before);
        events().clear();
        c.act(*stack);
        settle();
        EXPECT_EQ(events(), c.hooks);
        std::vector<std::string> after;
        for (const auto& screen : stack->controllers()) after.push_back(nameOf(screen.get()));
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(drawn::barTitle(), c.title);
        const auto& views = stack->showContentView()->subviews();
        ASSERT_EQ(views.size(), stack->controllers().size());
        for (size_t i = 0; i < views.size(); ++i) EXPECT_EQ(views[i], stack->controllers()[i]->view());
    }
}

TEST_F(NavigationStackTest, BackButtonTapGoesBackAndTheBarNamesTheScreenThatIsBack) {
    auto stack = stackOf({"root", "A"});
    EXPECT_EQ(drawn::barTitle(), "A");
    stack->pushAndDisplayViewController(ui::make<Untitled>());
    EXPECT_EQ(drawn::barTitle(), "A");
    stack->setBarTitle("职位详情");
    EXPECT_EQ(drawn::barTitle(), "职位详情");
    events().clear();
    ASSERT_TRUE(tapBack(*stack));
    EXPECT_EQ(events(), std::vector<std::string>({"A +"}));
    // A screen with a title of its own shows it again, though its viewCanBeSee sets none.
    EXPECT_EQ(drawn::barTitle(), "A");
    ASSERT_TRUE(tapBack(*stack));
    // The log was not cleared in between: the first "A +" is from the earlier tap.
    EXPECT_EQ(events(), std::vector<std::string>({"A +", "A -", "A -", "root +"}));
    EXPECT_FALSE(testsupport::backButtonShows(*stack));
}

TEST_F(NavigationStackTest, AScreenWithoutATitleGetsBackTheTitleItFirstShowed) {
    struct Case {
        const char* what;
        std::function<void(CustomNavigationController&)> coverAndComeBack;
    };
    // Over "A", an untitled screen, titled by its opener after the push ("职位详情"), is covered
    // and comes back: it reads "职位详情" again, never the title of the screen that closed.
    const std::vector<Case> cases = {
        {"a titled screen popped",
         [](CustomNavigationController& stack) {
             stack.pushAndDisplayViewController(ui::make<B>());
             EXPECT_EQ(drawn::barTitle(), "B");
             stack.dismissViewController();
         }},
        {"an untitled screen renamed by its opener, popped by the back button",
         [this](CustomNavigationController& stack) {
             // Not Untitled again, as a push of the top's class would be dropped.
             stack.pushAndDisplayViewController(ui::make<OtherUntitled>());
             stack.setBarTitle("登录");
             // ASSERT_TRUE returns from this lambda alone, so the title check after the call still
             // runs.
             ASSERT_TRUE(tapBack(stack));
         }},
        {"two screens popped at once",
         [](CustomNavigationController& stack) {
             stack.pushAndDisplayViewController(ui::make<B>());
             stack.setBarTitle("地图定位");
             stack.pushAndDisplayViewController(ui::make<Login>());
             stack.popViewControllers(2);
         }},
        {"covered twice: the first title stays",
         [](CustomNavigationController& stack) {
             stack.pushAndDisplayViewController(ui::make<B>());
             stack.dismissViewController();
             // By now 职位详情 has been kept from the first cover. The later 列表 does not replace it,
             // so the second return reads 职位详情 again.
             stack.setBarTitle("列表");
             stack.pushAndDisplayViewController(ui::make<B>());
             stack.dismissViewController();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stack = stackOf({"root", "A"});
        stack->pushAndDisplayViewController(ui::make<Untitled>());
        stack->setBarTitle("职位详情");
        c.coverAndComeBack(*stack);
        settle();
        EXPECT_EQ(drawn::barTitle(), "职位详情");
    }
    // A screen that names itself when it is on top keeps doing so; one pushed over it takes the
    // title it shows then (the row's text), as a menu's screens do.
    auto stack = stackOf({"root"});
    stack->pushAndDisplayViewController(ui::make<Renaming>());
    EXPECT_EQ(drawn::barTitle(), "更多");
    stack->setBarTitle("摇一摇");
    stack->pushAndDisplayViewController(ui::make<Untitled>());
    EXPECT_EQ(drawn::barTitle(), "摇一摇");
    stack->pushAndDisplayViewController(ui::make<B>());
    stack->dismissViewController();
    EXPECT_EQ(drawn::barTitle(), "摇一摇");
    stack->dismissViewController();
    // The hook runs again as the menu comes back, so 更多 replaces the row's text 摇一摇 that was set
    // over it.
    EXPECT_EQ(drawn::barTitle(), "更多");
}

TEST_F(NavigationStackTest, TabSwitchesAndAppearanceCallsSendNoHooks) {
    auto stacks = tabsWith({ui::make<Root>(), ui::make<A>()});
    stacks[0]->pushAndDisplayViewController(ui::make<B>());
    settle();
    events().clear();
    tabs_->setSelectedIndex(1);
    tabs_->setSelectedIndex(0);
    settle();
    // gtest evaluates the streamed part on failure alone, so front() is not called on an empty
    // log.
    EXPECT_TRUE(events().empty()) << events().front();
}

TEST_F(NavigationStackTest, AStackOutOfSightLeavesTheTabBarOfTheTabInSightAlone) {
    // The second tab's stack opens a full-screen screen (the bar hidden first, as the menus do) while
    // the first tab is in sight, as a reply that lands after the person chose another tab does.
    auto stacks = tabsWith({ui::make<Root>(), ui::make<A>()});
    tabs_->setSelectedIndex(1);
    settle();
    tabs_->setSelectedIndex(0);
    settle();
    // The stack has to remember this, as the shared tab bar serves the tab in sight and is to
    // change when this stack's own tab is chosen.
    stacks[1]->setTabBarHidden(true);
    stacks[1]->pushAndDisplayViewController(ui::make<B>());
    settle();
    EXPECT_FALSE(tabs_->isTabBarHidden());  // the first tab keeps its way to the others
    tabs_->setSelectedIndex(1);
    settle();
    EXPECT_TRUE(tabs_->isTabBarHidden());  // its own tab shows the screen as it was opened
    EXPECT_EQ(drawn::barTitle(), "B");
    // B lies right over this stack's root, so the tap ends at the root, where the tab bar is shown
    // again.
    ASSERT_TRUE(tapBack(*stacks[1]));
    EXPECT_FALSE(tabs_->isTabBarHidden());
    EXPECT_EQ(drawn::barTitle(), "A");
}

TEST_F(NavigationStackTest, ReloginActsOnceOnOneStack) {
    auto stacks = tabsWith({ui::make<Root>(), ui::make<A>()});
    stacks[1]->pushAndDisplayViewController(ui::make<B>());
    settle();
    // Two posts reach two stacks, four deliveries in all, before the queue turns; the count shared
    // by the stacks lets one through.
    base::NotificationCenter::defaultCenter().post("relogin");
    base::NotificationCenter::defaultCenter().post("relogin");
    settle();
    int logins = 0;
    for (const auto& stack : stacks) {
        for (const auto& screen : stack->controllers())
            logins += dynamic_cast<Login*>(screen.get()) != nullptr;
    }
    EXPECT_EQ(logins, 1);
    // The first stack to hear it went to its root and shows the login screen over it.
    const auto& first = stacks[0]->controllers();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(nameOf(first[1].get()), "login");
    EXPECT_EQ(nameOf(stacks[1]->topViewController()), "B");
}

TEST_F(NavigationStackTest, ReloginCountsFromZeroAgainAfterAReset) {
    auto stacks = tabsWith({ui::make<Root>()});
    base::NotificationCenter::defaultCenter().post("relogin");
    settle();
    // The login screen has to leave first. If it stayed on top, the last check would hold whether
    // or not the second relogin acted.
    stacks[0]->popToRootViewController();
    CustomNavigationController::resetReloginCount();
    base::NotificationCenter::defaultCenter().post("relogin");
    settle();
    EXPECT_EQ(nameOf(stacks[0]->topViewController()), "login");
}

TEST_F(NavigationStackTest, AStackGoneBeforeItsTurnLeavesTheReloginToALaterOne) {
    {
        auto stack = ui::make<CustomNavigationController>(ui::make<Root>());
        base::NotificationCenter::defaultCenter().post("relogin");
    }
    settle();  // its queued work finds no stack, and does not use the one relogin up
    auto stacks = tabsWith({ui::make<Root>()});
    // There is no reset before this post, so it can open the login screen just because the first
    // one was not counted.
    base::NotificationCenter::defaultCenter().post("relogin");
    settle();
    EXPECT_EQ(nameOf(stacks[0]->topViewController()), "login");
}

TEST_F(NavigationStackTest, HidingTheBarMovesTheAreasAndShowingItBringsThemBack) {
    auto stack = stackOf({"root"});
    stack->setNavigaionBarHidden(true);
    EXPECT_EQ(stack->showContentView()->frame(), ui::Rect(0, 0, 320, 568));
    // The area's bottom edge at 0 puts it wholly above the screen, which leaves the content all
    // 568 points.
    EXPECT_EQ(stack->navBarView()->frame().maxY(), 0);
    stack->setNavigaionBarHidden(false);
    EXPECT_EQ(stack->navBarView()->frame(), ui::Rect(0, 0, 320, 55));
    EXPECT_EQ(stack->showContentView()->frame().minY(), 55);
    EXPECT_EQ(stack->showContentView()->frame().maxY(), 568);
}

TEST_F(NavigationStackTest, PoppingAScreenAndDismissingAPresentedControllerStayApart) {
    auto stack = stackOf({"root", "A"});
    auto sheet = ui::make<ui::ViewController>();
    stack->presentViewController(sheet, false);
    settle();
    ASSERT_EQ(tabs_->presentedViewController(), sheet.get());
    events().clear();
    // With the flag, the call dismisses the presented controller; without an argument, as at the
    // end of this test, it pops a screen. Mixing up the two would compile and do the other thing.
    stack->dismissViewController(false);  // the presented controller goes, the screens stay
    settle();
    EXPECT_EQ(tabs_->presentedViewController(), nullptr);
    EXPECT_EQ(stack->controllers().size(), 2u);
    EXPECT_TRUE(events().empty());
    stack->dismissViewController();  // the stack's pop
    EXPECT_EQ(stack->controllers().size(), 1u);
}

TEST_F(NavigationStackTest, ScreensLeaveWithTheirStack) {
    std::weak_ptr<ui::ViewController> root, top;
    {
        auto stack = ui::make<CustomNavigationController>(ui::make<Root>());
        stack->pushAndDisplayViewController(ui::make<A>());
        root = stack->controllers().front();
        top = stack->controllers().back();
        // The screen can reach its stack, yet that link must not own it: stack and screens would
        // then hold each other, and the weak pointers below would not expire. The reference cast
        // throws if the screen is of another type.
        EXPECT_TRUE(dynamic_cast<SuperViewController&>(*top.lock()).myNavigationController());
    }
    EXPECT_TRUE(root.expired());
    EXPECT_TRUE(top.expired());
}

}  // namespace
