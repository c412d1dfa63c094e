/*
 * Adds the picker after the cover, so that it lies above it, and on closing takes both away and
 * hands back the day shown.
 */
#include "resume/CoveredDatePicker.h"

#include "base/Clock.h"
#include "core/InitData.h"
#include "gfx/Color.h"

void CoveredDatePicker::showPicker(ui::View& host, const ui::Rect& frame, double start) {
    picker_ = ui::make<ui::DatePicker>(frame);
    picker_->setBackgroundColor(gfx::Color::white());
    picker_->setDate(start);
    host.addSubview(picker_);
}

double CoveredDatePicker::startFor(const std::string& shown) {
    const auto seconds = InitData::dateFromUserDateString(shown);
    return seconds ? static_cast<double>(*seconds) : base::now();
}

// The day is read before the reset drops the picker; a second call finds no picker and returns
// none.
std::optional<std::string> CoveredDatePicker::close() {
    std::optional<std::string> day;
    if (picker_) {
        day = InitData::stringFromUserDate(static_cast<int64_t>(picker_->date()));
        picker_->removeFromSuperview();
    }
    if (cover_) cover_->removeFromSuperview();
    picker_.reset();
    cover_.reset();
    return day;
}
