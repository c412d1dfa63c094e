/*
 * Shows a feedback form, checks and sends it, and keeps the contact field visible above the
 * keyboard. Two paths run side by side. On the first, a type button's tap sets selected_, and
 * submitClicked() hands that choice and the two texts to a request whose result decides between a
 * message and closing. On the second, textFieldDidBeginEditing() records where the contact field
 * lies, keyboardWillShow() derives offset_ from it and moves the whole screen view, and
 * keyboardWillHide() uses offset_ to undo the move.
 */
#include "account/FeekbackViewController.h"

#include <cstdio>

#include "base/Text.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/ITF_Other.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

const gfx::Color kTextColor = gfx::Color::rgb(53, 53, 53);
const gfx::Color kBorderColor = gfx::Color::rgb(202, 202, 202);
constexpr double kAnimationSeconds = 0.3;
constexpr double kCounterStrip = 22;  // the counter's strip at the bottom of the text box
const char* const kTypeNames[] = {"意见", "建议", "求助", "投诉"};

// What a submit brought back: the id of the stored feedback (below 1: none was stored), and whether
// its failure had the request layer's network alert.
struct Sent {
    int id = 0;
    bool failureAlerted = false;
};

// Counts UTF-16 units, so a character outside the basic plane counts as two; an empty text gives
// "0/200". The buffer has room for the longest 64-bit number with the suffix.
std::string counter(const std::string& text) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%ld/200", static_cast<long>(base::text::utf16Length(text)));
    return shown;
}

}  // namespace

void FeekbackViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
    // Drawing and subscribing happen only while the view is empty, so a second call adds neither
    // duplicate controls nor duplicate observations.
    if (view()->subviews().empty()) {
        draw();
        registerKeyBoardNotification();
    }
}

void FeekbackViewController::viewCanBeSee() {
    if (view()->subviews().empty()) draw();
    if (auto stack = myNavigationController()) stack->setBarTitle("用户反馈");
}

void FeekbackViewController::draw() {
    const double width = view()->bounds().width();
    const ui::TextStyle formText{gfx::Font::system(15), kTextColor};
    const ui::BoxStyle field{
        .background = gfx::Color::white(), .cornerRadius = 5, .borderWidth = 1, .borderColor = kBorderColor};

    view()->addSubview(ui::makeLabel(ui::Rect(15, 20, 70, 30), "反馈类型:", formText));
    for (int i = 0; i < 4; ++i) {
        // The four choices start at x 85, 140, 195 and 250; each caption begins 18 after its
        // button's x and is 36 wide, so it ends 1 before the next button.
        const double x = 85 + 55 * i;
        auto button = ui::Button::custom(ui::Rect(x, 27, 15, 15));
        button->setTag(i + 1);
        button->setImage(gfx::Image::named("white_dui1.png"), ui::StateNormal);
        button->setImage(gfx::Image::named("white_dui.png"), ui::StateSelected);
        button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                          &FeekbackViewController::selected);
        view()->addSubview(button);
        view()->addSubview(ui::makeLabel(ui::Rect(x + 18, 20, 36, 30), kTypeNames[i], formText));
        types_[i] = std::move(button);
    }

    mainText_ = ui::make<ui::TextView>(ui::Rect(15, 60, width - 30, 180));
    ui::applyBox(*mainText_, field);
    mainText_->setFont(gfx::Font::system(14));
    // The counter lies over the box's lower strip: the text stays above it.
    mainText_->setTextInsets(ui::EdgeInsets{8, 5, kCounterStrip, 5});
    mainText_->setDelegate(ui::shared(this));
    view()->addSubview(mainText_);

    // The hint is a label lying over the text box, hidden by textViewDidChange() once there is
    // text. Its interaction is switched off below because it covers part of the box the user taps
    // to write.
    label_ = ui::makeLabel(ui::Rect(20, 65, width - 40, 20), "请输入您的反馈意见(200字以内)",
                           {gfx::Font::system(13), gfx::Color::rgb(102, 102, 102)});
    label_->setAdjustsFontSizeToFitWidth(true);
    label_->setUserInteractionEnabled(false);
    view()->addSubview(label_);

    // Ends 5 inside the box's right edge. Its y is 60 + 180 - 22 = 218, so its 20 units end 2
    // above the box's bottom.
    num_ = ui::makeLabel(ui::Rect(width - 15 - 85, 60 + 180 - kCounterStrip, 80, 20), counter(""),
                         {gfx::Font::system(13), gfx::Color::rgb(205, 205, 205), gfx::TextAlign::Right});
    num_->setUserInteractionEnabled(false);
    view()->addSubview(num_);

    view()->addSubview(ui::makeLabel(ui::Rect(15, 250, 70, 30), "联系方式:", formText));
    telText_ = ui::makeTextField(ui::Rect(85, 250, width - 15 - 85, 30), "请输入您的联系方式",
                                 {gfx::Font::system(13), kTextColor}, field);
    telText_->setDelegate(ui::shared(this));
    view()->addSubview(telText_);

    auto submit = ui::makeButton(ui::Rect(15, 295, width - 30, 35), "提交",
                                 {gfx::Font::system(16), gfx::Color::white(), gfx::TextAlign::Center},
                                 {.background = gfx::Color::rgb(251, 86, 64), .cornerRadius = 5});
    submit->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      &FeekbackViewController::submitClicked);
    view()->addSubview(submit);
}

void FeekbackViewController::selected(ui::Control& sender) {
    if (selected_.get() == &sender) return;
    // The loop finds the shared pointer that owns the tapped button, so that selected_ can share
    // it; the old choice is switched off before the new one is switched on.
    for (const auto& button : types_) {
        if (button.get() != &sender) continue;
        if (selected_) selected_->setSelected(false);
        button->setSelected(true);
        selected_ = button;
    }
}

void FeekbackViewController::submitClicked() {
    if (!selected_) {
        InitData::netAlert("请选择反馈类型");
        return;
    }
    if (mainText_->text().empty()) {
        InitData::netAlert("反馈内容不能为空");
        return;
    }
    if (telText_->text().empty()) {
        InitData::netAlert("联系方式不能为空");
        return;
    }
    mainText_->resignFirstResponder();
    telText_->resignFirstResponder();
    // The work callback gets copies of the tag and both texts, so it reads no control of the
    // screen.
    frame::load(
        this,
        [type = selected_->tag(), text = mainText_->text(), tel = telText_->text()] {
            // Created before the request, so that an alert raised during it is seen when alerted()
            // is read.
            const InitData::FailureWatch watch;
            const int id = ITF_Other().suggestByInfotype(type, text, tel);
            return Sent{id, watch.alerted()};
        },
        [](FeekbackViewController& s, Sent sent) {
            if (sent.id < 1) {
                // One failure, one message: a network failure has its alert already, and a second one
                // behind it would wait there, once that is answered, for the next tap on "提交".
                if (!sent.failureAlerted) InitData::netAlert("反馈失败");
                return;
            }
            InitData::netAlert("反馈成功！");
            if (auto stack = s.myNavigationController()) stack->dismissViewController();
        });
}

void FeekbackViewController::registerKeyBoardNotification() {
    auto& center = base::NotificationCenter::defaultCenter();
    // The tokens end these observations when the screen goes.
    keyboardShow_ = center.add(ui::kKeyboardWillShowNotification, nullptr,
                               [this](const base::Notification& n) { keyboardWillShow(n); });
    keyboardChange_ = center.add(ui::kKeyboardWillChangeFrameNotification, nullptr,
                                 [this](const base::Notification& n) { keyboardWillShow(n); });
    keyboardHide_ = center.add(ui::kKeyboardWillHideNotification, nullptr,
                               [this](const base::Notification& n) { keyboardWillHide(n); });
}

void FeekbackViewController::keyboardWillShow(const base::Notification& notification) {
    const auto change = ui::KeyboardChange::from(notification);
    if (!change) return;
    const int keyboardHeight = static_cast<int>(change->endFrame.height());
    // The overlap of keyboard and contact field. On a 480 high screen with the field at 250, 30
    // high, and a keyboard of 253: 253 - (480 - 280) = 53, and the view moves to y -53. On a 568
    // high one the result is -35 and nothing moves. Until the contact field has been edited, its
    // recorded position and height are 0, so a keyboard lower than the screen moves nothing.
    offset_ = keyboardHeight - (static_cast<int>(InitData::Height()) - (textFieldY_ + textFieldHeight_));
    if (offset_ <= 0) return;
    const double y = -offset_;
    // Weak, so that a pending animation does not keep the view alive.
    std::weak_ptr<ui::View> screenView = view();
    ui::View::animate(kAnimationSeconds, [screenView, y] {
        if (auto v = screenView.lock()) {
            ui::Rect frame = v->frame();
            v->setFrame(ui::Rect(frame.x(), y, frame.width(), frame.height()));
        }
    });
}

void FeekbackViewController::keyboardWillHide(const base::Notification& notification) {
    (void)notification;
    if (offset_ > 0) {
        std::weak_ptr<ui::View> screenView = view();
        ui::View::animate(kAnimationSeconds, [screenView] {
            if (auto v = screenView.lock()) {
                ui::Rect frame = v->frame();
                v->setFrame(ui::Rect(frame.x(), 0, frame.width(), frame.height()));
            }
        });
    }
    offset_ = 0;
}

// Adds up the y values through the superviews and stops at the screen view without adding its own
// y, so a screen already moved up for the keyboard gives the same result. The contact field, a
// direct child, gives 250 + 0.
float FeekbackViewController::getAllY(const ui::View& target) {
    if (&target == view().get()) return 0;
    const float own = static_cast<float>(target.frame().y());
    return target.superview() ? own + getAllY(*target.superview()) : own;
}

bool FeekbackViewController::textViewShouldChangeText(ui::TextView& text, ui::TextRange range,
                                                      const std::string& replacement) {
    (void)range;
    // Return closes the keyboard, and false keeps its line break out of the text; a line break
    // from another source is let in.
    if (replacement == "\n" && text.isReturnKeyChange()) {
        text.resignFirstResponder();
        return false;
    }
    return true;
}

void FeekbackViewController::textViewDidChange(ui::TextView& text) {
    label_->setHidden(!text.text().empty());
    num_->setText(counter(text.text()));
}

void FeekbackViewController::textFieldDidBeginEditing(ui::TextField& field) {
    if (&field != telText_.get()) return;
    textFieldY_ = static_cast<int>(getAllY(field));
    textFieldHeight_ = static_cast<int>(field.frame().height());
}

bool FeekbackViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}
