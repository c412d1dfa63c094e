/*
 * Keeps the last kLooks progress marks in a ring and compares each new look with the mark it
 * overwrites, one window older.
 */
#include "service/http/RateWindow.h"

#include <algorithm>

namespace service::http {

RateWindow::RateWindow(std::chrono::milliseconds window, int64_t minBytesPerSecond)
    : step_(window / kLooks),
      windowMillis_(std::max<int64_t>(1, window.count())),
      minBytesPerSecond_(minBytesPerSecond) {}

void RateWindow::start(int64_t progress, Clock::time_point now) {
    looks_ = 0;
    marks_[0] = progress;
    next_ = now + step_;
}

std::optional<int64_t> RateWindow::look(int64_t progress, int64_t total, Clock::time_point now) {
    ++looks_;
    const auto at = static_cast<size_t>(looks_ % kLooks);
    // Look 5 returns to slot 0, which start() filled.
    const int64_t before = marks_[at];  // kLooks looks ago
    marks_[at] = progress;
    next_ = now + step_;
    if (looks_ < kLooks) return std::nullopt;
    // At 500 bytes a second over 10000 ms, 5000 are needed, or 1200 if no more were left.
    const int64_t need = std::min<int64_t>(total - before, minBytesPerSecond_ * windowMillis_ / 1000);
    if (progress - before >= need) return std::nullopt;
    return progress - before;
}

}  // namespace service::http
