/*
 * Hosts screens or a whole application on a headless device and works them as a finger would: find
 * a view, check that a touch would reach it, act, then settle. Screens enter through host, push or
 * launch; the finders search what is shown and fail the test with a dump of the view tree when
 * nothing fits. Taps on views, alert buttons and the back button all pass through tap, which holds
 * the reachability checks. The window, stack and device belong to the fixture, while alerts, key
 * window and simulators are process-wide and are reset around each test.
 */
#include "support/ScreenFixture.h"

#include <cstdio>
#include <sstream>

#include "base/Http.h"
#include "base/MainThreadWait.h"
#include "core/InitData.h"
#include "frame/CustomNavigationController.h"
#include "support/SimulatorResets.h"
#include "support/StackReading.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace testsupport {

namespace {

std::string number(double v) {
    // Trailing zeros are dropped and six significant digits kept: 44.0 prints as 44, 44.5 as 44.5
    // and 1234.567 as 1234.57.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

void dumpView(const ui::View& view, int depth, std::ostringstream& out) {
    const ui::Rect f = view.frame();
    out << std::string(size_t(depth) * 2, ' ') << view.className() << " (" << number(f.x()) << ","
        << number(f.y()) << "," << number(f.width()) << "," << number(f.height()) << ")";
    const std::string text = shownText(view);
    if (!text.empty()) out << " \"" << text << "\"";
    if (view.tag() != 0) out << " tag=" << view.tag();
    if (view.isHidden()) out << " hidden";
    if (!view.isUserInteractionEnabled()) out << " no-touch";
    out << "\n";
    // A button takes one line in the dump; the views inside it are left out.
    if (dynamic_cast<const ui::Button*>(&view)) return;
    for (const auto& sub : view.subviews()) dumpView(*sub, depth + 1, out);
}

}  // namespace

ScreenFixture::ScreenFixture() {
    // Cookies, simulators and the request state outlive a single test, so leftovers are cleared
    // before anything is built on them. The service address is set before the network, as setting
    // an address puts its own network check in place.
    base::http::clearCookies();
    resetSimulators();
    device = std::make_unique<host::HeadlessHost>();
    InitData::setServiceUrl(service.baseUrl());
    InitData::setAlertPresenter(nullptr);  // start-up installs the real standard alert
    InitData::initData();
    base::setReachability(network);
    InitData::resetProcessState();
}

ScreenFixture::~ScreenFixture() {
    // The order matters from here on. Pending work runs first, while the window, device and
    // delegate it may use still exist.
    settle();
    for (const auto& shown : ui::AlertView::visibleAlerts()) shown->dismissWithClickedButtonIndex(0);
    // The window lets go of the stack before both are dropped, and the settle that follows runs
    // whatever their end has queued.
    if (window_) window_->setRootViewController(nullptr);
    stack_.reset();
    window_.reset();
    settle();
    ui::Application::shared().reset();
    // The delegate is released after the application has been reset, so it outlives the
    // application's use of it.
    delegate_.reset();
    ui::Screen::main().setDeviceActionHandler(nullptr);
    settle();
    // The device goes after the last settle, so work run there still finds it.
    device.reset();
    InitData::setAlertPresenter(nullptr);
    InitData::resetProcessState();
    base::setReachability(nullptr);
    base::http::clearCookies();
    resetSimulators();
}

// ---- hosting

void ScreenFixture::host(const ui::ViewControllerPtr& screen) {
    const base::MainThreadTurn serving;  // as the application does it, in a turn of its loop
    stack_ = ui::make<ui::NavigationController>(screen);
    // A second call reuses the window and replaces only its root, so a test can host several
    // screens in turn.
    if (!window_) {
        window_ = ui::make<ui::Window>();
        window_->setBackgroundColor(ui::Color::white());
        window_->makeKeyAndVisible();
    }
    window_->setRootViewController(stack_);
    settle();
}

void ScreenFixture::push(const ui::ViewControllerPtr& screen) {
    const base::MainThreadTurn serving;  // as the application does it, in a turn of its loop
    // With nothing hosted yet, the pushed screen becomes the root of a new stack.
    if (!stack_) {
        host(screen);
        return;
    }
    stack_->pushViewController(screen, false);
    settle();
}

void ScreenFixture::pop() {
    const base::MainThreadTurn serving;  // as the application does it, in a turn of its loop
    // Without a hosted stack this only settles.
    if (stack_) stack_->popViewController(false);
    settle();
}

void ScreenFixture::launch(const std::shared_ptr<ui::ApplicationDelegate>& delegate) {
    // The fixture keeps its own reference, so the delegate lives until the destructor drops it.
    delegate_ = delegate;
    ui::Application::shared().launch(delegate);
    settle();
}

std::function<ui::ViewController*(ui::ViewController&)>& ScreenFixture::stackTop() {
    // The rule is static and handed out by reference, so a test program can replace it for its own
    // containers, and the replacement stays for later tests. A controller that is no stack is
    // returned as it is, which tells topScreenOfTab that it has arrived.
    static std::function<ui::ViewController*(ui::ViewController&)> rule =
        [](ui::ViewController& c) -> ui::ViewController* {
        if (auto* custom = dynamic_cast<CustomNavigationController*>(&c)) return custom->topViewController();
        auto* nav = dynamic_cast<ui::NavigationController*>(&c);
        return nav ? nav->topViewController() : &c;
    };
    return rule;
}

ui::ViewController* ScreenFixture::topScreenOfTab(int tab) const {
    ui::Window* key = ui::Screen::main().keyWindow();
    auto* tabs = key ? dynamic_cast<ui::TabBarController*>(key->rootViewController()) : nullptr;
    // A null result covers a key window without a tab bar at its root as well as a tab number
    // outside the range.
    if (!tabs || tab < 0 || size_t(tab) >= tabs->viewControllers().size()) return nullptr;
    // A stack may sit inside a wrapper: follow the rule until it stops moving.
    ui::ViewController* current = tabs->viewControllers()[size_t(tab)].get();
    // For a custom stack holding a plain screen, the first step moves to the screen and the second
    // returns the same screen, which ends the loop. An empty stack gives null and ends it too. The
    // limit of 8 steps stops a rule that leads round in a circle.
    for (int depth = 0; current && depth < 8; ++depth) {
        ui::ViewController* next = stackTop()(*current);
        if (next == current) break;
        current = next;
    }
    return current;
}

// ---- time

void ScreenFixture::advance(double seconds) {
    loop.advance(seconds);
    // Timers fired on the way may have started work on other threads, which loop.advance does not
    // wait for.
    settle();
}

// ---- finding

ui::View* ScreenFixture::text(std::string_view shown, const ui::View* root) {
    ui::View* found = findTextIn(shown, root);
    if (!found) ADD_FAILURE() << "nothing shows \"" << shown << "\"\n" << dump(root);
    return found;
}

ui::TextField* ScreenFixture::field(std::string_view textOrPlaceholder, const ui::View* root) {
    // Other views may show the same text, such as a label with the field's title, so matches that
    // are not text fields are passed over.
    for (ui::View* v : findAllTextIn(textOrPlaceholder, root)) {
        if (auto* f = dynamic_cast<ui::TextField*>(v)) return f;
    }
    // A field whose typed text hides its placeholder.
    for (auto* f : findAllIn<ui::TextField>(root)) {
        if (f->placeholder() == textOrPlaceholder) return f;
    }
    ADD_FAILURE() << "no text field shows \"" << textOrPlaceholder << "\"\n" << dump(root);
    return nullptr;
}

ui::TextField* ScreenFixture::fieldBeside(std::string_view title, const ui::View* root) {
    ui::TextField* found = findBesideIn<ui::TextField>(title, root);
    if (!found) ADD_FAILURE() << "no text field shows beside \"" << title << "\"\n" << dump(root);
    return found;
}

ui::View* ScreenFixture::tagged(int tag, const ui::View* root) {
    ui::View* found = findTagIn(tag, root);
    if (!found) ADD_FAILURE() << "no view with tag " << tag << " shows\n" << dump(root);
    return found;
}

ui::Button* ScreenFixture::pictured(std::string_view imageName, const ui::View* root) {
    ui::Button* found = findButtonWithImageIn(imageName, root);
    if (!found) ADD_FAILURE() << "no button pictured \"" << imageName << "\" shows\n" << dump(root);
    return found;
}

ui::ImageView* ScreenFixture::imageView(std::string_view imageName, const ui::View* root) {
    ui::ImageView* found = findImageIn(imageName, root);
    if (!found) ADD_FAILURE() << "no image view of \"" << imageName << "\" shows\n" << dump(root);
    return found;
}

// ---- acting

bool ScreenFixture::tapBack(const CustomNavigationController& stack) {
    ui::Button* back = backButton(stack);
    if (!back) {
        ADD_FAILURE() << "the bar shows no back button\n" << dump();
        return false;
    }
    return tap(back);
}

bool ScreenFixture::tap(const ui::View* view) {
    if (!view) {
        ADD_FAILURE() << "cannot tap a view that is missing";
        return false;
    }
    ui::Point center;
    // The point is the centre of the part that shows, so a view partly scrolled away is tapped
    // where it can be seen.
    if (!host::HeadlessHost::visibleCenter(*view, center)) {
        ADD_FAILURE() << "cannot tap " << view->className() << " \"" << shownText(*view)
                      << "\": it does not show\n"
                      << dump();
        return false;
    }
    // What a finger there would touch must be the view or inside it; or, for a view that takes no
    // touches itself (a label), the row behind it, with nothing on the way up refusing touches (the
    // loading overlay blocks its whole screen that way).
    ui::View* touched = viewTouchedAt(center);
    std::string blocker;
    if (!touched) {
        // A non-empty blocker is both the verdict and the reason given in the failure.
        blocker = "nothing takes touches there";
    } else if (touched->isDescendantOf(view)) {
        // the view itself or something inside it: a real tap
    } else if (!view->isDescendantOf(touched)) {
        // The view touched is neither inside the target nor one of its ancestors, so the finger
        // would land on something unrelated.
        blocker = "it is covered by " + touched->className() + " \"" + shownText(*touched) + "\"";
    } else {
        // Here an ancestor takes the touch. For a label in a row the walk goes from the label up
        // to the row, and the tap counts if nothing between them refuses touches. The label itself
        // is exempt, as it may well take none. When several views refuse, the outermost is named.
        for (const ui::View* v = view; v && v != touched; v = v->superview()) {
            if (!v->isUserInteractionEnabled() && v != view)
                blocker = "it is blocked: " + v->className() + " above it takes no touches";
        }
        // A control is meant to take its own touches, so one whose touch falls through to an
        // ancestor, such as a disabled button in a row, is an error and not a tap on the row.
        if (blocker.empty() && dynamic_cast<const ui::Control*>(view)) blocker = "it takes no touches now";
    }
    if (!blocker.empty()) {
        ADD_FAILURE() << "cannot tap " << view->className() << " \"" << shownText(*view) << "\" at ("
                      << number(center.x) << "," << number(center.y) << "): " << blocker << "\n"
                      << dump();
        return false;
    }
    // The tap is sent to the point through the device, not to the view, so it takes the same path
    // as a real touch.
    device->tap(center);
    settle();
    return true;
}

void ScreenFixture::type(const std::string& typed) {
    device->typeText(typed);
    settle();
}

void ScreenFixture::pressReturn() {
    device->pressReturn();
    settle();
}

void ScreenFixture::pullDown(const ui::ScrollView& scroll, double distance) {
    ui::Point center;
    if (!host::HeadlessHost::visibleCenter(scroll, center)) {
        ADD_FAILURE() << "cannot pull a list that does not show\n" << dump();
        return;
    }
    // The finger starts at the visible centre and moves down: from (160, 240) a distance of 100
    // ends at (160, 340).
    device->drag(center, {center.x, center.y + distance});
    settle();
}

void ScreenFixture::pullUp(const ui::ScrollView& scroll, double distance) {
    ui::Point center;
    if (!host::HeadlessHost::visibleCenter(scroll, center)) {
        ADD_FAILURE() << "cannot pull a list that does not show\n" << dump();
        return;
    }
    // The finger moves up, so the y coordinate falls by the distance.
    device->drag(center, {center.x, center.y - distance});
    settle();
}

ui::TableViewCell* ScreenFixture::rowCell(ui::TableView& table, int row, int section) {
    // The section is checked first, so the table is not asked for the rows of a section past its
    // end.
    if (section >= table.numberOfSections() || row >= table.numberOfRows(section)) {
        ADD_FAILURE() << "the table has no row " << row << " in section " << section << "\n" << dump();
        return nullptr;
    }
    // A row outside the visible part may have no cell, so it is scrolled into view and settled
    // before its cell is asked for.
    table.scrollToRow(ui::IndexPath{section, row}, ui::TableViewScrollPosition::None, false);
    settle();
    auto cell = table.cellForRow(ui::IndexPath{section, row});
    if (!cell) ADD_FAILURE() << "row " << row << " does not show\n" << dump();
    // The plain pointer does not keep the cell alive; use it before the table reloads or scrolls.
    return cell.get();
}

void ScreenFixture::chooseDate(ui::DatePicker& picker, const ui::DatePicker::Day& day) {
    // A hidden picker fails the test, but the day is still set and the action still sent.
    if (!picker.isVisibleOnScreen()) ADD_FAILURE() << "the date picker does not show";
    picker.setDay(day);
    // The action is sent by hand, to tell the picker's targets of the new day as a user's choice
    // would.
    picker.sendActions(ui::ControlEvent::ValueChanged);
    settle();
}

void ScreenFixture::moveSlider(ui::Slider& slider, double value) {
    if (!slider.isVisibleOnScreen()) ADD_FAILURE() << "the slider does not show";
    slider.setValue(value);
    // Targets are told once, with the final value, without the steps a dragging finger would pass
    // through.
    slider.sendActions(ui::ControlEvent::ValueChanged);
    settle();
}

// ---- alerts

std::shared_ptr<ui::AlertView> ScreenFixture::alert() const {
    return ui::AlertView::topAlert();
}

std::string ScreenFixture::alertMessage() const {
    const auto shown = alert();
    return shown ? shown->message() : std::string();
}

bool ScreenFixture::answerAlert(std::string_view buttonTitle) {
    const auto shown = alert();
    if (!shown) {
        ADD_FAILURE() << "no alert shows";
        return false;
    }
    ui::Button* button = shown->buttonAtIndex(shown->indexOfButtonWithTitle(std::string(buttonTitle)));
    if (!button) {
        ADD_FAILURE() << "the alert \"" << shown->message() << "\" has no button \"" << buttonTitle << "\"";
        return false;
    }
    // Going through tap means that an alert button which is covered or takes no touches fails the
    // test.
    return tap(button);
}

// ---- the service

std::vector<RecordedRequest> ScreenFixture::receivedSince(size_t mark) const {
    auto all = service.requests();
    // The mark is a count of requests taken earlier. With a mark of 3 and 5 requests now, those at
    // indexes 3 and 4 are returned. A mark at or past the end, as after the service was cleared,
    // gives an empty list.
    if (mark >= all.size()) return {};
    return std::vector<RecordedRequest>(all.begin() + std::ptrdiff_t(mark), all.end());
}

std::string ScreenFixture::dump(const ui::View* root) const {
    std::ostringstream out;
    if (root) {
        dumpView(*root, 0, out);
    } else {
        // Without a root every window is written, so alerts or overlays in windows of their own
        // appear in the dump too.
        for (ui::Window* w : ui::Screen::main().windows()) dumpView(*w, 0, out);
    }
    return out.str();
}

}  // namespace testsupport
