/*
 * Lets the user pick a calendar day by turning year, month and day columns. Programmatic and user
 * changes both pass through setDay(), which pins the value and asks for a redraw; setWheel() adds
 * the value-changed action for the user's changes alone. During a drag only shift_ moves, in rows,
 * and draw() offsets the turned column by it. The day itself changes in endTracking(), so a
 * cancelled drag has nothing to undo.
 */
#include "ui/DatePicker.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "base/Clock.h"
#include "gfx/Painter.h"
#include "gfx/TextLayout.h"

namespace ui {

namespace {

constexpr double kRowHeight = 32;
constexpr double kTapDistance = 6;  // a finger that moved less than this tapped
// Fractions of the view's width for year, month and day. They add up to 1, so the wheels fill the
// view without a gap: 128, 96 and 96 points at a width of 320.
constexpr std::array<double, 3> kWheelShare = {0.4, 0.3, 0.3};

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[std::clamp(month, 1, 12) - 1];
}

}  // namespace

DatePicker::DatePicker() : DatePicker(Rect(0, 0, 320, 216)) {}

DatePicker::DatePicker(const Rect& frame) : Control(frame) {
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
    setDate(base::now());
}

double DatePicker::date() const {
    std::tm t{};
    t.tm_year = day_.year - 1900;
    t.tm_mon = day_.month - 1;
    t.tm_mday = day_.day;
    t.tm_hour = secondsOfDay_ / 3600;
    t.tm_min = secondsOfDay_ / 60 % 60;
    t.tm_sec = secondsOfDay_ % 60;
    // A negative value lets mktime work out whether summer time holds on the chosen day, which may
    // differ from the day the time was set on.
    t.tm_isdst = -1;
    ::tzset();
    return double(std::mktime(&t));
}

void DatePicker::setDate(double secondsSince1970) {
    ::tzset();
    // Rounds down, also before 1970: -0.5 becomes -1, where a plain cast would give 0.
    const time_t t = static_cast<time_t>(std::floor(secondsSince1970));
    std::tm local{};
    if (!::localtime_r(&t, &local)) return;
    // Stored before setDay(), which returns early when the day is the same, so a new time on the
    // same day is still kept.
    secondsOfDay_ = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    setDay({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

void DatePicker::setDay(const Day& day) {
    Day d;
    // Year and month are pinned first because the day's limit depends on them: 31 February 2015
    // becomes the 28th, in 2016 the 29th.
    d.year = std::clamp(day.year, 1, 9999);
    d.month = std::clamp(day.month, 1, 12);
    d.day = std::clamp(day.day, 1, daysInMonth(d.year, d.month));
    if (d == day_) return;
    day_ = d;
    setNeedsDisplay();
}

double DatePicker::rowHeight() const {
    return kRowHeight;
}

Rect DatePicker::wheelRect(int wheel) const {
    const Size s = size();
    double x = 0;
    for (int i = 0; i < wheel && i < 3; ++i) x += s.width * kWheelShare[size_t(i)];
    return Rect(x, 0, s.width * kWheelShare[size_t(std::clamp(wheel, 0, 2))], s.height);
}

int DatePicker::valueOf(int wheel) const {
    return wheel == 0 ? day_.year : wheel == 1 ? day_.month : day_.day;
}

int DatePicker::minimumOf(int) const {
    return 1;
}

int DatePicker::maximumOf(int wheel) const {
    return wheel == 0 ? 9999 : wheel == 1 ? 12 : daysInMonth(day_.year, day_.month);
}

std::string DatePicker::textOf(int wheel, int value) const {
    static const char* const kUnits[] = {"年", "月", "日"};
    return std::to_string(value) + kUnits[std::clamp(wheel, 0, 2)];
}

void DatePicker::setWheel(int wheel, int value) {
    Day d = day_;
    if (wheel == 0) d.year = value;
    if (wheel == 1) d.month = value;
    if (wheel == 2) d.day = value;
    const Day before = day_;
    setDay(d);
    // Compares the pinned result, not the requested value, so settling on the row already chosen
    // sends nothing.
    if (day_ != before) sendActions(ControlEvent::ValueChanged);
}

void DatePicker::draw(gfx::Painter& painter, const Rect&) {
    const Size s = size();
    const double centreY = s.height / 2;
    const Rect band(0, centreY - kRowHeight / 2, s.width, kRowHeight);
    const Color line = Color::rgb(200, 199, 204);
    painter.fillRect(Rect(0, band.minY(), s.width, 0.5), line);
    painter.fillRect(Rect(0, band.maxY() - 0.5, s.width, 0.5), line);
    for (int wheel = 0; wheel < 3; ++wheel) {
        const Rect w = wheelRect(wheel);
        const double shift = wheel == wheel_ ? shift_ : 0;
        const int base = valueOf(wheel);
        // Rows to each side of the middle, with one to spare for a partly turned wheel. At a
        // height of 216, 108 / 32 is 3.375, so reach is 5.
        const int reach = int(std::ceil(s.height / 2 / kRowHeight)) + 1;
        painter.save();
        painter.clip(w);
        for (int i = -reach; i <= reach; ++i) {
            const int value = base + i + int(std::floor(shift));
            if (value < minimumOf(wheel) || value > maximumOf(wheel)) continue;
            // The whole rows of the shift change the value and the rest moves the row. With a
            // shift of 1.25, i = 0 shows base + 1 at 8 points above the centre.
            const double y = centreY + (i + std::floor(shift) - shift) * kRowHeight;
            const bool chosen = std::fabs(y - centreY) < kRowHeight / 2;
            gfx::TextLayout text;
            text.text = textOf(wheel, value);
            text.font = gfx::Font::system(chosen ? 20 : 17);
            text.color = chosen ? Color::black() : Color::gray(0.6);
            text.align = gfx::TextAlign::Center;
            text.draw(painter, Rect(w.x(), y - kRowHeight / 2, w.width(), kRowHeight),
                      gfx::VerticalAlign::Center);
        }
        painter.restore();
    }
}

// ---- turning the wheels

bool DatePicker::beginTracking(const Touch& touch) {
    const Point p = touch.locationIn(this);
    wheel_ = -1;
    for (int wheel = 0; wheel < 3; ++wheel) {
        if (wheelRect(wheel).contains(p)) wheel_ = wheel;
    }
    startY_ = p.y;
    moved_ = 0;
    shift_ = 0;
    return wheel_ >= 0;
}

bool DatePicker::continueTracking(const Touch& touch) {
    if (wheel_ < 0) return false;
    const double dy = touch.locationIn(this).y - startY_;
    // Keeps the largest distance, so a drag that comes back to its start does not count as a tap.
    moved_ = std::max(moved_, std::fabs(dy));
    const int base = valueOf(wheel_);
    // Finger up: the wheel turns to later values, within its range.
    shift_ = std::clamp(-dy / kRowHeight, double(minimumOf(wheel_) - base), double(maximumOf(wheel_) - base));
    setNeedsDisplay();
    return true;
}

void DatePicker::endTracking(const Touch& touch) {
    if (wheel_ < 0) return;
    const int wheel = wheel_;
    int target = valueOf(wheel);
    if (moved_ < kTapDistance) {
        // Rows between the finger and the centre. At a height of 216, a tap at y = 150 gives 42 /
        // 32 = 1.31 and turns one row on.
        const double rows = (touch.locationIn(this).y - size().height / 2) / kRowHeight;
        target += int(std::lround(rows));
    } else {
        target += int(std::lround(shift_));
    }
    // The turning state is cleared before setWheel() runs the actions, so they find the wheel at
    // rest. The redraw is asked for here because setDay() skips it when the day stays the same.
    wheel_ = -1;
    shift_ = 0;
    setNeedsDisplay();
    setWheel(wheel, std::clamp(target, minimumOf(wheel), maximumOf(wheel)));
}

void DatePicker::cancelTracking() {
    wheel_ = -1;
    shift_ = 0;
    setNeedsDisplay();
}

}  // namespace ui
