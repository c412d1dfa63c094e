/*
 * Keeps at most one retry button on screen for its owner. Each show() first takes down the button
 * of an earlier one, and the destructor does the same.
 */
#include "frame/LoadFailedNotice.h"

#include <utility>

#include "base/Queue.h"
#include "ui/Button.h"
#include "ui/View.h"

namespace frame {

namespace {
constexpr double kWidth = 240;
constexpr double kHeight = 44;
}  // namespace

LoadFailedNotice::LoadFailedNotice(std::function<void()> retry)
    : retry_(std::make_shared<std::function<void()>>(std::move(retry))) {}

LoadFailedNotice::~LoadFailedNotice() {
    hide();
}

ui::TextStyle LoadFailedNotice::defaultStyle() {
    return {gfx::Font::system(14), gfx::Color::rgb(102, 102, 102), gfx::TextAlign::Center};
}

ui::Rect LoadFailedNotice::centredIn(const ui::Rect& area) {
    // An area of (0, 0, 320, 480) gives (40, 218, 240, 44); one smaller than the notice gives a
    // frame sticking out equally on both sides.
    return ui::Rect(area.x() + (area.width() - kWidth) / 2, area.y() + (area.height() - kHeight) / 2, kWidth,
                    kHeight);
}

void LoadFailedNotice::show(ui::View& host, const ui::Rect& frame, const ui::TextStyle& style,
                            const ui::BoxStyle& box) {
    hide();
    button_ = ui::makeButton(frame, kLoadFailedText, style, box);
    // The screen's retry, while this notice lives.
    button_->addTarget(ui::ControlEvent::TouchUpInside,
                       [weak = std::weak_ptr<std::function<void()>>(retry_)] {
                           // The lock holds the function through its own call, even if the retry
                           // destroys this notice.
                           if (auto retry = weak.lock(); retry && *retry) (*retry)();
                       });
    host.addSubview(button_);
}

void LoadFailedNotice::hide() {
    if (!button_) return;
    button_->removeFromSuperview();
    // It may be telling its own tap right now: it goes on the next turn.
    base::releaseOnNextTurn(std::move(button_));
    button_ = nullptr;
}

bool LoadFailedNotice::shown() const {
    // A button taken out of its host by someone else counts as not shown, though it is still held
    // here.
    return button_ && button_->superview();
}

}  // namespace frame
