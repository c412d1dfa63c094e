// The debug checks: views, layout and tables touched off the main thread, and delegates released
// right after they were handed to a view, abort a debug build where the fault is made.
#include <gtest/gtest.h>

#include <thread>

#include "support/AppHarness.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

using namespace ui;

namespace {

#ifndef NDEBUG

class Rows : public TableViewDataSource {
  public:
    int numberOfRows(TableView&, int) override { return 0; }
    TableViewCellPtr cellForRow(TableView&, const IndexPath&) override { return nullptr; }
};

class DebugChecksDeathTest : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(DebugChecksDeathTest, ViewsOnScreenAndTablesAreMainThreadOnly) {
    testsupport::AppHarness app;
    auto label = make<Label>(Rect(0, 0, 100, 20));
    auto table = make<TableView>(Rect(0, 20, 320, 300));
    app.window()->addSubview(label);
    const auto offMain = [](const std::function<void()>& fn) { std::thread(fn).join(); };
    EXPECT_DEATH(offMain([&] { label->setText("新职位"); }), "off the main thread");
    EXPECT_DEATH(offMain([&] { label->setFrame(Rect(0, 0, 50, 20)); }), "off the main thread");
    EXPECT_DEATH(offMain([&] { app.window()->layoutIfNeeded(); }), "off the main thread");
    EXPECT_DEATH(offMain([&] { table->reloadData(); }), "off the main thread");

    // A view in no window may be built anywhere (a cell made ahead of time).
    offMain([] { make<Label>(Rect(0, 0, 10, 10))->setText("ok"); });
    label->setText("主线程");  // and on the main thread, of course
}

TEST_F(DebugChecksDeathTest, ADelegateMadeInlineAndDroppedIsReported) {
    testsupport::AppHarness app;
    auto table = make<TableView>(Rect(0, 0, 320, 300));
    app.window()->addSubview(table);
    EXPECT_DEATH(
        {
            table->setDataSource(std::make_shared<Rows>());
            app.loop().runUntilIdle();
        },
        "released right after it was set");
    auto field = make<TextField>(Rect(0, 0, 100, 30));
    EXPECT_DEATH(
        {
            field->setDelegate(std::make_shared<TextFieldDelegate>());
            app.loop().runUntilIdle();
        },
        "text field delegate");

    // Kept delegates, and a view that goes with its delegate, are fine.
    auto rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    auto gone = make<TableView>(Rect(0, 0, 10, 10));
    gone->setDataSource(std::make_shared<Rows>());
    gone.reset();
    app.settle();
}

#endif

}  // namespace
