#include "resume/SelfEvaluationViewController.h"

#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "net/T_Interface.h"
#include "ui/Button.h"
#include "ui/Make.h"

void SelfEvaluationViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    if (!area_) drawView();
}

void SelfEvaluationViewController::viewCanBeSee() {
    if (!area_) drawView();
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("自我评价");
    auto save = ui::makeButton(ui::Rect(0, 0, 50, 50), "保存", {gfx::Font::system(14), gfx::Color::white()});
    save->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                    &SelfEvaluationViewController::saveInfo);
    stack->setRightBtn({save});
}

void SelfEvaluationViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void SelfEvaluationViewController::drawView() {
    area_ = HintedTextArea::make(*view(), InitData::Width(), InitData::Height(), kHint, 13);
}

void SelfEvaluationViewController::setPid(int pid) {
    if (asked_) return;
    asked_ = true;
    pid_ = pid;
    load();
}

void SelfEvaluationViewController::load() {
    if (loading_ || loaded_) return;
    loading_ = true;
    const T_User user = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [pid = pid_, username = user.username, password = user.userpwd] {
            return T_Interface().PersonalSpecialtyByUsername(username, password, pid, std::nullopt);
        },
        [](SelfEvaluationViewController& s, std::optional<T_Resume> record) {
            s.loading_ = false;
            if (!s.area_) return;
            if (!record) {
                // No reply, or refused: the stored text is unknown. Nothing may be typed to go over it.
                s.area_->setShown(false);
                s.failed_.show(*s.view(), frame::LoadFailedNotice::centredIn(s.view()->bounds()));
                return;
            }
            s.loaded_ = true;
            s.failed_.hide();
            s.area_->setShown(true);
            if (!record->specialty.empty()) s.area_->setText(record->specialty);
        });
}

void SelfEvaluationViewController::saveInfo() {
    // Only once the stored text is shown, and never twice at once: an early save would put an empty
    // text over the stored one. A load that failed says so.
    if (!area_ || saving_) return;
    if (!loaded_) {
        if (asked_ && !loading_) InitData::netAlert(frame::kLoadFirstText);
        return;
    }
    view()->endEditing(true);
    saving_ = true;
    const T_User user = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [pid = pid_, username = user.username, password = user.userpwd, text = area_->text()] {
            return T_Interface().savePersonalSpecialty(username, password, pid, text);
        },
        [](SelfEvaluationViewController& s, const Outcome& outcome) {
            s.saving_ = false;
            if (outcome) {
                if (auto stack = s.myNavigationController()) stack->dismissViewController();
                return;
            }
            // Not saved: the screen stays with the text, and one alert says why: the service's refusal
            // ("请填写自我评价"), ours when it gave no reason; without a reply the transport has alerted.
            if (outcome.kind == Outcome::Kind::Refused)
                InitData::netAlert(outcome.message.empty() ? "资料保存失败!" : outcome.message);
        });
}
