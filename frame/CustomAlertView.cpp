/*
 * Lays out a dimmed alert with a centred white box and reports the tapped button. setDirection
 * works out the heights first, then adds the title, the message and the rules, and last the
 * buttons, which are placed by those stored heights. Each button carries its index in its tag;
 * buttonClicked reads it back, tells the delegate and tears the alert down.
 */
#include "frame/CustomAlertView.h"

#include "core/InitData.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

const gfx::Color kTitleColor = gfx::Color::rgb(243, 134, 58);
const gfx::Color kRuleColor = gfx::Color::rgb(235, 235, 235);

}  // namespace

CustomAlertView::CustomAlertView() = default;

void CustomAlertView::setDirection(int direction, const std::string& title,
                                   const std::optional<std::string>& message,
                                   const std::vector<std::string>& titles) {
    const double W = InitData::Width();
    const double H = InitData::Height();
    const auto n = static_cast<float>(titles.size());
    setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.7));
    setFrame(ui::Rect(0, 0, W, H));

    th_ = 40;
    mh_ = 60;
    bh_ = 40;
    float area = 40;
    // A column needs 40 of height per button, and its message row collapses when there is no text.
    // Three titles with a message give 120 + 40 + 40 = 200, without one 160; a row of buttons
    // gives 40 + 40 + 60 = 140.
    if (direction == 1) {
        area = 40 * n;
        mh_ = message && !message->empty() ? 40 : 0;
    }
    height_ = area + th_ + mh_;
    width_ = static_cast<float>(W - 40);

    box_ = ui::makeBox(ui::Rect(20, (H - height_) / 2, width_, height_),
                       {.background = gfx::Color::white(), .cornerRadius = 3});
    addSubview(box_);

    box_->addSubview(ui::makeLabel(ui::Rect(8, 0, width_ - 16, th_), title,
                                   {.font = gfx::Font::system(15), .color = kTitleColor}));
    box_->addSubview(ui::makeBox(ui::Rect(8, th_, width_ - 16, 1), {.background = kTitleColor}));
    // Added even without a message; when mh_ is 0 it shares the first button's area, and the
    // buttons, added later, lie above it.
    box_->addSubview(ui::makeLabel(ui::Rect(8, th_, width_ - 16, 40), message.value_or(""),
                                   {.font = gfx::Font::system(13)}));
    // In a column without a message this rule would fall on the title's rule at the same y, so it
    // is left out.
    if (direction == 0 || mh_ > 0)
        box_->addSubview(ui::makeBox(ui::Rect(8, th_ + mh_, width_ - 16, 1), {.background = kRuleColor}));

    if (direction == 0)
        drawXButton(titles);
    else if (direction == 1)
        drawYButton(titles);
}

void CustomAlertView::drawXButton(const std::vector<std::string>& titles) {
    if (!box_ || titles.empty()) return;
    const double bw = width_ / static_cast<double>(titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        const double x = static_cast<double>(i) * bw;
        auto button = ui::Button::custom(ui::Rect(x, th_ + mh_, bw, bh_));
        button->setTitle(titles[i]);
        button->setTitleColor(gfx::Color::black());
        button->setTitleColor(gfx::Color::white(), ui::StateHighlighted);
        button->setTitleFont(gfx::Font::system(13));
        button->setTag(100 + static_cast<int>(i));
        button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &CustomAlertView::buttonClicked);
        box_->addSubview(button);
        if (i > 0) box_->addSubview(ui::makeBox(ui::Rect(x, th_ + mh_, 1, bh_), {.background = kRuleColor}));
    }
}

void CustomAlertView::drawYButton(const std::vector<std::string>& titles) {
    if (!box_) return;
    for (size_t i = 0; i < titles.size(); ++i) {
        // The rows fill the box exactly: with a message, the third of three buttons runs from 160
        // to 200, the box's height.
        const double y = th_ + mh_ + static_cast<double>(i) * bh_;
        auto button = ui::Button::custom(ui::Rect(8, y, width_ - 16, bh_));
        button->setTitle(titles[i]);
        button->setTitleColor(gfx::Color::black());
        button->setTag(100 + static_cast<int>(i));
        button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &CustomAlertView::buttonClicked);
        box_->addSubview(button);
        if (i > 0) box_->addSubview(ui::makeBox(ui::Rect(8, y, width_ - 16, 1), {.background = kRuleColor}));
    }
}

void CustomAlertView::buttonClicked(ui::Control& button) {
    // The tear-down below may drop the last owner of the alert (and of the button).
    auto keep = shared_from_this();
    const int index = button.tag() - 100;
    // The delegate hears the index before the tear-down; if it is already gone, the alert still
    // closes.
    if (auto delegate = delegate_.lock()) delegate->customAlertViewbuttonClicked(index);
    InitData::distory(this);
}
