#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace service::http {

// The least rate a body being received, or a reply being sent, keeps: its progress is looked at kLooks
// times a window and judged over the last whole window, so that one that stops is found a window after
// it stopped, however much went before. A value: the caller gives it the times and the progress.
class RateWindow {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kLooks = 5;

    // At least `minBytesPerSecond` over each `window`.
    RateWindow(std::chrono::milliseconds window, int64_t minBytesPerSecond);

    // From `progress` bytes at `now` on: the first window is whole before anything is judged.
    void start(int64_t progress, Clock::time_point now);
    // When the next look is due.
    Clock::time_point nextLook() const { return next_; }
    // A look at `now`, `progress` bytes of `total` moved: the bytes moved over the last window when
    // fewer than the least rate asks of it (or than what was left of `total` at its start); none when
    // it moved enough, or a whole window has not passed since start(). The next look is due a
    // kLooks-th of a window after `now`.
    std::optional<int64_t> look(int64_t progress, int64_t total, Clock::time_point now);
    // The window in milliseconds, at least 1.
    int64_t windowMillis() const { return windowMillis_; }

  private:
    std::chrono::milliseconds step_;
    int64_t windowMillis_;
    int64_t minBytesPerSecond_;
    int64_t looks_ = 0;
    std::array<int64_t, kLooks> marks_{};  // the progress at the last kLooks looks, by look modulo kLooks
    Clock::time_point next_{};
};

}  // namespace service::http
