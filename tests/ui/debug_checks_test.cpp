// The debug checks: views, layout and tables touched off the main thread, and delegates released
// right after they were handed to a view, abort a debug build where the fault is made; texts drawn
// cut or over each other are reported as they are drawn.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gfx/Canvas.h"
#include "support/AppHarness.h"
#include "ui/Button.h"
#include "ui/Debug.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

using namespace ui;

namespace {

#ifndef NDEBUG

class Rows : public TableViewDataSource {
  public:
    // With no rows there is no index path a table would need a cell for, so the null below is
    // enough.
    int numberOfRows(TableView&, int) override { return 0; }
    TableViewCellPtr cellForRow(TableView&, const IndexPath&) override { return nullptr; }
};

class DebugChecksDeathTest : public ::testing::Test {
  protected:
    // The threadsafe style runs the test binary afresh for each death check instead of only
    // forking. That matters here because these tests start threads, and a fork copies only the
    // calling one.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(DebugChecksDeathTest, ViewsOnScreenAndTablesAreMainThreadOnly) {
    testsupport::AppHarness app;
    auto label = make<Label>(Rect(0, 0, 100, 20));
    auto table = make<TableView>(Rect(0, 20, 320, 300));
    app.window()->addSubview(label);
    // Joins at once, so the call has finished before the next line and the references captured by
    // fn stay valid. An abort on the thread ends the whole process, which is the child of the
    // death check.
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
    // The temporary is the only owner the test has, and it is gone at the end of its statement.
    // The loop runs inside the death check too, so a report made on a later turn still counts.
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
    // The local pointer rows keeps this delegate alive past the settle below.
    table->setDataSource(rows);
    auto gone = make<TableView>(Rect(0, 0, 10, 10));
    gone->setDataSource(std::make_shared<Rows>());
    // The view goes before the loop runs again, so its dropped delegate must not be reported.
    // Nothing is asserted afterwards: a wrong report would abort the test at settle().
    gone.reset();
    app.settle();
}

// ---- texts as they are drawn

// Ideographs are one em wide in the pinned face: a 15-pt name of ten takes 150 points.
const std::string kLongName = "上海浦江互联网科技有限";
const std::string kDate = "2025-10-09";

struct Drawn {
    std::string text;
    std::string why;
};

class DrawnTextChecks : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reporter is set through a free function rather than on app, and it holds this;
        // TearDown has to replace it with an empty one before the fixture is destroyed.
        ui::debug::setCutTextReporter([this](const Label& label, const std::string& why) {
            reports.push_back({label.text(), why});
        });
    }
    void TearDown() override { ui::debug::setCutTextReporter({}); }

    // A row of the window's width, 20 points high at y 100, to lay texts in.
    std::shared_ptr<View> row() {
        // The window holds the row as well, so it stays on screen until a test removes it.
        auto r = makeBox(Rect(0, 100, 320, 20), {});
        app.window()->addSubview(r);
        return r;
    }
    static std::shared_ptr<Label> label(View& in, const Rect& frame, const std::string& text,
                                        gfx::TextAlign align = gfx::TextAlign::Left) {
        auto l = makeLabel(frame, text, {gfx::Font::system(15), Color::black(), align});
        in.addSubview(l);
        return l;
    }
    static std::shared_ptr<Button> button(View& in, const Rect& frame, const std::string& title) {
        auto b = makeButton(frame, title, {gfx::Font::system(15), Color::black(), gfx::TextAlign::Center});
        in.addSubview(b);
        return b;
    }
    // What drawing the screen reports, and the reports then forgotten.
    std::vector<Drawn> draw() {
        // Settles first so that layout is done, then draws, since the reports are made as texts
        // are drawn. The exchange leaves the list empty for the next case.
        app.settle();
        app.host().render();
        return std::exchange(reports, {});
    }
    static std::string describe(const std::vector<Drawn>& drawn) {
        std::string out;
        // The second test compares this output word for word, so a change of quotes or line ends
        // has to be made there too.
        for (const auto& d : drawn) out += "\"" + d.text + "\": " + d.why + "\n";
        return out;
    }

    testsupport::AppHarness app;
    std::vector<Drawn> reports;
};

TEST_F(DrawnTextChecks, TextsDrawnOverEachOtherAreReported) {
    // A name from x 20 running 150 points, and a date right-aligned in a label ending at 300: the
    // date's ten digits (about 80 points) begin near x 220.
    struct Case {
        const char* what;
        std::function<void(View&)> build;
        bool reported;
    };
    const std::vector<Case> cases = {
        {"a long name under its date",
         [](View& r) {
             // The doubled name fills its frame from 20 to 240, past x 220 where the date's digits
             // begin.
             label(r, Rect(20, 0, 220, 20), kLongName + kLongName);
             label(r, Rect(180, 0, 120, 20), kDate, gfx::TextAlign::Right);
         },
         true},
        {"the name ellipsised before the date begins",
         [](View& r) {
             // The same texts, but the name's frame ends at 200, exactly where the date's begins.
             label(r, Rect(20, 0, 180, 20), kLongName + kLongName);
             label(r, Rect(200, 0, 100, 20), kDate, gfx::TextAlign::Right);
         },
         false},
        {"a frame reaching under the date with a short name",
         [](View& r) {
             // The frames still share 180 to 240, but two ideographs take 30 points and end at 50:
             // what counts is the text drawn, not the frame.
             label(r, Rect(20, 0, 220, 20), "上海");
             label(r, Rect(180, 0, 120, 20), kDate, gfx::TextAlign::Right);
         },
         false},
        {"a button's title over a label",
         [](View& r) {
             label(r, Rect(20, 0, 200, 20), kLongName);
             // Four ideographs take 60 points; centred between 140 and 240 they cover 160 to 220,
             // and the end of the name reaches in there.
             button(r, Rect(140, 0, 100, 20), "清空记录");
         },
         true},
        {"lines stacked one under the other",
         [](View& r) {
             // This frame ends at y 0, where the next one starts: touching edges are not an
             // overlap.
             label(r, Rect(20, -20, 280, 20), kLongName);
             label(r, Rect(20, 0, 280, 20), kLongName);
         },
         false},
        {"a hidden, a transparent and an empty label under the name",
         [](View& r) {
             label(r, Rect(20, 0, 280, 20), kLongName);
             // Each of these lies over the name from x 40 but draws no text, through being hidden,
             // fully transparent or empty.
             label(r, Rect(40, 0, 100, 20), kDate)->setHidden(true);
             label(r, Rect(40, 0, 100, 20), kDate)->setAlpha(0);
             label(r, Rect(40, 0, 100, 20), "");
             button(r, Rect(40, 0, 100, 20), "");
         },
         false},
        {"a name over a picture",
         [](View& r) {
             // The picture spans the whole row; only text over text is reported.
             r.addSubview(makeImageView(Rect(0, 0, 320, 20), gfx::Canvas(Size(320, 20)).image()));
             label(r, Rect(20, 0, 280, 20), kLongName);
         },
         false},
        {"texts whose common part a clipping row hides",
         [](View& r) {
             r.setClipsToBounds(true);
             // The label ends at 330, and the button's centred title covers 320 to 380. They could
             // meet only beyond 320, which is where the row clips.
             label(r, Rect(250, 0, 80, 20), "北京北京北京");
             button(r, Rect(300, 0, 100, 20), "清空记录");
         },
         false},
    };
    for (const Case& c : cases) {
        auto r = row();
        c.build(*r);
        const auto drawn = draw();
        bool overlap = false;
        // Looks for the overlap wording alone, so a report of another kind does not decide the
        // case.
        for (const auto& d : drawn)
            overlap = overlap || d.why.find("drawn over the text") != std::string::npos;
        EXPECT_EQ(overlap, c.reported) << c.what << "\n" << describe(drawn);
        // The next row takes the same place, and texts left here would be drawn under its own.
        r->removeFromSuperview();
    }
}

TEST_F(DrawnTextChecks, AButtonsTitleWithoutRoomOrPastItsButtonIsReported) {
    struct Case {
        const char* what;
        std::function<void(Button&)> build;
        const char* reported;  // "" for none
    };
    // The title takes 60 points. Forty are too few, but an ellipsis is accepted; a picture 100
    // wide fills the button and leaves the title nothing, which is reported.
    const std::vector<Case> cases = {
        {"a title that fits", [](Button&) {}, ""},
        {"a title ellipsised in a narrow button", [](Button& b) { b.setFrame(Rect(20, 0, 40, 20)); }, ""},
        {"a picture that leaves the title no room",
         [](Button& b) { b.setImage(gfx::Canvas(Size(100, 20)).image()); },
         "a button's title with no room on its button"},
        {"a title moved off the button",
         [](Button& b) {
             // The two insets cancel out, so the title keeps its width and moves by 120, more than
             // the button's width of 100.
             b.setTitleEdgeInsets(ui::EdgeInsets{0, 120, 0, -120});
         },
         "a button's title drawn past the edge of its button"},
    };
    for (const Case& c : cases) {
        auto r = row();
        auto b = button(*r, Rect(20, 0, 100, 20), "清空记录");
        c.build(*b);
        const auto drawn = draw();
        // Compares the full description, so a second report would fail the case as well; an empty
        // string stands for no report.
        EXPECT_EQ(describe(drawn), *c.reported ? "\"清空记录\": " + std::string(c.reported) + "\n" : "")
            << c.what;
        r->removeFromSuperview();
    }
}

#endif

}  // namespace
