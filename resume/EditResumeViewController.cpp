#include "resume/EditResumeViewController.h"

#include <optional>
#include <string>
#include <utility>

#include "base/Clock.h"
#include "base/Text.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Other.h"
#include "ui/Label.h"

void EditResumeViewController::viewDidLoad() {
    MicroResumeForm::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
}

void EditResumeViewController::appeared() {
    if (!form_) load();
}

void EditResumeViewController::notDrawn() {
    // Nothing loaded, nothing to send: a load that failed says so (its notice loads again).
    if (!loading_ && mid_ >= 1) InitData::netAlert(frame::kLoadFirstText);
}

void EditResumeViewController::load() {
    if (form_ || loading_ || mid_ < 1) return;
    loading_ = true;
    frame::load(
        this, [id = mid_] { return ITF_Other().simpleResumeOperationByID(id, std::nullopt); },
        [](EditResumeViewController& s, std::optional<T_Resume> notice) {
            s.loading_ = false;
            if (s.form_) return;
            if (!notice) {
                // The request has alerted; no form stands on a notice that did not come.
                s.failed_.show(*s.view(), frame::LoadFailedNotice::centredIn(s.view()->bounds()));
                return;
            }
            s.failed_.hide();
            s.resume_ = std::move(*notice);
            s.resume_.subsite_id = 0;  // the site goes only when the district is chosen again
            s.drawView();
        });
}

void EditResumeViewController::drawView() {
    const T_Resume loaded = resume_;
    drawCommonRows(11, &loaded);
    form_->addValue("有效期", "请选择有效期", loaded.addtime, {});
    form_->addText("延长时间", "请输入延长时间", "0");
    ui::Label& specialty =
        form_->addChooser(MicroForm::Chooser::LongText, "自我描述", "请输入自我描述", std::string());
    specialty.setText(loaded.specialty.empty()
                          ? std::string()
                          : "已输入" + std::to_string(base::text::utf16Length(loaded.specialty)) + "字");
    form_->addBand();
    form_->addText("联系电话", "请输入联系电话", loaded.telephone);
    form_->addBand();
    form_->addText("管理密码", "请输入管理密码", std::string(), true);
    form_->finish();
}

// The day the row shows (a day chosen before); else 1 January of the year the row names; the
// picker's default (now) for anything else (the age the service answers).
double EditResumeViewController::birthPickerStart() const {
    const std::string shown = form_ ? form_->text(2) : std::string();
    if (shown == "请选择出生日期") return base::now();
    if (InitData::dateFromUserDateString(shown)) return CoveredDatePicker::startFor(shown);
    const std::string& year = shown;
    const auto named = InitData::dateFromUserDateString(year + "-01-01");
    return named ? static_cast<double>(*named) : base::now();
}

T_Resume EditResumeViewController::collect() const {
    return collectRows(7, 9, 10);
}
