#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Dates.h"
#include "gfx/Canvas.h"
#include "support/AppHarness.h"
#include "ui/DatePicker.h"
#include "ui/PageControl.h"
#include "ui/Slider.h"
#include "ui/Window.h"

namespace {

using ui::ControlEvent;
using ui::make;
using ui::Point;
using ui::Rect;

class ControlsTest : public ::testing::Test {
  protected:
    // Where a point of a view is on screen.
    Point onScreen(const ui::View& view, Point p) {
        const Point w = view.convertPoint(p, nullptr);
        return w + app.window()->frame().origin;
    }
    testsupport::AppHarness app;
};

TEST_F(ControlsTest, APageControlKeepsItsPageWithinThePages) {
    struct Case {
        int pages;
        int set;
        int shown;
    };
    const Case cases[] = {{3, 1, 1}, {3, -1, 0}, {3, 3, 2}, {3, 40, 2}, {1, 5, 0}, {0, 2, 0}};
    auto dots = make<ui::PageControl>(Rect(0, 100, 320, 30));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, set " + std::to_string(c.set));
        dots->setNumberOfPages(c.pages);
        dots->setCurrentPage(c.set);
        EXPECT_EQ(dots->currentPage(), c.shown);
    }
    dots->setNumberOfPages(5);
    dots->setCurrentPage(4);
    dots->setNumberOfPages(2);  // fewer pages pin the current one again
    EXPECT_EQ(dots->currentPage(), 1);
}

TEST_F(ControlsTest, APageControlDrawsItsDotsAndIgnoresTaps) {
    auto dots = make<ui::PageControl>(Rect(0, 100, 320, 30));
    dots->setNumberOfPages(3);
    dots->setCurrentPage(1);
    dots->setCurrentPageIndicatorTintColor(ui::Color::red());
    dots->setPageIndicatorTintColor(ui::Color::darkGray());
    app.window()->addSubview(dots);
    int changes = 0;
    dots->addTarget(ControlEvent::ValueChanged, [&] { ++changes; });
    app.settle();
    EXPECT_TRUE(app.host().pixel(onScreen(*dots, dots->dotRect(1).center())).near(ui::Color::red(), 0.02));
    EXPECT_TRUE(
        app.host().pixel(onScreen(*dots, dots->dotRect(0).center())).near(ui::Color::darkGray(), 0.02));
    app.tapAt(onScreen(*dots, dots->dotRect(2).center()));
    EXPECT_EQ(dots->currentPage(), 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(ControlsTest, DraggingASliderThumbChangesItsValue) {
    auto slider = make<ui::Slider>(Rect(20, 200, 280, 31));
    app.window()->addSubview(slider);
    std::vector<double> values;
    slider->addTarget(ControlEvent::ValueChanged,
                      [&](ui::Control& c) { values.push_back(static_cast<ui::Slider&>(c).value()); });
    app.settle();
    const Point thumb = onScreen(*slider, slider->thumbRect().center());
    // 280 wide, a 28-point thumb: 252 points of travel.
    app.drag(thumb, thumb + Point(126, 0));
    EXPECT_NEAR(slider->value(), 0.5, 1e-9);
    ASSERT_GE(values.size(), 3u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // Past the end it stops at the maximum.
    app.drag(onScreen(*slider, slider->thumbRect().center()), Point(400, thumb.y));
    EXPECT_EQ(slider->value(), 1);

    // A touch on the track away from the thumb does nothing.
    values.clear();
    app.drag(onScreen(*slider, Point(20, 15)), onScreen(*slider, Point(80, 15)));
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(slider->value(), 1);

    // Not continuous: one message when the finger lifts.
    slider->setContinuous(false);
    app.drag(onScreen(*slider, slider->thumbRect().center()), onScreen(*slider, Point(60, 15)));
    EXPECT_EQ(values.size(), 1u);
    EXPECT_LT(slider->value(), 0.5);

    slider->setValue(7);
    EXPECT_EQ(slider->value(), 1);
    slider->setValue(-1);
    EXPECT_EQ(slider->value(), 0);
}

// A value set inside an animation glides there: the thumb is drawn on its way over the animation's
// duration, while value() is the new one at once. Set outside, it jumps, also in the middle of a
// glide. Where the thumb is drawn is read from the screen (a red thumb on the slider's middle line).
TEST_F(ControlsTest, ASliderValueSetInAnAnimationGlidesThere) {
    auto slider = make<ui::Slider>(Rect(20, 200, 280, 31));
    slider->setThumbTintColor(ui::Color::red());
    app.window()->addSubview(slider);
    // 280 wide, a 28-point thumb: 252 points of travel from the centre at 14.
    auto centreAt = [](double value) { return 14 + 252 * value; };
    auto drawnCentre = [&] {
        const gfx::Canvas& screen = app.host().render();
        double first = -1, last = -1;
        for (double x = 0.25; x < 280; x += 0.5) {
            const ui::Color c = screen.pixel(onScreen(*slider, Point(x, 15.5)));
            if (c.r() > 0.8 && c.g() < 0.3 && c.b() < 0.3) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return first < 0 ? -1.0 : (first + last) / 2;
    };
    struct Case {
        const char* how;
        std::function<void()> set;  // sets 0.8, from 0.2
        double atStart, halfWay;    // the value drawn then; at 1 s it is 0.8
    };
    const Case cases[] = {
        {"in an animation", [&] { ui::View::animate(1.0, [&] { slider->setValue(0.8); }); }, 0.2, 0.5},
        {"outside", [&] { slider->setValue(0.8); }, 0.8, 0.8},
        {"without animation in an animation",
         [&] {
             ui::View::animate(1.0,
                               [&] { ui::View::performWithoutAnimation([&] { slider->setValue(0.8); }); });
         },
         0.8, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        slider->setValue(0.2);
        app.settle();
        ASSERT_NEAR(drawnCentre(), centreAt(0.2), 1);
        c.set();
        EXPECT_EQ(slider->value(), 0.8);
        EXPECT_NEAR(drawnCentre(), centreAt(c.atStart), 1);
        EXPECT_NEAR(slider->thumbRect().midX(), centreAt(c.atStart), 1e-6);
        app.advance(0.5);
        EXPECT_NEAR(drawnCentre(), centreAt(c.halfWay), 1);
        EXPECT_NEAR(slider->thumbRect().midX(), centreAt(c.halfWay), 1e-6);
        app.advance(0.5);
        EXPECT_NEAR(drawnCentre(), centreAt(0.8), 1);
        EXPECT_FALSE(slider->isAnimating());
    }

    // Set again outside an animation while it glides: there at once.
    slider->setValue(0.2);
    ui::View::animate(1.0, [&] { slider->setValue(0.8); });
    app.advance(0.5);
    slider->setValue(0.4);
    EXPECT_NEAR(drawnCentre(), centreAt(0.4), 1);
    EXPECT_FALSE(slider->isAnimating());
}

TEST_F(ControlsTest, ADatePickerGivesTheDayItShowsInLocalTime) {
    auto picker = make<ui::DatePicker>(Rect(0, 100, 320, 216));
    const auto noon = base::dates::parse("2015-03-18 12:30:00", base::dates::Pattern::DateTime);
    ASSERT_TRUE(noon);
    picker->setDate(double(*noon));
    EXPECT_EQ(picker->day(), (ui::DatePicker::Day{2015, 3, 18}));
    EXPECT_EQ(picker->date(), double(*noon));

    struct Case {
        ui::DatePicker::Day set;
        ui::DatePicker::Day shown;
    };
    const Case cases[] = {
        {{2015, 2, 31}, {2015, 2, 28}},
        {{2016, 2, 30}, {2016, 2, 29}},
        {{2015, 13, 5}, {2015, 12, 5}},
        {{0, 1, 1}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        picker->setDay(c.set);
        EXPECT_EQ(picker->day(), c.shown);
    }
    picker->setDay({1990, 7, 1});
    EXPECT_EQ(base::dates::format(int64_t(picker->date()), base::dates::Pattern::Day), "1990-07-01");
}

TEST_F(ControlsTest, TurningTheWheelsOfADatePicker) {
    auto picker = make<ui::DatePicker>(Rect(0, 100, 320, 216));
    app.window()->addSubview(picker);
    picker->setDay({2015, 1, 31});
    int changes = 0;
    picker->addTarget(ControlEvent::ValueChanged, [&] { ++changes; });
    app.settle();
    const double row = picker->rowHeight();
    const Point month = onScreen(*picker, picker->wheelRect(1).center());
    // Two rows up: two months on (March keeps the 31st).
    app.drag(month, month - Point(0, 2 * row));
    EXPECT_EQ(picker->day(), (ui::DatePicker::Day{2015, 3, 31}));
    EXPECT_EQ(changes, 1);
    // One row down: February, whose last day is the 28th.
    app.drag(month, month + Point(0, row));
    EXPECT_EQ(picker->day(), (ui::DatePicker::Day{2015, 2, 28}));
    // A tap on the row under the band of the year wheel turns to the next year.
    app.tapAt(onScreen(*picker, picker->wheelRect(0).center()) + Point(0, row));
    EXPECT_EQ(picker->day(), (ui::DatePicker::Day{2016, 2, 28}));
    EXPECT_EQ(changes, 3);
    // A drag that comes back to where it started changes nothing.
    app.drag(month, month - Point(0, row * 0.3));
    EXPECT_EQ(changes, 3);
}

}  // namespace
