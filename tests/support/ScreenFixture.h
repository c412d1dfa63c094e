#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Reachability.h"
#include "host/HeadlessHost.h"
#include "support/FakeService.h"
#include "support/MainLoop.h"
#include "support/MainThreadWaitGuard.h"
#include "support/RequestFixture.h"
#include "support/ViewFinder.h"
#include "ui/DatePicker.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

class CustomNavigationController;

namespace ui {
class AlertView;
class Button;
class ImageView;
class ApplicationDelegate;
class ScrollView;
class Slider;
class TableView;
class TableViewCell;
class TextField;
}  // namespace ui

namespace testsupport {

// A test of screens: one main loop on the manual clock and one temporary data folder, a FakeService
// that InitData::Path() points at, no cookies, no member, a network that is there (switch it with
// `network->set(false)`), the real standard alert (so a test answers it as a person would), a headless
// phone, named pictures and every kit simulator reset. It hosts one screen on a navigation stack, or
// launches an application delegate (start-up then makes the window).
//
//   TEST_F(SampleFormTest, SaveAlertsTheFirstEmptyRowAndSendsNothing) {  // tests/frame
//       show(ui::make<SampleFormScreen>());
//       const size_t start = mark();
//       tap(field("请输入姓名"));
//       type("王芳");
//       tap("保存");
//       EXPECT_EQ(alertMessage(), "手机号码不能为空");
//       answerAlert("确定");
//       EXPECT_TRUE(receivedSince(start).empty());
//   }
class ScreenFixture : public ::testing::Test {
  protected:
    ScreenFixture();
    ~ScreenFixture() override;

    // ---- hosting
    // Makes `screen` the root of a navigation stack in a new key window, then settles.
    template <class T>
    std::shared_ptr<T> show(std::shared_ptr<T> screen) {
        host(screen);
        return screen;
    }
    void host(const ui::ViewControllerPtr& screen);
    // Pushes on / pops off the hosted stack, then settles.
    void push(const ui::ViewControllerPtr& screen);
    void pop();
    ui::NavigationController* stack() const { return stack_.get(); }
    // Launches the application with this delegate (it makes its own window), then settles. The
    // fixture keeps the delegate until the test ends.
    void launch(const std::shared_ptr<ui::ApplicationDelegate>& delegate);
    // The top screen of a tab's stack (the key window's root is a tab bar controller); nullptr when
    // there is none.
    ui::ViewController* topScreenOfTab(int tab) const;
    // How the top screen of a stack is found: the top of the application's stack
    // (CustomNavigationController) or of a ui::NavigationController; a test may put its own rule here.
    static std::function<ui::ViewController*(ui::ViewController&)>& stackTop();

    // ---- time
    void settle() { loop.settle(); }
    // Lets time pass on the manual clock (timers fire, animations land), then settles.
    void advance(double seconds);

    // ---- finding (see ViewFinder.h); each fails the test when nothing matches
    ui::View* text(std::string_view text, const ui::View* root = nullptr);
    ui::TextField* field(std::string_view textOrPlaceholder, const ui::View* root = nullptr);
    ui::View* tagged(int tag, const ui::View* root = nullptr);
    // The text field in the row titled `title` (see findBesideIn).
    ui::TextField* fieldBeside(std::string_view title, const ui::View* root = nullptr);
    ui::TextField* fieldBeside(ui::ViewController& screen, std::string_view title) {
        return fieldBeside(title, screen.view().get());
    }
    // The button that shows this resource picture (its normal-state image) / the image view that does.
    ui::Button* pictured(std::string_view imageName, const ui::View* root = nullptr);
    ui::ImageView* imageView(std::string_view imageName, const ui::View* root = nullptr);
    template <class T>
    T* one(const ui::View* root = nullptr, size_t nth = 0) {
        T* found = findIn<T>(root, nth);
        if (!found) ADD_FAILURE() << "no view of that class shows\n" << dump();
        return found;
    }
    // The cell that shows a row of the table, scrolled into view first (as a person scrolls to it);
    // fails the test when the table has no such row.
    ui::TableViewCell* rowCell(ui::TableView& table, int row, int section = 0);
    // Whether the text shows anywhere (no failure).
    bool shows(std::string_view text, const ui::View* root = nullptr) const {
        return findTextIn(text, root) != nullptr;
    }

    // ---- acting, as a person would; each settles afterwards
    // Taps the centre of the part of the view that shows. Fails (and taps nothing) when the view is
    // missing, does not show, or is covered there by another view (the loading overlay, an alert's
    // dimming, the keyboard, a view on top): a person could not tap it either.
    bool tap(const ui::View* view);
    bool tap(std::string_view shownText) { return tap(text(shownText)); }
    // Taps the stack's back button (see StackReading.h); fails when it does not show.
    bool tapBack(const CustomNavigationController& stack);
    void type(const std::string& text);
    void pressReturn();
    // Drags the content of a scroll view down (a pull to refresh) or up (a pull for more) by
    // `distance` points from its middle, coming to rest before the finger lifts.
    void pullDown(const ui::ScrollView& scroll, double distance = 120);
    void pullUp(const ui::ScrollView& scroll, double distance = 120);
    // Chooses a day on a date picker / moves a slider, and sends its value-changed action.
    void chooseDate(ui::DatePicker& picker, const ui::DatePicker::Day& day);
    void moveSlider(ui::Slider& slider, double value);

    // ---- alerts (the real ones)
    std::shared_ptr<ui::AlertView> alert() const;
    // The message of the alert on screen, "" when none.
    std::string alertMessage() const;
    // Taps the button of the alert on screen; fails when there is no alert or no such button.
    bool answerAlert(std::string_view buttonTitle);

    // ---- the service
    // A mark in what the service received; receivedSince() gives what came after it.
    size_t mark() const { return service.count(); }
    std::vector<RecordedRequest> receivedSince(size_t mark) const;

    // The view tree as text, for failure messages.
    std::string dump(const ui::View* root = nullptr) const;

    TempDataFolder data;
    MainLoop loop;
    FakeService service;
    std::shared_ptr<base::FixedReachability> network = std::make_shared<base::FixedReachability>(true);
    std::unique_ptr<host::HeadlessHost> device;
    // A request that would freeze the window (started on the main thread, not allowed) fails the test.
    MainThreadWaitGuard mainThreadWaits;

  private:
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::NavigationController> stack_;
    std::shared_ptr<ui::ApplicationDelegate> delegate_;
};

}  // namespace testsupport
