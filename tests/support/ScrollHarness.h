#pragma once
#include <string_view>

#include "AppHarness.h"
#include "ui/IndexPath.h"
#include "ui/ScrollView.h"

namespace ui {
class TableView;
class TableViewCell;
}  // namespace ui

// Scrolling in tests: scrolling scroll views by code and by finger, and tapping table rows.
namespace testsupport {

// Lets the clock run in frame steps until the scroll view has stopped moving (no deceleration, no
// scrolling animation); false when it still moves after maxSeconds.
bool finishScrolling(AppHarness& app, ui::ScrollView& scroll, double maxSeconds = 10);

// Sets the content offset without animation and settles.
void scrollTo(AppHarness& app, ui::ScrollView& scroll, ui::Point offset);

// A finger drag over the scroll view: down at the centre of its visible part, moved by `finger`
// (the content follows the other way once the finger has gone about 10 points), lifted as
// AppHarness::drag does (speed 0: at rest). Settles; a deceleration is left to finishScrolling.
void dragScroll(AppHarness& app, ui::ScrollView& scroll, ui::Point finger, double speed = 0);
// The same, lifted at 1500 points per second (or `speed`), then runs until the content rests.
void flickScroll(AppHarness& app, ui::ScrollView& scroll, ui::Point finger, double speed = 1500);

// A finger held on a scroll view that moves the content to chosen offsets, past the edges too (where
// it pulls against the rubber band), one move a frame; for what watches the offset while dragging.
class ScrollDrag {
  public:
    // Puts the finger down at the centre of the visible part of the scroll view and moves it 12
    // points along `direction` (the way the finger is going to move), which starts the drag.
    ScrollDrag(AppHarness& app, ui::ScrollView& scroll, ui::Point direction);
    ~ScrollDrag();
    ScrollDrag(const ScrollDrag&) = delete;
    ScrollDrag& operator=(const ScrollDrag&) = delete;

    // Whether the scroll view took the drag.
    bool dragging() const;
    // Moves the finger so that the content offset becomes `offset` (on the axes it can scroll).
    void moveTo(ui::Point offset);
    // Lifts the finger; at rest: after a pause of 0.2 s, so the content does not fly on. Settles.
    void release(bool atRest = true);

  private:
    AppHarness& app_;
    ui::ScrollView& scroll_;
    ui::Point finger_;
    bool down_ = false;
};

// The visible cell of the table whose label (its own or one of its views') shows exactly `text`.
ui::TableViewCell* findCell(ui::TableView& table, std::string_view text);
// Taps a row: scrolls it into the middle first when it does not show. Fails the test when it cannot.
bool tapRow(AppHarness& app, ui::TableView& table, const ui::IndexPath& indexPath);
// Taps the visible row showing the text.
bool tapRow(AppHarness& app, ui::TableView& table, std::string_view text);

}  // namespace testsupport
