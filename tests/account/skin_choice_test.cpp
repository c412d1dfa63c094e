// The colour choice: what a tap stores and which row is ticked, then and on reopening.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/SkinViewController.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "frame/CustomNavigationController.h"
#include "frame/NavigationBarView.h"
#include "gfx/Image.h"
#include "support/ScreenFixture.h"
#include "support/ScreenStub.h"
#include "support/StackReading.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

// Opens the colour screen on one navigation stack that the whole test shares, and reads the rows
// back from the view tree. Stored settings outlive a closed screen, which is what the reopening
// checks rely on.
class SkinChoiceTest : public testsupport::ScreenFixture {
  protected:
    // The first call builds the stack over a stub screen and hosts it; later calls push onto the
    // same stack. Each call makes a new screen, so its ticks come from the stored setting and not
    // from an earlier screen.
    std::shared_ptr<SkinViewController> openSkin() {
        if (!stack_) {
            stack_ = ui::make<CustomNavigationController>(ui::make<ScreenStub>());
            host(stack_);
        }
        auto skin = ui::make<SkinViewController>();
        stack_->pushAndDisplayViewController(skin);
        settle();
        return skin;
    }
    void close() {
        stack_->dismissViewController();
        settle();
    }
    // Row k: the row showing colour k's text.
    static ui::View* row(SkinViewController& skin, int k) {
        // The row is found as the parent of the label with the colour's text, so a label nested
        // one level deeper would return the wrong view.
        ui::View* label = testsupport::findTextIn(SkinViewController::kTexts[k], skin.view().get());
        return label ? label->superview() : nullptr;
    }
    // The rows ticked, as their indices; every other row shows the empty mark.
    static std::vector<int> ticked(SkinViewController& skin) {
        std::vector<int> out;
        for (int k = 0; k < 3; ++k) {
            ui::View* shown = row(skin, k);
            if (!shown) {
                // A missing row is reported as a failure and skipped, so the remaining rows are
                // still read.
                ADD_FAILURE() << "no row " << k;
                continue;
            }
            const auto marks = testsupport::findAllIn<ui::ImageView>(shown);
            const auto has = [&marks](const char* name) {
                return std::any_of(marks.begin(), marks.end(), [name](const ui::ImageView* mark) {
                    // Marks are told apart by comparing with the image that gfx::Image::named
                    // gives for the name.
                    return mark->image() == gfx::Image::named(name);
                });
            };
            if (has(SkinViewController::kTicked))
                out.push_back(k);
            else
                EXPECT_TRUE(has("white_dui1.png")) << k;
        }
        return out;
    }
    std::shared_ptr<CustomNavigationController> stack_;
};

TEST_F(SkinChoiceTest, RowsTheirTextsAndTheStoredMark) {
    const char* const kTexts[3] = {"红色", "蓝色", "白色"};
    struct Case {
        std::optional<std::string> stored;
        std::vector<int> ticked;
    };
    // With "black" or nothing stored no row is ticked: there is no row for black, and a missing
    // setting is not replaced by a default tick.
    const Case cases[] = {{"black", {}}, {std::nullopt, {}}, {"red", {0}}, {"blue", {1}}, {"white", {2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        if (c.stored)
            base::settings().set("skinColor", *c.stored);
        else
            base::settings().remove("skinColor");
        auto skin = openSkin();
        EXPECT_EQ(testsupport::barTitle(*stack_), "更换皮肤");
        EXPECT_EQ(skin->view()->backgroundColor(), gfx::Color::rgb(235, 235, 235));
        for (int k = 0; k < 3; ++k) {
            ui::View* shown = row(*skin, k);
            ASSERT_NE(shown, nullptr) << kTexts[k];
            // Tags count from 1 while rows count from 0.
            EXPECT_EQ(shown->tag(), k + 1);
            // Rows are 40 high with a gap of 1 before each, so they start at 1, 42 and 83.
            EXPECT_EQ(shown->frame().y(), 1 + 41 * k);
            EXPECT_EQ(shown->frame().height(), 40);
        }
        EXPECT_EQ(ticked(*skin), c.ticked);
        close();
    }
}

TEST_F(SkinChoiceTest, ATapStoresItsColourAndTicksOnlyItsRowForGood) {
    base::settings().set("skinColor", "black");
    // The bar is expected in this one colour after every case, whichever choice was stored.
    const gfx::Color accent = gfx::Color::rgb(247, 54, 61);
    struct Case {
        std::vector<int> taps;
        std::string stored;
        int row;
    };
    // Several taps are made on the same open screen and the last one counts: 2, 0, 1 ends on blue.
    // Settings are not reset between cases, so the second case starts with blue stored by the
    // first.
    const Case cases[] = {{{1}, "blue", 1}, {{0}, "red", 0}, {{2, 0, 1}, "blue", 1}, {{1, 2}, "white", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto skin = openSkin();
        for (int k : c.taps) ASSERT_TRUE(tap(row(*skin, k)));
        EXPECT_EQ(base::settings().getString("skinColor"), c.stored);
        // Comparing the whole list also proves that the tick of an earlier tap is gone.
        EXPECT_EQ(ticked(*skin), std::vector<int>{c.row});
        EXPECT_EQ(stack_->navBar()->backgroundColor(), accent);
        close();
        // Reopened, and as a restart reads the stored file.
        auto again = openSkin();
        EXPECT_EQ(ticked(*again), std::vector<int>{c.row});
        close();
        // A second Settings object reads the file itself, so a value held in memory but not
        // written out would fail here.
        EXPECT_EQ(base::Settings(base::paths::preferences() / "settings.json").getString("skinColor"),
                  c.stored);
    }
}

}  // namespace
