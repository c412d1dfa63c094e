/*
 * Lays out a resume card once, in `didMake`, and passes its taps to a delegate. The setters only
 * change controls that already exist, so they must not run before the card is made. The delegate
 * is held weakly and locked at each tap; with none, taps do nothing. The width comes from
 * `InitData`, the height from the card's own frame.
 */
#include "resume/ResumeCenterView.h"

#include <cmath>

#include "core/DealCacheController.h"
#include "core/InitData.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

const gfx::Color kGrey = gfx::Color::rgb(102, 102, 102);
const gfx::Color kCounterText = gfx::Color::rgb(53, 53, 53);

struct ActionLook {
    const char* label;
    const char* image;
    const char* highlighted;
};
// The position here is the index the delegate gets in `butClicked`, and also the place on screen,
// three to a row. Moving an entry changes what its button does.
constexpr ActionLook kActions[6] = {
    {"编辑简历", "edit_resume.png", "edit_resume2.png"},
    {"预览简历", "preview_resume.png", "preview_resume.png"},
    {"刷新简历", "refresh_resume.png", "refresh_resume2.png"},
    {"隐私设置", "set_privacy.png", "set_privacy2.png"},
    {"屏蔽企业", "shield_firm.png", "shield_firm2.png"},
    {"删除简历", "delete_resume2.png", "delete_resume2.png"},
};

}  // namespace

// Nothing is built here: the targets set in `didMake` need a shared pointer to the card, which
// can't be had during construction.
ResumeCenterView::ResumeCenterView(const ui::Rect& frame) : ui::View(frame) {}

void ResumeCenterView::didMake() {
    const double W = InitData::Width();
    const double H = frame().height();
    // The white panel takes the top 40 percent: 192 of a height of 480.
    const double P = 0.4 * H;
    setBackgroundColor(gfx::Color::rgb(235, 235, 235));
    auto panel = ui::makeBox(ui::Rect(0, 0, W, P), {.background = gfx::Color::white()});
    addSubview(panel);

    picture_ = ui::Button::custom(ui::Rect(20, 25, 70, 85));
    picture_->setImage(gfx::Image::named("picture.jpg"));
    picture_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &ResumeCenterView::getPicture);
    panel->addSubview(picture_);

    privacySet_ = ui::makeButton(ui::Rect(20, 120, 70, 20), "公开",
                                 {gfx::Font::system(14), gfx::Color::white(), gfx::TextAlign::Center},
                                 {.background = gfx::Color::rgb(255, 95, 73), .cornerRadius = 1});
    privacySet_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                           &ResumeCenterView::privacyTapped);
    panel->addSubview(privacySet_);

    titleLabel_ = ui::makeLabel(ui::Rect(0.35 * W, 25, 0.6 * W, 20), "我的简历", {gfx::Font::system(15)});
    panel->addSubview(titleLabel_);
    updateLabel_ =
        ui::makeLabel(ui::Rect(0.35 * W, 60, 200, 20), "刷新时间   ", {gfx::Font::system(13), kGrey});
    panel->addSubview(updateLabel_);
    creatLabel_ =
        ui::makeLabel(ui::Rect(0.35 * W, 85, 200, 20), "创建时间   ", {gfx::Font::system(13), kGrey});
    panel->addSubview(creatLabel_);

    // `label` points at the member the loop fills, so that the setter can reach the counter's
    // label later.
    struct Counter {
        double x;
        const char* image;
        const char* highlighted;
        const char* sample;
        std::shared_ptr<ui::Label>* label;
    };
    const Counter counters[3] = {
        {0.35, "apply_resume_img.png", "apply_resume_img2.png", "15", &haveApplyLa_},
        {0.55, "who_attent_my.png", "who_attent_my2.png", "13", &careMeLa_},
        {0.75, "interview.png", "interview2.png", "2", &inviteLa_},
    };
    for (int i = 0; i < 3; ++i) {
        const Counter& c = counters[i];
        auto button = ui::Button::custom(ui::Rect(c.x * W, 0.6 * P, 40, 40));
        button->setImage(gfx::Image::named(c.image));
        button->setImage(gfx::Image::named(c.highlighted), ui::StateHighlighted);
        button->setAdjustsImageWhenHighlighted(false);
        // The card is captured weakly: it owns the button through the panel, so a strong pointer
        // here would form a cycle that keeps both alive.
        button->addTarget(ui::ControlEvent::TouchUpInside, [i, self = ui::weak(this)] {
            auto card = self.lock();
            if (!card) return;
            auto d = card->delegate_.lock();
            if (!d) return;
            if (i == 0) d->haveApplyClicked();
            if (i == 1) d->careMeClicked();
            if (i == 2) d->inviteClicked();
        });
        panel->addSubview(button);
        *c.label = ui::makeLabel(ui::Rect(c.x * W, 0.6 * P + 40, 40, 20), c.sample,
                                 {gfx::Font::system(14), kCounterText, gfx::TextAlign::Center});
        panel->addSubview(*c.label);
    }

    // Across, 5.2 button widths fill the card: half a width at each side, three buttons and two
    // gaps of 0.6. With W 320, a is 61.5 and the columns start at about 30.8, 129.2 and 227.7.
    const double a = W / 5.2;
    // Below the panel come two rows, each a button plus 20 for its label, and 70 points kept at
    // the bottom; the rest is split into two equal gaps. With H 480 and W 320, g is (480 - 192 -
    // 70 - 123 - 40) / 2, about 27.5, so the rows start near 219.5 and 328.5.
    const double g = (H - P - 70 - 2 * a - 40) / 2;
    for (int i = 0; i < 6; ++i) {
        const int col = i % 3, row = i / 3;
        const double x = a / 2 + 1.6 * a * col;
        const double y = P + g + (a + 20 + g) * row;
        auto button = ui::Button::custom(ui::Rect(x, y, a, a));
        // The tag carries the index to `butClicked`, which subtracts the base: the last button has
        // 260 and reports 5.
        button->setTag(kActionTagBase + i);
        button->setImage(gfx::Image::named(kActions[i].image));
        button->setImage(gfx::Image::named(kActions[i].highlighted), ui::StateHighlighted);
        button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &ResumeCenterView::butClicked);
        addSubview(button);
        addSubview(ui::makeLabel(ui::Rect(x, y + a + 5, a, 20), kActions[i].label,
                                 {gfx::Font::system(14), kCounterText, gfx::TextAlign::Center}));
    }
}

void ResumeCenterView::setTitle(const std::string& title) {
    titleLabel_->setText(title);
}

void ResumeCenterView::setUpdateTime(const std::string& time) {
    updateLabel_->setText("刷新时间   " + time);
}

void ResumeCenterView::setCreatTime(const std::string& time) {
    creatLabel_->setText(creatLabel_->text() + time);
}

void ResumeCenterView::setPrivacySetTitle(const std::string& title) {
    privacySet_->setTitle(title);
}

void ResumeCenterView::setHaveApply(const std::string& count) {
    haveApplyLa_->setText(count);
}

void ResumeCenterView::setCareMe(const std::string& count) {
    careMeLa_->setText(count);
}

void ResumeCenterView::setInvite(const std::string& count) {
    inviteLa_->setText(count);
}

void ResumeCenterView::setPicture(const std::string& url) {
    if (url.empty()) return;
    // Read or downloaded off the main thread; the photo shows when it comes.
    DealCacheController::getImageDataAsync(
        url, [weak = std::weak_ptr<ui::Button>(picture_)](std::optional<std::string> bytes) {
            // By now the button may be gone or the fetch may have failed; either way nothing
            // changes.
            const auto picture = weak.lock();
            if (!picture || !bytes) return;
            const gfx::Image image = gfx::Image::fromData(*bytes);
            // Bytes that give an empty image leave the current picture in place.
            if (!image.empty()) picture->setImage(image);
        });
}

void ResumeCenterView::getPicture() {
    if (auto d = delegate_.lock()) d->getPicture(*picture_);
}

void ResumeCenterView::privacyTapped() {
    if (auto d = delegate_.lock()) d->privacySet();
}

void ResumeCenterView::butClicked(ui::Control& button) {
    if (auto d = delegate_.lock()) d->butClicked(button.tag() - kActionTagBase);
}
