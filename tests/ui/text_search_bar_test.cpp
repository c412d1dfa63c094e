/*
 * Checks a search bar through the calls its delegate receives. The fixture puts one bar in the
 * window with a screen that logs each callback as a short string, so a test can compare the whole
 * sequence, order included. Input goes to the text field inside the bar, and the bar passes on its
 * editing, change, search and cancel events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/AppHarness.h"
#include "support/FormHarness.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

using ui::make;
using ui::Rect;
using Events = std::vector<std::string>;

// A keyword screen: searches on the search key and closes the keyboard; an emptied bar gets a single
// space back, as the spare-time skills tab does.
class Screen : public ui::SearchBarDelegate {
  public:
    Events events;
    bool refillEmpty = false;

    void searchBarTextDidBeginEditing(ui::SearchBar&) override { events.push_back("begin"); }
    void searchBarTextDidEndEditing(ui::SearchBar&) override { events.push_back("end"); }
    void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override {
        events.push_back("change:" + text);
        // Sets the text from inside the change callback. This cannot loop, because a single space
        // is not empty.
        if (refillEmpty && text.empty()) bar.setText(" ");
    }
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override {
        // Logged before the keyboard is closed, since giving up focus logs "end" in turn.
        events.push_back("search:" + bar.text());
        bar.resignFirstResponder();
    }
    void searchBarCancelButtonClicked(ui::SearchBar&) override { events.push_back("cancel"); }
};

class SearchBarTest : public ::testing::Test {
  protected:
    testsupport::AppHarness app;
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    std::shared_ptr<ui::SearchBar> bar;

    void SetUp() override {
        // The height works out at 35.5 points.
        bar = make<ui::SearchBar>(Rect(0, 0, 320, 568.0 / 480 * 30));
        bar->setPlaceholder("请输入关键字");
        bar->setDelegate(screen);
        app.window()->addSubview(bar);
        app.settle();
    }
};

TEST_F(SearchBarTest, TypingReportsEachChangeAndTheSearchKeySearches) {
    // The placeholder given to the bar reaches its inner field, which is what lets the tests find
    // that field by name.
    ASSERT_EQ(testsupport::findField(app, "请输入关键字"), &bar->textField());
    ASSERT_TRUE(testsupport::typeInto(app, "请输入关键字", "会计"));
    EXPECT_TRUE(bar->isFirstResponder());
    EXPECT_EQ(ui::Keyboard::returnKeyType(), ui::ReturnKeyType::Search);
    app.pressReturn();
    EXPECT_EQ(screen->events, (Events{"begin", "change:会", "change:会计", "search:会计", "end"}));
    EXPECT_FALSE(ui::Keyboard::isVisible());
}

TEST_F(SearchBarTest, ADelegateMayRefillTheTextWhileItIsReported) {
    screen->refillEmpty = true;
    ASSERT_TRUE(testsupport::typeInto(app, "请输入关键字", "a"));
    app.pressBackspace();
    EXPECT_EQ(bar->text(), " ");
    // The refill with a space adds no "change: " entry: text set by code is not reported, even in
    // the middle of a report.
    EXPECT_EQ(screen->events, (Events{"begin", "change:a", "change:"}));
}

TEST_F(SearchBarTest, TheCancelButtonShowsWhenAskedAndNarrowsTheField) {
    const double wide = bar->textField().frame().width();
    EXPECT_EQ(app.findText("取消"), nullptr);
    bar->setShowsCancelButton(true);
    bar->setText("会计");
    // The narrower field appears only after layout, so the app settles before widths are compared.
    app.settle();
    app.writePng("search_bar_with_cancel");
    EXPECT_LT(bar->textField().frame().width(), wide);
    ASSERT_TRUE(app.tap("取消"));
    // Cancel is the sole entry: setting the text was silent, and tapping the button did not begin
    // editing.
    EXPECT_EQ(screen->events, (Events{"cancel"}));
    bar->setShowsCancelButton(false);
    app.settle();
    EXPECT_EQ(app.findText("取消"), nullptr);
    EXPECT_EQ(bar->textField().frame().width(), wide);
}

TEST_F(SearchBarTest, EndEditingAboveTheBarClosesTheKeyboard) {
    ASSERT_TRUE(bar->becomeFirstResponder());
    EXPECT_TRUE(ui::Keyboard::isVisible());
    // Called on the window, not the bar, so the request has to find the focused field further
    // down.
    app.window()->endEditing();
    EXPECT_FALSE(bar->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::isVisible());
    EXPECT_EQ(screen->events, (Events{"begin", "end"}));
}

}  // namespace
