#pragma once
#include <memory>

#include "base/OwnedTimer.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace frame {

// The wait between two SMS code requests, on a code button: a label showing "获取验证码" under a
// transparent button that asks for the code. After a successful request (start) the button takes no
// taps and the label counts down, "已发送(60秒)", "已发送(59秒)", ... "已发送(1秒)", each second on a
// repeating timer; 60 s after the send the label reads "获取验证码" again and the button takes taps.
// A value member of its screen: it runs on while the screen is covered and stops when the screen
// goes. Main thread.
class SmsCountdown {
  public:
    static constexpr int kSeconds = 60;

    SmsCountdown() = default;
    SmsCountdown(const SmsCountdown&) = delete;
    SmsCountdown& operator=(const SmsCountdown&) = delete;

    // The label and the button it drives (held weakly).
    void attach(const std::shared_ptr<ui::Label>& label, const std::shared_ptr<ui::Button>& button);
    // A code was sent: counting starts, unless it already counts.
    void start();
    // Ends the wait at once: "获取验证码" again and the button takes taps (a code was accepted).
    void finish();
    // Stops counting where it stands, the label and the button left as they are (the screen left).
    void stop() { timer_.stop(); }
    bool isCounting() const { return timer_.isActive(); }
    // Seconds until the next request may go (0 when ready).
    int secondsLeft() const { return secondsLeft_; }

    static const char* readyText() { return "获取验证码"; }

  private:
    void tick();
    void show();

    std::weak_ptr<ui::Label> label_;
    std::weak_ptr<ui::Button> button_;
    int secondsLeft_ = 0;
    base::OwnedTimer timer_;
};

}  // namespace frame
