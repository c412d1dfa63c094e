/*
 * Checks a table cell's four text labels and a strip of chips that can be deleted one by one. The
 * cell has a label only once its text has been set, so the tests call the setters first and then
 * read frames, colours and whether the text is cut. The strip tests share one screen, one strip
 * and a recorder set as its delegate; they tap the chips' own delete buttons and compare the
 * strip's geometry, its texts and the indexes the delegate received.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/InitData.h"
#include "frame/CollectionTableViewCell.h"
#include "frame/MeSelectedView.h"
#include "support/Drawn.h"
#include "support/ScreenFixture.h"
#include "ui/Button.h"
#include "ui/Debug.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

namespace {

using ui::Rect;

class CellStripTest : public testsupport::ScreenFixture {};

TEST_F(CellStripTest, CellLabelsTakeTheirPlacesAndStyleOneSwapsTimeAndValue) {
    // The frames below hold for a cell that was given no size, on a 320-point screen. Time and
    // value both end at x = 300, 20 points from the right edge.
    ASSERT_EQ(InitData::Width(), 320);
    auto cell = ui::make<CollectionTableViewCell>();
    cell->setTitle("软件工程师");
    cell->setMessage("深圳市某某公司");
    cell->setTime("2014-05-01");
    cell->setValue("已查看");
    EXPECT_EQ(cell->title()->frame(), Rect(20, 18, 220, 20));
    EXPECT_EQ(cell->message()->frame(), Rect(20, 45, 185, 15));
    EXPECT_EQ(cell->time()->frame(), Rect(180, 18, 120, 20));
    EXPECT_EQ(cell->value()->frame(), Rect(150, 45, 150, 15));
    EXPECT_EQ(cell->separator()->frame(), Rect(15, 80, 290, 1));
    EXPECT_EQ(cell->value()->textColor(), gfx::Color::rgb(243, 134, 58));
    EXPECT_EQ(cell->time()->textAlignment(), gfx::TextAlign::Right);

    cell->setStyle(2);  // not a style: nothing moves
    EXPECT_EQ(cell->time()->frame(), Rect(180, 18, 120, 20));
    cell->setStyle(1);
    EXPECT_EQ(cell->time()->frame(), Rect(150, 45, 150, 15));
    EXPECT_EQ(cell->value()->frame(), Rect(180, 18, 120, 20));
}

TEST_F(CellStripTest, CellTitleFollowsTheCellWidthAndColourTypesRecolour) {
    auto cell = ui::make<CollectionTableViewCell>();
    cell->setSize({400, 81});
    cell->setTitle("标题");
    cell->setMessage("信息");
    // Widths follow the cell: the title gets width - 100 and the message width - 135, so 400 gives
    // 300 and 265 where 320 gave 220 and 185.
    EXPECT_EQ(cell->title()->frame().width(), 300);
    EXPECT_EQ(cell->message()->frame().width(), 265);

    // Before the labels exist the colour setters do nothing.
    cell->setTimeColorType(1);
    cell->setValueColorType(2);
    cell->setTime("今天");
    cell->setValue("面试");
    struct Case {
        int type;
        gfx::Color color;
    };
    // Type 7 has to leave the colour alone, so it's tried first: after another type the label
    // would no longer have the colour saved here.
    const gfx::Color before = cell->time()->textColor();
    for (const Case& c :
         {Case{7, before}, Case{0, gfx::Color::rgb(135, 135, 135)}, Case{1, gfx::Color::rgb(237, 113, 45)},
          Case{2, gfx::Color::rgb(252, 84, 89)}, Case{-1, gfx::Color::rgb(252, 84, 89)}}) {
        cell->setTimeColorType(c.type);
        cell->setValueColorType(c.type);
        EXPECT_EQ(cell->time()->textColor(), c.color) << c.type;
    }
    EXPECT_EQ(cell->value()->textColor(), gfx::Color::rgb(252, 84, 89));
}

TEST_F(CellStripTest, ALongTitleOrMessageEndsWithAnEllipsisBeforeTheTextBesideIt) {
    const std::string longName = "上海浦江互联网科技有限公司上海浦东新区分公司";
    struct Case {
        const char* what;
        // An empty message, time or value means the setter isn't called, so that label doesn't
        // exist and its getter gives null; the checks below skip it.
        std::string title, message, time, value;
        int style;
        bool titleWhole, messageWhole;
    };
    const std::vector<Case> cases = {
        {"a long company over its date", longName, "互联网 | 浦东新区", "2025-10-04 13:40", "已下载", 0,
         false, true},
        {"a long job and company beside a state and a date", "高级前端开发工程师（电商平台方向，可远程）",
         longName, "2025-10-07 12:55", "企业未查看", 1, false, false},
        {"short texts read whole", "上海浦江", "互联网", "2025-10-04 13:40", "面议", 0, true, true},
        {"no date: the title keeps its width", longName, "", "", "", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cell = ui::make<CollectionTableViewCell>();
        cell->setSize({320, 81});
        cell->setTitle(c.title);
        if (!c.message.empty()) cell->setMessage(c.message);
        if (!c.time.empty()) cell->setTime(c.time);
        if (!c.value.empty()) cell->setValue(c.value);
        cell->setStyle(c.style);
        cell->layoutIfNeeded();
        for (const ui::Label* label : {cell->title(), cell->message(), cell->time(), cell->value()}) {
            if (label) EXPECT_EQ(ui::debug::overlappingText(*label), "") << label->text();
        }
        EXPECT_EQ(testsupport::drawn::wholeTextShows(*cell->title()), c.titleWhole);
        if (cell->message()) EXPECT_EQ(testsupport::drawn::wholeTextShows(*cell->message()), c.messageWhole);
        // Without a date beside it the title keeps its 220 points and is still cut, because the
        // name itself is longer.
        if (c.time.empty()) EXPECT_EQ(cell->title()->frame().width(), 220);
    }
}

struct Deletions : MeSelectedDelegate {
    std::vector<int> deleted;
    void deleteItem(int index) override { deleted.push_back(index); }
};

class StripTest : public testsupport::ScreenFixture {
  protected:
    StripTest() {
        screen = ui::make<ui::ViewController>();
        show(screen);
        strip = ui::make<MeSelectedView>(Rect(-1, 40, InitData::Width() + 2, 1));
        strip->setDelegate(deletions);
        screen->view()->addSubview(strip);
    }
    // Relies on the order of a chip's subviews, text first and button second. `chip` counts from 0
    // while the buttons' tags count from 1.
    ui::Button* deleteButton(int chip) {
        return static_cast<ui::Button*>(strip->subviews()[chip]->subviews()[1].get());
    }
    std::vector<double> chipYs() {
        std::vector<double> ys;
        for (const auto& chip : strip->subviews()) ys.push_back(chip->frame().y());
        return ys;
    }
    std::vector<int> tags() {
        std::vector<int> out;
        for (size_t i = 0; i < strip->subviews().size(); ++i) out.push_back(deleteButton(int(i))->tag());
        return out;
    }

    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<MeSelectedView> strip;
    std::shared_ptr<Deletions> deletions = std::make_shared<Deletions>();
};

TEST_F(StripTest, ChipsStackAndADeletionClosesTheGap) {
    for (const char* text : {"计算机软件", "互联网", "通信"}) strip->addString(text);
    settle();
    // Chip i sits at y = 15 + 45 * i, and n chips make the strip 15 + 45 * n high: 150 for three,
    // 105 for two. An empty strip goes to 1, not 15.
    EXPECT_EQ(chipYs(), (std::vector<double>{15, 60, 105}));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(strip->frame(), Rect(-1, 40, InitData::Width() + 2, 150));

    ASSERT_TRUE(tap(deleteButton(1)));
    EXPECT_EQ(chipYs(), (std::vector<double>{15, 60}));
    // Tags are renumbered after a deletion, and the delegate's indexes are positions at the moment
    // of the tap: deleting the middle chip, then the first one twice, reports 1, 0, 0.
    EXPECT_EQ(tags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(strip->frame().height(), 105);
    EXPECT_EQ(deletions->deleted, std::vector<int>{1});
    EXPECT_EQ(strip->selectedItem(), (std::vector<std::string>{"计算机软件", "通信"}));

    ASSERT_TRUE(tap(deleteButton(0)));
    EXPECT_EQ(strip->selectedItem(), std::vector<std::string>{"通信"});
    EXPECT_EQ(strip->selectedCount(), 1);
    EXPECT_EQ(chipYs(), std::vector<double>{15});
    ASSERT_TRUE(tap(deleteButton(0)));
    EXPECT_EQ(strip->selectedCount(), 0);
    EXPECT_EQ(strip->frame().height(), 1);
    EXPECT_EQ(deletions->deleted, (std::vector<int>{1, 0, 0}));

    // Grown again from 1 point, the first chip is back at 15.
    strip->addString("金融");
    EXPECT_EQ(chipYs(), std::vector<double>{15});
    EXPECT_EQ(tags(), std::vector<int>{1});
}

TEST_F(StripTest, ALongTextIsCutAt280Points) {
    strip->addString(std::string(60, 'W'));
    strip->addString("短");
    const ui::View& longChip = *strip->subviews()[0];
    EXPECT_EQ(longChip.frame().width(), 310);
    EXPECT_EQ(longChip.subviews()[0]->frame(), Rect(5, 0, 280, 30));
    // The button reaches 5 points past the chip's right edge and past the text's top and bottom: x
    // 275 to 315 on a 310-point chip, y -5 to 35 around a 30-point text.
    EXPECT_EQ(deleteButton(0)->frame(), Rect(275, -5, 40, 40));
    EXPECT_LT(strip->subviews()[1]->frame().width(), 60);
}

}  // namespace
