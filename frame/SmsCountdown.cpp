/*
 * Counts down in secondsLeft_, and show() derives both the label's text and the button's
 * touchability from that number after each change.
 */
#include "frame/SmsCountdown.h"

#include <string>

#include "ui/Button.h"
#include "ui/Label.h"

namespace frame {

void SmsCountdown::attach(const std::shared_ptr<ui::Label>& label,
                          const std::shared_ptr<ui::Button>& button) {
    label_ = label;
    button_ = button;
    show();
}

void SmsCountdown::start() {
    // A repeated call mid-count keeps the remaining seconds rather than going back to 60.
    if (isCounting()) return;
    secondsLeft_ = kSeconds;
    show();
    timer_.every(1, [this] { tick(); });
}

void SmsCountdown::finish() {
    secondsLeft_ = 0;
    timer_.stop();
    show();
}

void SmsCountdown::tick() {
    --secondsLeft_;
    // The 60th tick takes 1 to 0, so show() then finds it ready.
    if (secondsLeft_ < 1) {
        secondsLeft_ = 0;
        timer_.stop();
    }
    show();
}

void SmsCountdown::show() {
    const bool ready = secondsLeft_ < 1;
    if (auto label = label_.lock()) {
        label->setText(ready ? std::string(readyText()) : "已发送(" + std::to_string(secondsLeft_) + "秒)");
    }
    if (auto button = button_.lock()) button->setUserInteractionEnabled(ready);
}

}  // namespace frame
