/*
 * Shows alerts one at a time from a shared queue. show() appends to queue(), and the front alert
 * is the one on screen or the next to be presented. finish(), reached by a tap or by dismissal in
 * code, removes the alert, gives the answer if it was a tap, and presents the new front;
 * willMoveToWindow() does the like when the window goes away. build() makes the views anew, and
 * layoutSubviews() sizes the box from the texts and the number of buttons.
 */
#include "ui/AlertView.h"

#include <algorithm>
#include <utility>

#include "base/Queue.h"
#include "ui/Button.h"
#include "ui/Debug.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kBoxWidth = 270;
constexpr double kBoxRadius = 7;
constexpr double kPadding = 19;
constexpr double kSide = 16;
constexpr double kTitleGap = 4;
constexpr double kButtonHeight = 44;
constexpr double kScreenMargin = 20;
constexpr double kRule = 0.5;
const Color kCover = Color(0, 0, 0, 0.4);
const Color kRuleColor = Color::rgb(219, 219, 223);
const Color kTint = Color::rgb(0, 122, 255);

std::vector<std::shared_ptr<AlertView>>& queue() {
    // Never deleted, so the queue stays usable while other statics are destroyed at exit.
    static auto* const alerts = new std::vector<std::shared_ptr<AlertView>>();
    return *alerts;
}

}  // namespace

AlertView::AlertView(std::string title, std::string message,
                     const std::shared_ptr<AlertViewDelegate>& delegate, std::string cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(delegate) {
    // The cancel title goes in first, which is what lets cancelButtonIndex() be a plain 0. With a
    // cancel title and two others the indices are 0, 1 and 2.
    if (!cancelButtonTitle.empty()) {
        hasCancel_ = true;
        buttonTitles_.push_back(std::move(cancelButtonTitle));
    }
    for (auto& t : otherButtonTitles) buttonTitles_.push_back(std::move(t));
    setBackgroundColor(kCover);
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
}

AlertView::~AlertView() = default;

void AlertView::setTitle(std::string title) {
    title_ = std::move(title);
    // The labels exist only after build(), which reads the stored text; before that, storing it is
    // enough.
    if (titleLabel_) titleLabel_->setText(title_);
    setNeedsLayout();
}

void AlertView::setMessage(std::string message) {
    message_ = std::move(message);
    if (messageLabel_) messageLabel_->setText(message_);
    setNeedsLayout();
}

int AlertView::addButtonWithTitle(std::string title) {
    buttonTitles_.push_back(std::move(title));
    // layoutSubviews() indexes buttons_ and rules_ by the number of titles, so an alert on screen
    // needs its views rebuilt before the next layout. A waiting alert gets them in present().
    if (presented_) build();
    return int(buttonTitles_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[size_t(index)] : std::string();
}

int AlertView::indexOfButtonWithTitle(const std::string& title) const {
    const auto it = std::find(buttonTitles_.begin(), buttonTitles_.end(), title);
    return it == buttonTitles_.end() ? -1 : int(it - buttonTitles_.begin());
}

Button* AlertView::buttonAtIndex(int index) const {
    if (!presented_ || index < 0 || size_t(index) >= buttons_.size()) return nullptr;
    return buttons_[size_t(index)].get();
}

// ---- queue

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
    auto& q = queue();
    // Drops alerts whose window is gone, since they could never be presented and would block those
    // behind them. So even a plain query can shorten the queue.
    q.erase(std::remove_if(q.begin(), q.end(), [](const auto& a) { return a->hostWindow_.expired(); }),
            q.end());
    return q;
}

std::shared_ptr<AlertView> AlertView::topAlert() {
    const auto alerts = visibleAlerts();
    // The front can be waiting still, as in the time between an outside removal and the next turn.
    return !alerts.empty() && alerts.front()->presented_ ? alerts.front() : nullptr;
}

void AlertView::show() {
    auto& q = queue();
    const auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // The same alert must not stand in the queue twice.
    if (std::find(q.begin(), q.end(), self) != q.end()) return;
    Window* key = Screen::main().keyWindow();
    if (!key) return;
    // The window is chosen here and not in present(): a waiting alert stays with the window that
    // was key when show() was called.
    hostWindow_ = key->weak_from_this();
    q.push_back(self);
    const auto alerts = visibleAlerts();
    // If A is up and B is shown, the front is A, already presented, and B waits. Alone in the
    // queue, B is the front and comes up at once.
    if (!alerts.empty() && !alerts.front()->presented_) alerts.front()->present();
}

void AlertView::present() {
    const auto window = std::static_pointer_cast<Window>(hostWindow_.lock());
    if (!window) return;
    // Built only now, so titles, message and buttons changed while waiting are included.
    build();
    View& overlay = window->overlay();
    setFrame(overlay.bounds());
    overlay.addSubview(shared_from_this());
    presented_ = true;
    layoutIfNeeded();
}

void AlertView::finish(int buttonIndex, bool tellDelegate) {
    // The queue may hold the only reference, and the next lines drop it.
    const auto keep = std::static_pointer_cast<AlertView>(shared_from_this());
    auto& q = queue();
    q.erase(std::remove(q.begin(), q.end(), keep), q.end());
    leaving_ = true;
    // Both flags are set before the removal, so willMoveToWindow() does not take it for one from
    // outside.
    presented_ = false;
    removeFromSuperview();
    leaving_ = false;
    // Emptied before the callbacks, so the handler is released when finish() returns, told or not.
    auto handler = std::exchange(onButton_, nullptr);
    if (tellDelegate) {
        // The alert is already out of the queue and off screen, so the delegate or handler may
        // show another alert, or this one again.
        if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, buttonIndex);
        if (handler) handler(buttonIndex);
    }
    const auto alerts = visibleAlerts();
    // A callback that called show() may have brought up the front already, hence the test.
    // Dismissing a waiting alert also ends here, with the one on screen left as it is.
    if (!alerts.empty() && !alerts.front()->presented_) alerts.front()->present();
}

void AlertView::setDelegate(std::weak_ptr<AlertViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    debug::expectKept(delegate_, *this, "alert delegate");
}

// Alerts come and go at once, animated or not.
void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool) {
    auto& q = queue();
    // Tests the queue and not presented_, so a waiting alert can be dismissed too, while one that
    // is over is left alone.
    if (std::find(q.begin(), q.end(), shared_from_this()) == q.end()) return;
    finish(buttonIndex, false);
}

void AlertView::buttonTapped(int index) {
    // Only the first tap counts: finish() clears presented_ before it tells anyone.
    if (!presented_) return;
    finish(index, true);
}

void AlertView::willMoveToWindow(Window* newWindow) {
    if (newWindow || !presented_ || leaving_) return;
    // Taken off screen from outside (its window went away): it is over, silently. The next one shows
    // on the next turn, once this removal is done.
    presented_ = false;
    // Held by the closure below as well, so the alert is not destroyed in the middle of its own
    // removal from the window.
    auto keep = std::static_pointer_cast<AlertView>(shared_from_this());
    auto& q = queue();
    q.erase(std::remove(q.begin(), q.end(), keep), q.end());
    base::mainQueue().async([keep] {
        // Asked again on that turn, because the queue may have changed and other alerts may have
        // lost their window too.
        const auto alerts = visibleAlerts();
        if (!alerts.empty() && !alerts.front()->presented_) alerts.front()->present();
    });
}

// ---- building and layout

void AlertView::build() {
    // Walks a copy, because each removal changes the list of subviews.
    for (const auto& sub : std::vector<ViewPtr>(subviews())) sub->removeFromSuperview();
    buttons_.clear();
    rules_.clear();
    // The height is set by layoutSubviews(), once the texts are measured.
    box_ = make<View>(Rect(0, 0, kBoxWidth, 0));
    box_->setBackgroundColor(Color::white());
    box_->setCornerRadius(kBoxRadius);
    box_->setClipsToBounds(true);
    addSubview(box_);

    // Both labels are made even for empty texts, so that setTitle() and setMessage() can fill them
    // while the alert is up.
    titleLabel_ = make<Label>(Rect());
    titleLabel_->setFont(gfx::Font::boldSystem(17));
    titleLabel_->setTextAlignment(gfx::TextAlign::Center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(gfx::LineBreak::WordWrap);
    titleLabel_->setText(title_);
    box_->addSubview(titleLabel_);

    messageLabel_ = make<Label>(Rect());
    messageLabel_->setFont(gfx::Font::system(14));
    messageLabel_->setTextAlignment(gfx::TextAlign::Center);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setLineBreakMode(gfx::LineBreak::WordWrap);
    messageLabel_->setText(message_);
    box_->addSubview(messageLabel_);

    for (int i = 0; i < numberOfButtons(); ++i) {
        auto rule = make<View>(Rect());
        rule->setBackgroundColor(kRuleColor);
        box_->addSubview(rule);
        // One rule and one button for each index: layoutSubviews() uses the same index for both
        // lists.
        rules_.push_back(rule);

        auto button = Button::custom();
        button->setTitle(buttonTitles_[size_t(i)]);
        button->setTitleColor(kTint);
        button->setTitleColor(kTint.withAlpha(0.3), StateHighlighted);
        button->setTitleFont(i == cancelButtonIndex() ? gfx::Font::boldSystem(17) : gfx::Font::system(17));
        // The alert owns its buttons, so a strong capture here would be a cycle that keeps both
        // alive.
        button->addTarget(ControlEvent::TouchUpInside, [weak = weak_from_this(), i] {
            if (auto self = std::static_pointer_cast<AlertView>(weak.lock())) self->buttonTapped(i);
        });
        box_->addSubview(button);
        buttons_.push_back(button);
    }
    setNeedsLayout();
}

void AlertView::layoutSubviews() {
    if (!box_) return;
    const Size area = bounds().size;
    const double textWidth = kBoxWidth - 2 * kSide;
    const Size unlimited(textWidth, 0);
    // An empty text counts as 0 high without being measured, which also leaves out the gap between
    // title and message.
    const double titleHeight = title_.empty() ? 0 : titleLabel_->sizeThatFits(unlimited).height;
    double messageHeight = message_.empty() ? 0 : messageLabel_->sizeThatFits(unlimited).height;
    const double gap = titleHeight > 0 && messageHeight > 0 ? kTitleGap : 0;
    const int n = numberOfButtons();
    const bool row = n == 2;
    // Two buttons share one row of 44; three in a column take 132, and none take nothing.
    const double buttonsHeight = row ? kButtonHeight : kButtonHeight * n;

    // A message too long for the screen is cut.
    const double maxHeight = std::max(area.height - 2 * kScreenMargin, 0.0);
    const double fixed = 2 * kPadding + titleHeight + gap + buttonsHeight;
    // In an area 480 high maxHeight is 440. With a title of 20, the gap and one button, fixed is
    // 38 + 20 + 4 + 44 = 106, so a message of 500 is cut to 334 and the box is exactly 440 high.
    if (fixed + messageHeight > maxHeight) messageHeight = std::max(maxHeight - fixed, 0.0);
    const double textHeight = 2 * kPadding + titleHeight + gap + messageHeight;
    const double boxHeight = textHeight + buttonsHeight;

    box_->setFrame(Rect((area.width - kBoxWidth) / 2, (area.height - boxHeight) / 2, kBoxWidth, boxHeight));
    titleLabel_->setFrame(Rect(kSide, kPadding, textWidth, titleHeight));
    messageLabel_->setFrame(Rect(kSide, kPadding + titleHeight + gap, textWidth, messageHeight));

    // Display order: a row by index; a column with the cancel button last.
    std::vector<int> order;
    // Maps places on screen to button indices. Three buttons with a cancel button give 1, 2, 0;
    // two give 0, 1.
    for (int i = 0; i < n; ++i) {
        if (row || i != cancelButtonIndex()) order.push_back(i);
    }
    if (!row && cancelButtonIndex() >= 0) order.push_back(cancelButtonIndex());
    const double half = kBoxWidth / 2;
    for (size_t slot = 0; slot < order.size(); ++slot) {
        const size_t i = size_t(order[slot]);
        Rect frame;
        Rect rule;
        if (row) {
            frame = Rect(double(slot) * half, textHeight, half, kButtonHeight);
            // In a row the first rule runs across the box above both buttons, and the second
            // stands upright between them at x = 135.
            rule = slot == 0 ? Rect(0, textHeight, kBoxWidth, kRule)
                             : Rect(half, textHeight, kRule, kButtonHeight);
        } else {
            // The third button of a column starts 88 below the text area, with its rule along its
            // top edge.
            frame = Rect(0, textHeight + kButtonHeight * double(slot), kBoxWidth, kButtonHeight);
            rule = Rect(0, frame.y(), kBoxWidth, kRule);
        }
        buttons_[i]->setFrame(frame);
        rules_[i]->setFrame(rule);
    }
}

}  // namespace ui
