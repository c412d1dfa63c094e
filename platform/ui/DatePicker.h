#pragma once
#include <array>

#include "ui/Control.h"

namespace ui {

enum class DatePickerMode { Date };

// A date in local time: three wheels, year, month and day ("2015年", "3月", "18日"), the chosen row
// of each in the band across the middle. A drag turns the wheel under the finger and it settles on the
// nearest row; a tap on a row above or below the band turns to it. Each change the user makes sends
// value-changed. A day past the end of a month moves back to the month's last day. White background.
class DatePicker : public Control {
  public:
    struct Day {
        int year = 1970;
        int month = 1;  // 1..12
        int day = 1;    // 1..31
        friend bool operator==(const Day&, const Day&) = default;
    };

    // 320 x 216 points, showing today.
    DatePicker();
    explicit DatePicker(const Rect& frame);
    std::string className() const override { return "DatePicker"; }

    DatePickerMode datePickerMode() const { return DatePickerMode::Date; }
    void setDatePickerMode(DatePickerMode) {}

    // Seconds since 1970: the chosen day at the time of day of the last date set.
    double date() const;
    // Sends no action.
    void setDate(double secondsSince1970);
    const Day& day() const { return day_; }
    // Pinned into the calendar (years 1 to 9999, a day past the month's end becomes its last day).
    void setDay(const Day& day);

    // The wheels: 0 year, 1 month, 2 day; where each lies in the view.
    Rect wheelRect(int wheel) const;
    double rowHeight() const;

    void draw(gfx::Painter& painter, const Rect& rect) override;

  protected:
    bool beginTracking(const Touch& touch) override;
    bool continueTracking(const Touch& touch) override;
    void endTracking(const Touch& touch) override;
    void cancelTracking() override;

  private:
    int valueOf(int wheel) const;
    int minimumOf(int wheel) const;
    int maximumOf(int wheel) const;
    std::string textOf(int wheel, int value) const;
    void setWheel(int wheel, int value);

    Day day_;
    int secondsOfDay_ = 0;  // time of day kept from the last date set
    int wheel_ = -1;        // the wheel being turned
    double startY_ = 0;
    double moved_ = 0;  // largest distance the finger went from where it came down
    double shift_ = 0;  // rows the turned wheel has moved (positive: to later values)
};

}  // namespace ui
