#pragma once
// The application as a person meets it: started by its delegate on a headless phone, talking to the
// stand-in service (in-process, on a copy of its demo data, on a fixed clock), with nothing scripted:
// the fake service of the screen fixture must receive nothing at all. A story reads as what the person
// does (taps on what shows, typing, tab switches, shakes, going back) and what the person then sees.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppDelegate.h"
#include "app/WelcomeViewController.h"
#include "frame/CustomNavigationController.h"
#include "service/Service.h"
#include "support/AppScreenFixture.h"
#include "support/ScreenReading.h"
#include "support/StandIn.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace ui {
class ScrollView;
}

namespace stories {

// The stand-in service's clock in every story (the demo data is seeded at it).
inline constexpr int64_t kServiceNow = testsupport::kStandInNow;

class StoryFixture : public testsupport::AppScreenFixture {
  protected:
    // The tabs, left to right.
    enum Tab { Home = 0, Jobs = 1, SpareTime = 2, Mine = 3 };
    void SetUp() override;
    void TearDown() override;

    // ---- the application's life
    // Starts the application as the phone does (the delegate's launch), then lets the tab bar slide in.
    void launchApp();
    // A phone that has run the application before: the guide was seen.
    void launchPastTheGuide();
    // Ends it as the end of the process would: the screens go, and with them everything held in
    // memory (the session record unless stored, the current id, cookies, the kits' state); the
    // settings and the documents folder stay.
    void quitApp();
    void relaunchApp() {
        quitApp();
        launchApp();
    }

    // ---- what the person sees
    ui::TabBarController* tabs() const;
    CustomNavigationController* stackOfTab(int tab) const;
    // The screen on top of the selected tab's stack.
    ui::ViewController* screen() const;
    template <class T>
    T* screenAs() const {
        return dynamic_cast<T*>(screen());
    }
    // The title in the selected tab's bar.
    std::string barTitle() const;
    // Whether the text shows on the current screen (its bar aside).
    bool screenShows(std::string_view text) const;
    // The class of the current screen, for failure messages.
    std::string screenName() const;
    // The class of a screen.
    static std::string classOf(const ui::ViewController& shown);
    // Draws the phone's screen as it shows now. Every text drawn is checked: a story fails on any text
    // cut without an ellipsis, any button's title cut, and any two texts drawn over each other
    // (ui::debug's checks). The acting helpers below look after each step.
    void lookAtTheScreen();
    // The control laid just before a label in its row, over it or beside it (an icon above a
    // counter, a transparent button over a text).
    static ui::View* controlBefore(const ui::View& label);

    // ---- acting
    // Taps the tab's item in the tab bar.
    void chooseTab(int tab);
    // Taps the text as the current screen shows it (not the bar's title).
    bool tapOnScreen(std::string_view text);
    // Taps the field that shows the placeholder (or text) on the current screen, empties it, types
    // and presses Return.
    void typeInto(std::string_view placeholder, const std::string& text);
    // The bar's right button, by position.
    bool tapBarButton(size_t index = 0);
    std::string barButtonTitle(size_t index = 0) const;
    // The bar's back button; then lets the slide land.
    void goBack();
    // Scrolls the list to its end and pulls it up past the end, until `done` or `maxPulls` pulls.
    template <class Done>
    void pullUntil(ui::ScrollView& list, Done done, int maxPulls = 60) {
        for (int pull = 0; pull < maxPulls && !done(); ++pull) pullPastEnd(list);
    }
    void pullPastEnd(ui::ScrollView& list);
    // Types the user name and the password into the login screen on top and taps "登录".
    void logIn(const std::string& username, const std::string& password);
    // A single-choice row: its list opens, the first option is ticked and confirmed.
    void chooseTheFirstOption(ui::View* row);
    // Taps the rows of a tree picker that show these names, one level after the other.
    void openInTree(ui::ViewController& picker, const std::vector<std::string>& names) {
        for (const auto& name : names) {
            ui::TableView* table = testsupport::tableIn(picker.view().get());
            ASSERT_NE(table, nullptr) << "no list for " << name;
            ui::TableViewCell* cell = nullptr;
            for (int row = 0; row < testsupport::shownRowCount(*table) && !cell; ++row) {
                ui::TableViewCell* shown = rowCell(*table, row);
                if (testsupport::treeRowTitle(shown) == name) cell = shown;
            }
            ASSERT_NE(cell, nullptr) << "no row " << name;
            ASSERT_TRUE(tap(cell));
            advance(0.5);
        }
    }
    // Answers the alert on screen with its button; the message it showed ("" when none showed).
    std::string answerTheAlert(std::string_view button = "确定");

    // ---- the service
    service::Service& standIn() { return standIn_->service(); }
    // Stops the service under the application, as the end of its program would; its store stays.
    void stopTheService() { standIn_->stop(); }
    // Starts it again on the same store and port, as a new start of its program would.
    void startTheServiceAgain() { standIn_->restart(); }
    const std::filesystem::path& standInFolder() const { return standIn_->folder(); }
    // One column of a query on the service's store.
    std::vector<std::string> column(const std::string& sql) const;
    // The last SMS code the service kept for that number.
    std::string lastCode(const std::string& mobile) const;

    std::shared_ptr<AppDelegate> app;

  private:
    std::unique_ptr<testsupport::StandIn> standIn_;
};

}  // namespace stories
