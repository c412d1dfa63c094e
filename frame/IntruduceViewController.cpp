/*
 * Runs a screen for editing one long text, with a hint, a length counter and a save button in the
 * stack's bar. The first viewCanBeSee builds the editor through draw, which reads what setContent
 * and setBarTitle stored earlier. Once the views exist, the same setters update them directly,
 * which is why the helpers test for null. Typing arrives through the text view's delegate calls,
 * and saveInfo hands the text to the host before it leaves the screen.
 */
#include "frame/IntruduceViewController.h"

#include <algorithm>

#include "base/Text.h"
#include "core/InitData.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Make.h"

void IntruduceViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
}

std::string IntruduceViewController::placeholderText() const {
    // An unset title goes with the default bar title in viewCanBeSee. A title that is set but
    // empty already counts as another title and gives the job hint.
    if (!barTitle_) return kCompanyPlaceholder;
    return *barTitle_ == "自我描述" ? kSelfPlaceholder : kJobPlaceholder;
}

void IntruduceViewController::draw() {
    const double width = InitData::Width();
    const double height = InitData::Height();
    view()->setBackgroundColor(gfx::Color::white());
    mainText_ = ui::make<ui::TextView>(ui::Rect(10, 20, width - 20, height - 40));
    mainText_->setFont(gfx::Font::system(14));
    // The count lies over the lowest 40 points of the text box: the text stays above it.
    mainText_->setTextInsets(ui::EdgeInsets{8, 5, 40, 5});
    mainText_->setDelegate(ui::shared(this));
    if (content_) mainText_->setText(*content_);
    view()->addSubview(mainText_);
    // Content given before drawing has already set this flag, and then no hint is made.
    if (!placeholderRemoved_) {
        label_ =
            ui::makeLabel(ui::Rect(12, 20, width - 24, 30), placeholderText(),
                          {gfx::Font::system(13), gfx::Color::rgb(102, 102, 102), gfx::TextAlign::Left, 0});
        label_->setAdjustsFontSizeToFitWidth(true);
        // The hint lies over the start of the text box and must not take the taps meant for it.
        label_->setUserInteractionEnabled(false);
        label_->setEnabled(false);
        view()->addSubview(label_);
        showPlaceholder();
    }
    const ui::Rect text = mainText_->frame();
    // In an area of 320 by 480 the text box ends at y 460, so the counter sits at x 260, y 420.
    // placeCounter repeats these figures; they must change together, or the counter lands
    // elsewhere after the keyboard has moved it.
    num_ = ui::makeLabel(ui::Rect(width - 60, text.maxY() - 40, 60, 30), "",
                         {gfx::Font::system(13), gfx::Color::rgb(205, 205, 205)});
    view()->addSubview(num_);
    showCount(content_ ? base::text::utf16Length(*content_) : 0);
    // The keyboard moves the foot of the text that shows; the counter follows it.
    auto& center = base::NotificationCenter::defaultCenter();
    const auto follow = [this](const base::Notification& n) {
        const auto change = ui::KeyboardChange::from(n);
        placeCounter(change ? change->duration : 0);
    };
    keyboardShows_ = center.add(ui::kKeyboardWillShowNotification, nullptr, follow);
    keyboardHides_ = center.add(ui::kKeyboardWillHideNotification, nullptr, follow);
}

void IntruduceViewController::placeCounter(double duration) {
    if (!mainText_ || !num_) return;
    const ui::Rect text = mainText_->frame();
    // With the box ending at 460 and a keyboardInset() of 200 the foot is 260 and the counter goes
    // to y 220. An inset of 0 gives the frame set in draw.
    const double foot = text.maxY() - mainText_->keyboardInset();
    const ui::Rect frame(InitData::Width() - 60, foot - 40, 60, 30);
    if (frame == num_->frame()) return;
    ui::View::animate(duration, [&] { num_->setFrame(frame); });
}

void IntruduceViewController::viewCanBeSee() {
    // No subviews means that draw has not run. A subview added before the first showing would keep
    // the editor from being built.
    if (view()->subviews().empty()) draw();
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle(barTitle_.value_or("公司简介"));
    // Made anew at each showing, because viewCannotBeSee clears the bar's right side.
    auto save = ui::makeButton(ui::Rect(0, 0, 50, 50), "保存", {gfx::Font::system(13)});
    save->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &IntruduceViewController::saveInfo);
    stack->setRightBtn({save});
}

void IntruduceViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void IntruduceViewController::setBarTitle(const std::string& title) {
    // Stored first, since showPlaceholder reads it; viewCanBeSee applies it to the bar if there is
    // no stack yet.
    barTitle_ = title;
    if (auto stack = myNavigationController()) stack->setBarTitle(title);
    showPlaceholder();
}

void IntruduceViewController::showPlaceholder() {
    if (!label_) return;
    label_->setText(placeholderText());
    // A hint of two lines is as high as they are.
    const ui::Rect frame = label_->frame();
    const double lines = label_->sizeThatFits({frame.width(), 0}).height;
    label_->setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), std::max(30.0, lines)));
}

void IntruduceViewController::setContent(const std::string& content) {
    content_ = content;
    placeholderRemoved_ = true;
    if (label_) {
        label_->removeFromSuperview();
        label_.reset();
    }
    if (mainText_) {
        mainText_->setText(content);
        showCount(base::text::utf16Length(content));
    }
}

void IntruduceViewController::showCount(size_t length) {
    if (num_) num_->setText(std::to_string(length) + "/200");
}

bool IntruduceViewController::textViewShouldChangeText(ui::TextView& text, ui::TextRange,
                                                       const std::string& replacement) {
    // Both tests are needed: a line break that does not come from the Return key, or that is part
    // of a longer text, is let through.
    if (replacement == "\n" && text.isReturnKeyChange()) {
        text.resignFirstResponder();
        return false;
    }
    return true;
}

void IntruduceViewController::textViewDidChange(ui::TextView& text) {
    // Hidden and not removed, so the hint comes back when the user empties the text.
    if (label_) label_->setHidden(!text.text().empty());
    // In UTF-16 units a common Chinese character counts as 1 and a character outside the basic
    // plane, such as most emoji, as 2.
    showCount(base::text::utf16Length(text.text()));
}

void IntruduceViewController::saveInfo() {
    view()->endEditing(true);
    auto delegate = delegate_.lock();
    if (!delegate) return;
    // Before the editor is drawn the preset content is reported, or an empty text if there is
    // none.
    const std::string text = mainText_ ? mainText_->text() : content_.value_or("");
    // The host may drop its last reference to this screen in the callback; self keeps it alive for
    // the pop that follows.
    auto self = ui::shared(this);
    delegate->IntruduceGetContent(text, static_cast<int64_t>(base::text::utf16Length(text)));
    if (auto stack = myNavigationController()) stack->dismissViewController();
}
