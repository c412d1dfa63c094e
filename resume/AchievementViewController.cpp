/*
 * Runs a full-screen text editor whose title and text may arrive before or after its view exists.
 * Both are kept in optionals, and drawView() puts the kept text into the area once it is made.
 * Saving gives the text to the delegate and then leaves the screen.
 */
#include "resume/AchievementViewController.h"

#include "core/InitData.h"
#include "ui/Button.h"
#include "ui/Make.h"

void AchievementViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    // viewCanBeSee() makes the same test, so whichever runs first builds the area and the other
    // leaves it alone.
    if (!area_) drawView();
}

void AchievementViewController::drawView() {
    area_ = HintedTextArea::make(*view(), InitData::Width(), InitData::Height(), kDefaultHint, 13);
    if (content_) {
        area_->setText(*content_);
        area_->removeHint();
    }
}

void AchievementViewController::viewCanBeSee() {
    if (!area_) drawView();
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle(barTitle_.value_or("职责介绍"));
    auto save = ui::makeButton(ui::Rect(0, 0, 50, 50), "保存", {gfx::Font::system(14), gfx::Color::white()});
    save->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &AchievementViewController::saveInfo);
    stack->setRightBtn({save});
}

void AchievementViewController::viewCannotBeSee() {
    // The bar belongs to the stack, so the button is taken off before another screen shows.
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void AchievementViewController::setTitle(const std::string& title, const std::string& tishi) {
    barTitle_ = title;
    if (auto stack = myNavigationController()) stack->setBarTitle(title);
    // Unlike the title, the hint is not kept: it reaches only an area that exists already.
    if (area_) area_->setHint(tishi);
}

void AchievementViewController::setContent(const std::string& content) {
    content_ = content;
    if (!area_) return;
    area_->setText(content);
    area_->removeHint();
}

void AchievementViewController::saveInfo() {
    view()->endEditing(true);
    auto self = ui::shared(this);
    if (auto delegate = delegate_.lock())
        delegate->achievementScanf(area_ ? area_->text() : content_.value_or(""));
    if (auto stack = myNavigationController()) stack->dismissViewController();
}
