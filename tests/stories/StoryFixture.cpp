#include "StoryFixture.h"

#include <cxxabi.h>

#include <cstdlib>
#include <optional>
#include <typeinfo>

#include "base/Http.h"
#include "base/Settings.h"
#include "core/InitData.h"
#include "frame/EduViewController.h"
#include "state/ServiceConfig.h"
#include "support/SimulatorResets.h"
#include "support/StackReading.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Debug.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace stories {

namespace fs = std::filesystem;

// The names are the classes' own, for failure messages.
std::string StoryFixture::screenName() const {
    ui::ViewController* shown = screen();
    return shown ? classOf(*shown) : "(none)";
}

// typeid on a reference to a polymorphic object gives its dynamic class, so a subclass is named
// even through the base type. If demangling fails, the mangled name is returned instead.
std::string StoryFixture::classOf(const ui::ViewController& shown) {
    const char* mangled = typeid(shown).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    // __cxa_demangle allocates its result with malloc, so it is released with free, after the copy
    // into name. On failure plain is null, which free accepts.
    std::free(plain);
    return name;
}

// The label must have a superview. The search starts at index 1 because the first subview has
// nothing before it; a label at index 0 therefore gives null. With [icon, label], i = 1 matches
// and the icon is returned.
ui::View* StoryFixture::controlBefore(const ui::View& label) {
    const auto& row = label.superview()->subviews();
    for (size_t i = 1; i < row.size(); ++i)
        if (row[i].get() == &label) return row[i - 1].get();
    return nullptr;
}

void StoryFixture::SetUp() {
    ui::debug::setCutTextReporter([this](const ui::Label& label, const std::string& why) {
        const ui::Rect at = label.convertRect(label.bounds(), nullptr);
        ADD_FAILURE() << "on " << screenName() << " the text \"" << label.text() << "\" at (" << at.x()
                      << ", " << at.y() << ", " << at.width() << " x " << at.height() << ") is " << why;
    });
    // Every story's service starts on a copy of the demo data seeded once per run, so that seeding
    // (pictures and videos drawn) is paid once.
    standIn_ = std::make_unique<testsupport::StandIn>(
        data.path() / "stand-in",
        testsupport::StandInOptions{.store = testsupport::StandInOptions::Store::SeededCopy,
                                    .clock = kServiceNow,
                                    .pointWeibo = true});
}

void StoryFixture::TearDown() {
    // Quitting comes first so that the service outlives the application using it, and so that
    // requests made while quitting are included in the count below.
    quitApp();
    // Nothing was scripted: every request went to the stand-in service.
    EXPECT_EQ(service.count(), 0u) << "a request reached the scripted fake service";
    standIn_.reset();
    // The reporter captured this fixture, so it must be removed before the fixture is destroyed.
    ui::debug::setCutTextReporter({});
}

// ---- the application's life

void StoryFixture::launchApp() {
    app = std::make_shared<AppDelegate>();
    ui::Application::shared().launch(app, {});
    settle();
    advance(0.5);  // the tab bar's slide
}

void StoryFixture::launchPastTheGuide() {
    // Must be stored before the launch for the application to find it when it starts.
    base::settings().set("welcome", "YES");
    launchApp();
}

// Works without a running application too: app is null before the first launch and after an
// earlier quit, and TearDown calls this in either case.
void StoryFixture::quitApp() {
    settle();
    for (const auto& shown : ui::AlertView::visibleAlerts()) shown->dismissWithClickedButtonIndex(0);
    if (app && app->window()) app->window()->setRootViewController(nullptr);
    settle();
    ui::Application::shared().reset();
    app.reset();
    settle();
    // This state belongs to the process, not to the delegate, so releasing app leaves it in place.
    // Without these resets the next launch or the next test would inherit it.
    InitData::resetProcessState();
    base::http::clearCookies();
    testsupport::resetSimulators();
    CustomNavigationController::resetReloginCount();
}

// ---- what the person sees

void StoryFixture::lookAtTheScreen() {
    if (device) device->render();
}

// Null when no application runs, or when the welcome screen presents nothing or something other
// than a tab bar. screen() and the bar helpers pass that null on.
ui::TabBarController* StoryFixture::tabs() const {
    WelcomeViewController* host = app ? app->welcome() : nullptr;
    return host ? dynamic_cast<ui::TabBarController*>(host->presentedViewController()) : nullptr;
}

CustomNavigationController* StoryFixture::stackOfTab(int tab) const {
    WelcomeViewController* host = app ? app->welcome() : nullptr;
    return host ? host->stackOfTab(tab) : nullptr;
}

ui::ViewController* StoryFixture::screen() const {
    ui::TabBarController* bar = tabs();
    CustomNavigationController* stack = bar ? stackOfTab(bar->selectedIndex()) : nullptr;
    return stack ? stack->topViewController() : nullptr;
}

std::string StoryFixture::barTitle() const {
    ui::TabBarController* bar = tabs();
    CustomNavigationController* stack = bar ? stackOfTab(bar->selectedIndex()) : nullptr;
    return stack ? testsupport::barTitle(*stack) : std::string();
}

bool StoryFixture::screenShows(std::string_view text) const {
    ui::ViewController* shown = screen();
    return shown && shows(text, shown->view().get());
}

// ---- acting

void StoryFixture::chooseTab(int tab) {
    ui::TabBarController* bar = tabs();
    ASSERT_NE(bar, nullptr) << "no tab bar shows";
    tap(bar->tabBar().itemButton(size_t(tab)));
    advance(0.5);
    lookAtTheScreen();
}

bool StoryFixture::tapOnScreen(std::string_view shownText) {
    ui::ViewController* shown = screen();
    if (!shown) {
        ADD_FAILURE() << "no screen shows";
        return false;
    }
    const bool tapped = tap(text(shownText, shown->view().get()));
    advance(0.5);  // a slide, a keyboard, a list's insets
    lookAtTheScreen();
    return tapped;
}

void StoryFixture::typeInto(std::string_view placeholder, const std::string& typed) {
    ui::ViewController* shown = screen();
    ui::TextField* f = shown ? field(placeholder, shown->view().get()) : nullptr;
    if (!f) return;
    // Emptied only after the lookup, which may have found the field by the text it held.
    f->setText("");
    tap(f);
    type(typed);
    pressReturn();
    advance(0.5);  // the keyboard goes
    lookAtTheScreen();
}

bool StoryFixture::tapBarButton(size_t index) {
    ui::TabBarController* bar = tabs();
    CustomNavigationController* stack = bar ? stackOfTab(bar->selectedIndex()) : nullptr;
    // Positions count from 0: with one button, index 0 passes and index 1 fails the story.
    if (!stack || stack->getRightBtn().size() <= index) {
        ADD_FAILURE() << "the bar has no button " << index;
        return false;
    }
    const bool tapped = tap(stack->getRightBtn()[index].get());
    advance(0.5);
    lookAtTheScreen();
    return tapped;
}

std::string StoryFixture::barButtonTitle(size_t index) const {
    ui::TabBarController* bar = tabs();
    CustomNavigationController* stack = bar ? stackOfTab(bar->selectedIndex()) : nullptr;
    // Unlike tapBarButton, a missing button is no failure here, so a story can ask about one that
    // may be absent.
    if (!stack || stack->getRightBtn().size() <= index) return "";
    return stack->getRightBtn()[index]->currentTitle();
}

void StoryFixture::goBack() {
    ui::TabBarController* bar = tabs();
    CustomNavigationController* stack = bar ? stackOfTab(bar->selectedIndex()) : nullptr;
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(tapBack(*stack));
    advance(0.5);
    lookAtTheScreen();
}

void StoryFixture::pullPastEnd(ui::ScrollView& list) {
    // The end is computed on each call, so repeated pulls follow a list that grows as it loads.
    list.setContentOffset(list.maxContentOffset());
    settle();
    pullUp(list, 200);
    advance(1);  // the list springs back, the footer loads
}

void StoryFixture::logIn(const std::string& username, const std::string& password) {
    typeInto("请输入用户名/邮箱/手机号", username);
    typeInto("请输入密码", password);
    tapOnScreen("登录");
}

void StoryFixture::chooseTheFirstOption(ui::View* row) {
    // Kept to check at the end that confirming returned to this same form, not to another screen
    // of its class.
    ui::ViewController* form = screen();
    ASSERT_TRUE(tap(row));
    advance(0.5);
    auto* list = screenAs<EduViewController>();
    ASSERT_NE(list, nullptr) << screenName();
    ASSERT_FALSE(testsupport::choiceOptionsIn(list->view().get()).empty());
    ASSERT_TRUE(tap(tagged(EduViewController::kRowTagBase, list->view().get())));
    ASSERT_TRUE(tapBarButton());
    ASSERT_EQ(screen(), form);
}

std::string StoryFixture::answerTheAlert(std::string_view button) {
    // Read before answering, since the answer closes the alert.
    std::string message = alertMessage();
    if (alert()) answerAlert(button);
    advance(0.5);
    return message;
}

// ---- the service

std::vector<std::string> StoryFixture::column(const std::string& sql) const {
    return standIn_->column(sql);
}

std::string StoryFixture::lastCode(const std::string& mobile) const {
    return standIn_->lastCode(mobile);
}

}  // namespace stories
