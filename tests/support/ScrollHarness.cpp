/*
 * Drives scroll views and table rows through AppHarness, by code or with touches at points that
 * show, settling the app after each action. Motion is stepped in frames of 1/60 s on the harness
 * clock. A ScrollDrag puts the finger down on construction, takes any number of moveTo calls and
 * lifts it in release or, failing that, in its destructor. It holds references to the app and the
 * scroll view, so both must outlive it.
 */
#include "ScrollHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui/Label.h"
#include "ui/ScrollPhysics.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace testsupport {

namespace {

constexpr double kFrame = 1.0 / 60;
// More than the roughly 10 points a finger travels before content follows, so one move starts the
// drag.
constexpr double kStartMove = 12;

ui::Point visibleCentre(ui::ScrollView& scroll) {
    ui::Point centre;
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller still goes on with
    // the returned point.
    if (!host::HeadlessHost::visibleCenter(scroll, centre)) ADD_FAILURE() << "the scroll view does not show";
    return centre;
}

}  // namespace

bool finishScrolling(AppHarness& app, ui::ScrollView& scroll, double maxSeconds) {
    // Motion is checked before the clock advances, so a view already at rest costs no time.
    for (double t = 0; t <= maxSeconds; t += kFrame) {
        if (!scroll.isDecelerating() && !scroll.isScrollAnimating()) {
            app.settle();
            return true;
        }
        app.advance(kFrame);
    }
    // The last advance may have ended the motion after the loop's final check.
    return !scroll.isDecelerating() && !scroll.isScrollAnimating();
}

void scrollTo(AppHarness& app, ui::ScrollView& scroll, ui::Point offset) {
    scroll.setContentOffset(offset);
    app.settle();
}

void dragScroll(AppHarness& app, ui::ScrollView& scroll, ui::Point finger, double speed) {
    const ui::Point from = visibleCentre(scroll);
    app.drag(from, from + finger, speed);
}

void flickScroll(AppHarness& app, ui::ScrollView& scroll, ui::Point finger, double speed) {
    dragScroll(app, scroll, finger, speed);
    EXPECT_TRUE(finishScrolling(app, scroll)) << "the content is still moving";
}

// ---- held drags

ScrollDrag::ScrollDrag(AppHarness& app, ui::ScrollView& scroll, ui::Point direction)
    : app_(app), scroll_(scroll) {
    finger_ = visibleCentre(scroll);
    app_.host().touchDown(finger_);
    down_ = true;
    const double length = std::hypot(direction.x, direction.y);
    // Scales the direction to 12 points: (0, -50) has length 50 and becomes (0, -12). A zero
    // direction would divide by zero, so the finger then stays where it is.
    if (length > 0)
        finger_ = finger_ + ui::Point(direction.x / length * kStartMove, direction.y / length * kStartMove);
    app_.host().wait(kFrame);
    app_.host().touchMove(finger_);
    app_.settle();
}

ScrollDrag::~ScrollDrag() {
    if (down_) release();
}

bool ScrollDrag::dragging() const {
    return scroll_.isDragging();
}

void ScrollDrag::moveTo(ui::Point offset) {
    // The content follows the finger one to one in unconstrained offsets (past an edge the rubber
    // band shows less of the pull): work back from where it shows now.
    const ui::Point now = scroll_.contentOffset();
    const ui::Point lo = scroll_.minContentOffset(), hi = scroll_.maxContentOffset();
    const ui::Size size = scroll_.size();
    const bool bounces = scroll_.bounces();
    const ui::scrollphysics::AxisRange rx{lo.x, hi.x, size.width, bounces};
    const ui::scrollphysics::AxisRange ry{lo.y, hi.y, size.height, bounces};
    // Both offsets are converted to unconstrained ones before subtracting; past an edge, the
    // difference between shown offsets would be smaller than the finger travel needed.
    const double dx =
        ui::scrollphysics::inverseElastic(offset.x, rx) - ui::scrollphysics::inverseElastic(now.x, rx);
    const double dy =
        ui::scrollphysics::inverseElastic(offset.y, ry) - ui::scrollphysics::inverseElastic(now.y, ry);
    // The offset grows as the finger goes the other way, hence the minus: within the range, going
    // from y = 100 to 160 moves the finger up 60 points. Keeping the result in finger_ lets the
    // next move or the release start from there.
    finger_ = finger_ - ui::Point(dx, dy);
    app_.host().wait(kFrame);
    app_.host().touchMove(finger_);
    app_.settle();
}

void ScrollDrag::release(bool atRest) {
    // Makes a second release do nothing, and down_ also keeps the destructor from lifting twice.
    if (!down_) return;
    if (atRest) {
        app_.host().wait(0.2);
        // Repeating the move at the same point after the pause shows the finger standing still
        // just before it lifts.
        app_.host().touchMove(finger_);
    }
    app_.host().touchUp(finger_);
    down_ = false;
    app_.settle();
}

// ---- tables

ui::TableViewCell* findCell(ui::TableView& table, std::string_view text) {
    // Only visible cells are searched, so a row scrolled out of view gives nullptr; with duplicate
    // texts the first match wins.
    for (const auto& cell : table.visibleCells()) {
        std::vector<ui::Label*> labels;
        ui::collectViews(*cell, labels);
        for (ui::Label* label : labels) {
            if (label->text() == text) return cell.get();
        }
    }
    return nullptr;
}

bool tapRow(AppHarness& app, ui::TableView& table, const ui::IndexPath& indexPath) {
    // The section is checked first, so numberOfRows is never asked about a section that does not
    // exist.
    if (indexPath.section < 0 || indexPath.section >= table.numberOfSections() || indexPath.row < 0 ||
        indexPath.row >= table.numberOfRows(indexPath.section)) {
        ADD_FAILURE() << "the table has no row " << indexPath.toString();
        return false;
    }
    if (!table.cellForRow(indexPath)) {
        // Without animation the row is in place after one settle, and the cell can be asked for
        // again.
        table.scrollToRow(indexPath, ui::TableViewScrollPosition::Middle, false);
        app.settle();
    }
    auto cell = table.cellForRow(indexPath);
    if (!cell) {
        ADD_FAILURE() << "row " << indexPath.toString() << " has no cell\n" << app.dump();
        return false;
    }
    return app.tap(cell.get());
}

bool tapRow(AppHarness& app, ui::TableView& table, std::string_view text) {
    // The label itself takes no touches: the tap lands on its row.
    for (const auto& cell : table.visibleCells()) {
        std::vector<ui::Label*> labels;
        ui::collectViews(*cell, labels);
        for (ui::Label* label : labels) {
            if (label->text() == text) return app.tap(label);
        }
    }
    ADD_FAILURE() << "no row of the table shows \"" << text << "\"\n" << app.dump();
    return false;
}

}  // namespace testsupport
