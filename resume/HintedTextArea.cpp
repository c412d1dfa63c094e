/*
 * Pairs a text view with a hint label laid over it. Each change of text or visibility ends in
 * showHint, which shows the label only while the text view is visible and empty.
 */
#include "resume/HintedTextArea.h"

#include "ui/Label.h"
#include "ui/Make.h"

std::shared_ptr<HintedTextArea> HintedTextArea::make(ui::View& parent, double width, double height,
                                                     const std::string& hint, double hintFontSize) {
    auto area = std::make_shared<HintedTextArea>();
    area->textView_ = ui::make<ui::TextView>(ui::Rect(10, 20, width - 20, height - 40));
    area->textView_->setFont(gfx::Font::system(14));
    area->textView_->setDelegate(area);
    parent.addSubview(area->textView_);
    area->hint_ = ui::makeLabel(
        ui::Rect(12, 20, width - 24, 45), hint,
        {gfx::Font::system(hintFontSize), gfx::Color::rgb(102, 102, 102), gfx::TextAlign::Left, 0});
    area->hint_->setAdjustsFontSizeToFitWidth(true);
    // The label lies above the text view, so it must let touches through for a tap on the hint to
    // start typing.
    area->hint_->setUserInteractionEnabled(false);
    area->hint_->setEnabled(false);
    parent.addSubview(area->hint_);
    return area;
}

std::string HintedTextArea::text() const {
    return textView_->text();
}

void HintedTextArea::setText(const std::string& text) {
    textView_->setText(text);
    showHint();
}

void HintedTextArea::setHint(const std::string& hint) {
    if (hint_) hint_->setText(hint);
}

// Final for this object: with hint_ reset, setHint and showHint do nothing.
void HintedTextArea::removeHint() {
    if (!hint_) return;
    hint_->removeFromSuperview();
    hint_.reset();
}

void HintedTextArea::setShown(bool shown) {
    textView_->setHidden(!shown);
    // A hidden view that kept the focus would leave the keyboard open.
    if (!shown && textView_->isFirstResponder()) textView_->resignFirstResponder();
    showHint();
}

void HintedTextArea::showHint() {
    if (hint_) hint_->setHidden(textView_->isHidden() || !textView_->text().empty());
}

bool HintedTextArea::textViewShouldChangeText(ui::TextView& view, ui::TextRange range,
                                              const std::string& replacement) {
    (void)range;
    // Only the return key closes the keyboard; a line break that arrives another way goes into the
    // text.
    if (replacement == "\n" && view.isReturnKeyChange()) {
        view.resignFirstResponder();
        return false;
    }
    return true;
}

void HintedTextArea::textViewDidChange(ui::TextView& view) {
    (void)view;
    showHint();
}
