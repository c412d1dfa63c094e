/*
 * Checks a TableView against a small in-memory model, Rows, which is both its data source and its
 * delegate. Each test fills Rows and calls build(), which puts a table of 320 by 440 points on
 * screen. With rows 44 points high that is ten rows, and most expected numbers follow from it.
 * Tests that change the data edit Rows first and then tell the table, because the table asks for
 * the counts again and compares them with the announced change. Cell pointers and the count of
 * cells made show whether cells were kept or reused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/AppHarness.h"
#include "support/ScrollHarness.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace {

using testsupport::finishScrolling;
using testsupport::flickScroll;
using ui::IndexPath;
using ui::make;
using ui::Point;
using ui::Rect;
using ui::TableView;
using ui::TableViewCell;
using ui::TableViewCellPtr;

// Rows of texts in sections; counts the cells it had to make because none came back for reuse.
struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
    // Tests edit this directly; the table learns of a change only through the insert, delete or
    // reload call that follows.
    std::vector<std::vector<std::string>> sections;
    std::vector<std::string> headers;
    // Rows without an entry give no height, and the table then uses its own 44 points.
    std::map<IndexPath, double> heights;
    std::vector<IndexPath> selected;
    int made = 0;
    // Tested only for null, as a switch: didSelectRow() deselects in the table it is handed.
    TableView* deselectIn = nullptr;

    static std::vector<std::string> numbered(int count, const std::string& prefix = "Row ") {
        std::vector<std::string> rows;
        rows.reserve(count);
        for (int i = 0; i < count; ++i) rows.push_back(prefix + std::to_string(i));
        return rows;
    }

    int numberOfSections(TableView&) override { return int(sections.size()); }
    int numberOfRows(TableView&, int section) override { return int(sections[size_t(section)].size()); }
    TableViewCellPtr cellForRow(TableView& table, const IndexPath& ip) override {
        // A cell that comes back still carries its former row's text, so the text is set below for
        // reused and new cells alike. Only the new ones are counted.
        auto cell = table.dequeueReusableCell("row");
        if (!cell) {
            cell = make<TableViewCell>(ui::TableViewCellStyle::Default, "row");
            ++made;
        }
        cell->textLabel().setText(sections[size_t(ip.section)][size_t(ip.row)]);
        return cell;
    }
    std::string titleForHeader(TableView&, int section) override {
        // There may be fewer titles than sections; the rest get an empty string.
        return size_t(section) < headers.size() ? headers[size_t(section)] : std::string();
    }
    std::optional<double> heightForRow(TableView&, const IndexPath& ip) override {
        const auto it = heights.find(ip);
        if (it == heights.end()) return std::nullopt;
        return it->second;
    }
    void didSelectRow(TableView& table, const IndexPath& ip) override {
        // Recorded before any deselection, so the tap stays on record even when the row is
        // deselected at once.
        selected.push_back(ip);
        if (deselectIn) table.deselectRow(ip, true);
    }
};

std::string textOf(const TableViewCellPtr& cell) {
    // A missing cell turns into a readable mismatch in the comparison instead of a null access.
    return cell ? cell->textLabel().text() : std::string("(none)");
}

// Unlike a fixture with a SetUp(), this one leaves the table null until build() is called, so a
// test can set heights or headers before the table first asks for them.
class TableViewTest : public ::testing::Test {
  protected:
    void build(std::vector<std::vector<std::string>> sections,
               ui::TableViewStyle style = ui::TableViewStyle::Plain) {
        // The model is filled before the table gets its data source, so its first questions
        // already find the rows.
        rows->sections = std::move(sections);
        table = make<TableView>(Rect(0, 20, 320, 440), style);
        table->setDataSource(rows);
        table->setDelegate(rows);
        app.window()->addSubview(table);
        app.settle();
    }

    testsupport::AppHarness app;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<TableView> table;
};

TEST_F(TableViewTest, TenThousandRowsScrollToTheEndWithAScreenfulOfCells) {
    build({Rows::numbered(10000)});
    // 440 points of 44-point rows: ten rows, eleven when one is cut at each end.
    const int mostVisible = 11;
    EXPECT_LE(int(table->visibleCells().size()), mostVisible);
    // The last offset: 10000 * 44 = 440000 points of rows less the 440 in view, so 439560.
    const double end = table->maxContentOffset().y;
    ASSERT_EQ(end, 10000 * 44 - 440);
    // Fast flicks, then (as they run into the end) short drags, until the last row shows.
    for (int i = 0; i < 400 && table->contentOffset().y < end; ++i) {
        // The limit of 400 rounds keeps the loop finite if the table stops short. The number of
        // cells is checked after each flick, not just at the end.
        flickScroll(app, *table, Point(0, -300), 8000);
        ASSERT_LE(int(table->visibleCells().size()), mostVisible);
    }
    EXPECT_EQ(table->contentOffset().y, end);
    EXPECT_EQ(textOf(table->cellForRow(IndexPath(0, 9999))), "Row 9999");
    // Two more than can show at once are allowed, for cells made before others had come back.
    // Without reuse there would be thousands.
    EXPECT_LE(rows->made, mostVisible + 2);
    // Every row that shows has its own cell, showing that row.
    for (const IndexPath& ip : table->indexPathsForVisibleRows())
        EXPECT_EQ(textOf(table->cellForRow(ip)), "Row " + std::to_string(ip.row));
}

TEST_F(TableViewTest, OnlyRowsInViewHaveCells) {
    build({Rows::numbered(1000)});
    EXPECT_EQ(textOf(table->cellForRow(IndexPath(0, 0))), "Row 0");
    // The row exists but is out of view, and gets the same null answer as the rows below that
    // don't exist.
    EXPECT_EQ(table->cellForRow(IndexPath(0, 500)), nullptr);
    EXPECT_EQ(table->cellForRow(IndexPath(0, 5000)), nullptr);  // no such row
    EXPECT_EQ(table->cellForRow(IndexPath(3, 0)), nullptr);

    table->scrollToRow(IndexPath(0, 500), ui::TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), IndexPath(0, 500));
    EXPECT_EQ(textOf(table->cellForRow(IndexPath(0, 500))), "Row 500");
    EXPECT_EQ(table->cellForRow(IndexPath(0, 0)), nullptr);
    EXPECT_EQ(table->rectForRow(IndexPath(0, 500)), Rect(0, 500 * 44, 320, 44));
    // Row 500 covers y 22000 up to 22044, where the next row starts, so 22043 still belongs to it.
    EXPECT_EQ(table->indexPathForRowAt(Point(10, 500 * 44 + 43)), IndexPath(0, 500));

    table->scrollToRow(IndexPath(0, 999), ui::TableViewScrollPosition::Top, false);  // as far as it goes
    // Row 999 starts at 43956, but the last offset is 44000 - 440 = 43560, so it shows at the
    // bottom instead of the top.
    EXPECT_EQ(table->contentOffset().y, 1000 * 44 - 440);
    table->scrollToRow(IndexPath(0, 100), ui::TableViewScrollPosition::Middle, false);
    // The row's middle, 4400 + 22, is put at half the view's height, 220, which gives 4202.
    EXPECT_EQ(table->contentOffset().y, 100 * 44 + 22 - 220);
}

TEST_F(TableViewTest, RowHeightsFromTheDelegatePlaceTheRows) {
    // Set before build(), so the table's first layout already uses them.
    rows->heights = {{IndexPath(0, 1), 81}, {IndexPath(0, 2), 50}};
    build({Rows::numbered(100)});
    // Row 1 starts at 44 and is 81 tall, so row 2 starts at 125 and, with its 50, row 3 at 175.
    // The other 98 rows keep 44 points each.
    EXPECT_EQ(table->rectForRow(IndexPath(0, 2)), Rect(0, 44 + 81, 320, 50));
    EXPECT_EQ(table->rectForRow(IndexPath(0, 3)).y(), 44 + 81 + 50);
    EXPECT_EQ(table->contentSize().height, 98 * 44 + 81 + 50);
    EXPECT_EQ(table->indexPathForRowAt(Point(10, 130)), IndexPath(0, 2));
}

TEST_F(TableViewTest, DeletedAndInsertedRowsKeepTheOtherRowsCells) {
    build({Rows::numbered(20)});
    // The pointers are kept to compare identity later: equal text alone wouldn't show that a row
    // kept its own cell.
    const TableViewCellPtr three = table->cellForRow(IndexPath(0, 3));
    const TableViewCellPtr four = table->cellForRow(IndexPath(0, 4));
    const TableViewCellPtr five = table->cellForRow(IndexPath(0, 5));
    table->selectRow(IndexPath(0, 6), false, ui::TableViewScrollPosition::None);

    // The model changes first. When deleteRows() asks for the count it has to find 19, which
    // matches 20 less the one row named.
    rows->sections[0].erase(rows->sections[0].begin() + 4);
    table->deleteRows({IndexPath(0, 4)}, ui::TableViewRowAnimation::Fade);
    EXPECT_EQ(table->cellForRow(IndexPath(0, 3)), three);
    // The former row 5 is now row 4 and brings its cell along. The selection moves in the same
    // way, from 6 to 5.
    EXPECT_EQ(table->cellForRow(IndexPath(0, 4)), five);
    EXPECT_EQ(textOf(table->cellForRow(IndexPath(0, 4))), "Row 5");
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 5));
    // The table gives the new rows at once, while the deleted row's cell stays in the view until
    // its animation ends.
    EXPECT_EQ(four->superview(), table.get());  // fading out
    app.advance(0.4);
    EXPECT_EQ(four->superview(), nullptr);
    EXPECT_EQ(five->frame(), Rect(0, 4 * 44, 320, 44));

    // Inserting at 1 pushes everything from there on down by one: the cell of the old row 3 is now
    // at 4, five goes from 4 to 5, and the selection from 5 back to 6.
    rows->sections[0].insert(rows->sections[0].begin() + 1, "New");
    table->insertRows({IndexPath(0, 1)}, ui::TableViewRowAnimation::Bottom);
    EXPECT_EQ(textOf(table->cellForRow(IndexPath(0, 1))), "New");
    EXPECT_EQ(table->cellForRow(IndexPath(0, 4)), three);
    EXPECT_EQ(table->cellForRow(IndexPath(0, 5)), five);
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 6));
    EXPECT_EQ(table->cellForRow(IndexPath(0, 6))->isSelected(), true);
    app.advance(0.4);
    // The row pushed out of view at the bottom gave its cell back.
    for (const IndexPath& ip : table->indexPathsForVisibleRows())
        EXPECT_EQ(textOf(table->cellForRow(ip)), rows->sections[0][size_t(ip.row)]);
}

TEST_F(TableViewTest, AnActionRowOpensAndMovesUnderTheTappedRow) {
    // Open a row under row 2, then close it and open one under row 6 while the first animation runs.
    build({Rows::numbered(10)});
    // A reference into the model, so each edit below is visible to the table as soon as it is
    // told.
    auto& data = rows->sections[0];
    // Three updates follow with no time in between, each one an edit and then its matching call.
    // The edit can't be left for later, because every call compares the counts at that moment.
    // Index 6 is counted after the first action row has gone, which places the new one right after
    // "Row 5".
    data.insert(data.begin() + 3, "Actions");
    table->insertRows({IndexPath(0, 3)}, ui::TableViewRowAnimation::Bottom);
    data.erase(data.begin() + 3);
    table->deleteRows({IndexPath(0, 3)}, ui::TableViewRowAnimation::Bottom);
    data.insert(data.begin() + 6, "Actions");
    table->insertRows({IndexPath(0, 6)}, ui::TableViewRowAnimation::Bottom);
    // Time for the overlapping animations to run out, so that only their end state is checked.
    app.advance(0.5);
    std::vector<std::string> shown;
    for (const auto& cell : table->visibleCells()) shown.push_back(textOf(cell));
    // Ten rows fill the 440 points. A cell left over from the removed action row would show up as
    // an extra or repeated entry.
    EXPECT_EQ(shown, (std::vector<std::string>{"Row 0", "Row 1", "Row 2", "Row 3", "Row 4", "Row 5",
                                               "Actions", "Row 6", "Row 7", "Row 8"}));
    // A cell caught in two animations must not be left partly faded.
    for (const auto& cell : table->visibleCells()) EXPECT_EQ(cell->alpha(), 1);
}

TEST_F(TableViewTest, ACountThatDoesNotMatchTheChangeReloadsInstead) {
    build({Rows::numbered(5)});
    rows->sections[0] = {"A", "B"};
    // Five rows less one would be 4, but the model now has 2. The table can't match its cells to
    // that, so it reads everything anew.
    table->deleteRows({IndexPath(0, 0)}, ui::TableViewRowAnimation::Fade);  // three went, not one
    EXPECT_EQ(table->numberOfRows(0), 2);
    EXPECT_EQ(textOf(table->cellForRow(IndexPath(0, 1))), "B");
    EXPECT_EQ(table->cellForRow(IndexPath(0, 2)), nullptr);
    // With two rows, 7 is no valid position, and the model wasn't changed either; the table ends
    // up with what the model says.
    table->insertRows({IndexPath(0, 7)}, ui::TableViewRowAnimation::Fade);  // no such place
    EXPECT_EQ(table->numberOfRows(0), 2);
}

TEST_F(TableViewTest, TappingARowSelectsItAndTellsTheDelegate) {
    build({Rows::numbered(50)});
    ASSERT_TRUE(testsupport::tapRow(app, *table, "Row 3"));
    EXPECT_EQ(rows->selected, (std::vector<IndexPath>{IndexPath(0, 3)}));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 3));
    EXPECT_TRUE(table->cellForRow(IndexPath(0, 3))->isSelected());

    // A row below the screen is scrolled into view first.
    ASSERT_TRUE(testsupport::tapRow(app, *table, IndexPath(0, 40)));
    EXPECT_EQ(rows->selected.back(), IndexPath(0, 40));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 40));

    // A drag that starts on a row scrolls and selects nothing.
    const size_t taps = rows->selected.size();
    // The finger moves down, which scrolls back up from row 40's position and so has room to go.
    testsupport::dragScroll(app, *table, Point(0, 100));
    EXPECT_EQ(rows->selected.size(), taps);
    // The touch may have highlighted the row before it became a drag; that highlight has to be
    // gone.
    for (const auto& cell : table->visibleCells()) EXPECT_FALSE(cell->isHighlighted());

    // Deselected with animation the look fades, the state goes at once.
    rows->deselectIn = table.get();
    const auto cell = table->visibleCells().front();
    // The delegate deselects from inside didSelectRow(), so the state is checked right after the
    // tap, with no time given to the fade.
    ASSERT_TRUE(app.tap(cell.get()));
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_FALSE(cell->isSelected());

    table->setAllowsSelection(false);
    ASSERT_TRUE(app.tap(cell.get()));
    // One more than before the drag: the tap that was deselected again counts, the one made with
    // selection off doesn't.
    EXPECT_EQ(rows->selected.size(), taps + 1);
}

TEST_F(TableViewTest, AButtonInARowTakesItsTapNotTheRow) {
    build({Rows::numbered(20)});
    auto cell = table->cellForRow(IndexPath(0, 1));
    auto button = ui::Button::custom(Rect(250, 5, 60, 34));
    button->setTitle("删除");
    // Placed in the row's content view, so a touch on it lies within the row as well and both
    // could claim the tap.
    cell->contentView().addSubview(button);
    int pressed = 0;
    button->addTarget(ui::ControlEvent::TouchUpInside, [&] { ++pressed; });
    app.settle();
    ASSERT_TRUE(app.tap("删除"));
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(rows->selected.empty());
}

TEST_F(TableViewTest, SectionsHaveTitledHeadersThatStayPinnedInPlainStyle) {
    rows->headers = {"第一组", "第二组"};
    build({Rows::numbered(30, "A"), Rows::numbered(30, "B")});
    EXPECT_EQ(table->rectForHeader(0), Rect(0, 0, 320, 22));
    // The first header takes 22 points and its 30 rows 1320, then comes the second header's 22, so
    // the row starts at 1364.
    EXPECT_EQ(table->rectForRow(IndexPath(1, 0)).y(), 22 + 30 * 44 + 22);
    ASSERT_NE(app.findText("第一组"), nullptr);
    EXPECT_EQ(app.findText("第二组"), nullptr);  // not in view yet

    testsupport::scrollTo(app, *table, Point(0, 300));
    ui::View* header = app.findText("第一组");
    ASSERT_NE(header, nullptr);
    // Frames are in content coordinates, so a pinned header's y equals the scroll offset.
    EXPECT_EQ(header->superview()->frame().y(), 300);  // at the top of the view
    // Its section scrolling out pushes it up.
    testsupport::scrollTo(app, *table, Point(0, 22 + 30 * 44 - 10));
    // The offset is 1332 and the first section ends at 1342, leaving 10 points for a header of 22.
    // It is pushed up to 1342 - 22 = 1320, 12 points above the visible top.
    EXPECT_EQ(app.findText("第一组")->superview()->frame().y(), 30 * 44);  // its bottom where its rows end
    ASSERT_NE(app.findText("第二组"), nullptr);
}

TEST_F(TableViewTest, HeaderAndFooterViewsFrameTheRows) {
    build({Rows::numbered(3)});
    // Made 100 wide on purpose: the table stretches both views to its own 320 and keeps only their
    // heights.
    auto header = make<ui::View>(Rect(0, 0, 100, 120));
    auto footer = make<ui::View>(Rect(0, 0, 100, 30));
    table->setTableHeaderView(header);
    table->setTableFooterView(footer);
    EXPECT_EQ(header->frame(), Rect(0, 0, 320, 120));
    EXPECT_EQ(table->rectForRow(IndexPath(0, 0)).y(), 120);
    // The footer follows the last row, 120 + 132 = 252, and its 30 points bring the content to
    // 282.
    EXPECT_EQ(footer->frame(), Rect(0, 120 + 3 * 44, 320, 30));
    EXPECT_EQ(table->contentSize().height, 120 + 3 * 44 + 30);
    EXPECT_EQ(table->cellForRow(IndexPath(0, 0))->frame().y(), 120);
}

TEST_F(TableViewTest, SeparatorLinesFollowTheStyleAndInset) {
    // The last two fields say whether a line is expected at 5 and at 100 points from the left. An
    // inset of 15 lies between the two, so it clears the first and keeps the second.
    struct Case {
        const char* name;
        ui::TableViewSeparatorStyle style;
        double inset;
        bool lineAt5;
        bool lineAt100;
    };
    const Case cases[] = {
        {"single line, inset 15", ui::TableViewSeparatorStyle::SingleLine, 15, false, true},
        {"single line, no inset", ui::TableViewSeparatorStyle::SingleLine, 0, true, true},
        {"none", ui::TableViewSeparatorStyle::None, 0, false, false},
    };
    build({Rows::numbered(20)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->setSeparatorStyle(c.style);
        table->setSeparatorInset(ui::EdgeInsets(0, c.inset, 0, 0));
        // The table starts at 20 and the first row ends at 64. A quarter of a point above that
        // falls in the bottom half-point, where a thin separator is drawn.
        const double y = 20 + 44 - 0.25;  // the last pixel row of the first row, on screen
        const ui::Color white = ui::Color::white();
        // Anything that isn't white counts as a line, so the check doesn't depend on the
        // separator's colour.
        EXPECT_EQ(app.host().pixel(Point(5, y)) != white, c.lineAt5);
        EXPECT_EQ(app.host().pixel(Point(100, y)) != white, c.lineAt100);
    }
}

TEST_F(TableViewTest, AReloadWithFewerRowsKeepsTheViewWithinTheRows) {
    build({Rows::numbered(100)});
    // Far beyond what the shorter data can offer: 20 rows are 880 points, so the last offset will
    // be 440.
    testsupport::scrollTo(app, *table, Point(0, 3000));
    // The new prefix tells fresh rows from old ones, so a cell that kept its former text would be
    // noticed.
    rows->sections[0] = Rows::numbered(20, "N");
    table->reloadData();
    // The reload itself brings the offset back from 3000; no scrolling or waiting is needed.
    EXPECT_EQ(table->contentOffset().y, 20 * 44 - 440);
    EXPECT_EQ(textOf(table->cellForRow(IndexPath(0, 19))), "N19");
    // Scrolling and the reload together stay within about one screenful, so the cells in use were
    // offered for reuse.
    EXPECT_LE(rows->made, 12);
}

TEST_F(TableViewTest, CellStylesLayTheirTextsSideBySideOrStacked) {
    build({Rows::numbered(1)});
    auto value1 = make<TableViewCell>(ui::TableViewCellStyle::Value1, "v");
    value1->textLabel().setText("姓名");
    value1->detailTextLabel()->setText("张三");
    value1->setAccessoryType(ui::TableViewCellAccessory::DisclosureIndicator);
    auto subtitle = make<TableViewCell>(ui::TableViewCellStyle::Subtitle, "s");
    subtitle->textLabel().setText("标题");
    subtitle->detailTextLabel()->setText("说明");
    // These cells were never given to a table, so they are laid out by hand before their frames
    // are read.
    for (auto* cell : {value1.get(), subtitle.get()}) cell->layoutIfNeeded();

    // The default style has no second label and answers null, so callers have to check before
    // using it.
    EXPECT_EQ(make<TableViewCell>()->detailTextLabel(), nullptr);
    // Value 1: the detail ends where the content view (shortened by the accessory) ends, right of the text.
    const Rect text = value1->textLabel().frame();
    const Rect detail = value1->detailTextLabel()->frame();
    // At least 8 points narrower than the full 320 once the accessory has taken its room.
    EXPECT_LT(value1->contentView().frame().width(), 320 - 8);
    EXPECT_LE(text.maxX(), detail.minX());
    EXPECT_LT(detail.maxX(), value1->contentView().frame().width());
    // Subtitle: the detail under the text.
    EXPECT_LE(subtitle->textLabel().frame().maxY(), subtitle->detailTextLabel()->frame().minY());
    // Stacked labels share the same left edge.
    EXPECT_EQ(subtitle->textLabel().frame().x(), subtitle->detailTextLabel()->frame().x());
}

}  // namespace
