#include "frame/NavigationBarView.h"

#include "core/InitData.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

NavigationBarView::NavigationBarView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::black());
}

void NavigationBarView::didMake() {
    const double barHeight = size().height;
    titleLabel_ = ui::make<ui::Label>(ui::Rect());
    titleLabel_->setFont(gfx::Font::boldSystem(barHeight / 2));
    titleLabel_->setTextColor(ui::Color::white());
    titleLabel_->setTextAlignment(gfx::TextAlign::Center);
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setBackgroundColor(ui::Color::clear());
    addSubview(titleLabel_);

    // The back arrow is scaled to the bar's height; the button reaches 5 points past it each way.
    const gfx::Image arrow = gfx::Image::named("返回按钮");
    ui::Size buttonSize(10, 10);
    if (!arrow.empty() && arrow.size().height > 0) {
        const double width = arrow.size().width * barHeight / arrow.size().height;
        buttonSize = ui::Size(width + 10, barHeight + 10);
    }
    returnButton_ = ui::Button::custom(ui::Rect(ui::Point(0, 0), buttonSize));
    returnButton_->setImage(arrow);
    returnButton_->setTitleColor(ui::Color::white());
    std::weak_ptr<ui::View> self = weak_from_this();
    returnButton_->addTarget(ui::ControlEvent::TouchUpInside, [self] {
        if (auto bar = std::static_pointer_cast<NavigationBarView>(self.lock())) bar->returnButtonClicked();
    });
    addSubview(returnButton_);
}

void NavigationBarView::setTitle(const std::string& title) {
    titleLabel_->setText(title);
    const ui::Size bar = size();
    const ui::Size text =
        ui::measureText(title, titleLabel_->font(), ui::Size(bar.width, 10000), gfx::LineBreak::CharWrap);
    titleLabel_->setFrame(
        ui::Rect((bar.width - text.width) / 2, (bar.height - text.height) / 2, text.width, text.height));
}

void NavigationBarView::setRightBtn(const std::vector<std::shared_ptr<ui::Button>>& buttons) {
    for (const auto& button : btnArray_) {
        if (button && button->superview() == this) button->removeFromSuperview();
    }
    btnArray_.clear();
    for (const auto& button : buttons) {
        if (button) btnArray_.push_back(button);
    }
    // Right to left from 20 points off the screen's edge: the offset starts at the first button's
    // width and grows by each button's width once that button is placed.
    const double barHeight = size().height;
    double offset = btnArray_.empty() ? 0 : btnArray_.front()->size().width;
    for (const auto& button : btnArray_) {
        button->setTitleColor(ui::Color::white());
        const ui::Size s = button->size();
        button->setFrame(
            ui::Rect(InitData::Width() - offset - 20, (barHeight - s.height) / 2, s.width, s.height));
        addSubview(button);
        offset += s.width;
    }
}

void NavigationBarView::setLeftBtn(const std::shared_ptr<ui::Button>& button) {
    if (!button) return;
    leftBut_ = button;
    leftBut_->setTitleColor(ui::Color::white());
    returnButton_->setHidden(true);
    addSubview(leftBut_);
}

void NavigationBarView::removeLeftBtn() {
    if (leftBut_ && leftBut_->superview() == this) leftBut_->removeFromSuperview();
}

void NavigationBarView::returnButtonClicked() {
    if (auto d = delegate()) d->returnButtonClicked();
}
