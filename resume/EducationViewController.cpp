#include "resume/EducationViewController.h"

#include "base/Clock.h"
#include "base/OwnedTimer.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/T_Interface.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TextField.h"

namespace {

constexpr const char* kUntilNow = "至今";

}  // namespace

void EducationViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
}

void EducationViewController::setEducation(const T_Education& entry) {
    edu_ = entry;
    if (!rows_) drawView();
}

void EducationViewController::viewCanBeSee() {
    if (!rows_) drawView();
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("教育经历");
    auto button =
        ui::makeButton(ui::Rect(0, 0, 40, 40), "保存", {gfx::Font::system(14), gfx::Color::white()});
    button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &EducationViewController::save);
    stack->setRightBtn({button});
}

void EducationViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void EducationViewController::drawView() {
    const double W = InitData::Width();
    const double H = InitData::Height();
    content_ = ui::makeBox(ui::Rect(0, 0, W, H), {});
    view()->addSubview(content_);
    frame::FormStyle style;
    style.top = 0;
    style.rowHeight = H * 0.5 / 5;
    rows_ = std::make_unique<frame::FormRows>(*content_, style);
    rows_->setReturnKey(frame::ReturnKey::Close);
    auto self = ui::shared(this);
    startDate_ =
        &rows_->addChoice("开始时间", "请选择开始时间",
                          base::whileAlive(self, [](EducationViewController& s) { s.openDatePicker(true); }));
    endDate_ = &rows_->addChoice(
        "结束时间", "请选择结束时间",
        base::whileAlive(self, [](EducationViewController& s) { s.openDatePicker(false); }));
    schoolField_ = &rows_->addField("学    校", "请输入学校");
    eduLabel_ = &rows_->addChoice("学    历", "请选择学历",
                                  base::whileAlive(self, [](EducationViewController& s) { s.selectEdu(); }));
    professional_ = &rows_->addField("专    业", "请输入专业");
    if (edu_) {
        if (!edu_->starttime.empty()) rows_->choose(*startDate_, edu_->starttime, 0);
        rows_->choose(*endDate_, edu_->endtime.empty() ? kUntilNow : edu_->endtime, 0);
        schoolField_->setText(edu_->school);
        if (!edu_->education_cn.empty()) rows_->choose(*eduLabel_, edu_->education_cn, edu_->education);
        professional_->setText(edu_->speciality);
    } else {
        rows_->choose(*endDate_, kUntilNow, 0);
    }
    avoider_ = std::make_unique<frame::KeyboardAvoider>(content_, view(), H);
}

void EducationViewController::openDatePicker(bool start) {
    view()->endEditing(true);
    if (datePicker_) return;
    pickingStart_ = start;
    const double W = InitData::Width();
    dateCover_ = ui::make<ui::Control>(ui::Rect(0, 0, W, InitData::Height()));
    dateCover_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                          &EducationViewController::spaceClicked);
    view()->addSubview(dateCover_);
    datePicker_ = ui::make<ui::DatePicker>(ui::Rect(0, 100, W, 100));
    datePicker_->setBackgroundColor(gfx::Color::white());
    datePicker_->setDate(base::now());
    view()->addSubview(datePicker_);
}

void EducationViewController::spaceClicked() {
    if (datePicker_ && rows_) {
        const auto day = InitData::stringFromUserDate(static_cast<int64_t>(datePicker_->date()));
        rows_->choose(pickingStart_ ? *startDate_ : *endDate_, day, 0);
        datePicker_->removeFromSuperview();
    }
    if (dateCover_) dateCover_->removeFromSuperview();
    datePicker_.reset();
    dateCover_.reset();
}

void EducationViewController::selectEdu() {
    view()->endEditing(true);
    auto stack = myNavigationController();
    if (!stack) return;
    // A short request on the main thread: the form waits for the list.
    subMenuArray_ = T_Interface().classify("QS_education", 0).value_or(std::vector<T_category>{});
    std::vector<std::string> names;
    for (const T_category& c : subMenuArray_) names.push_back(c.c_name);
    auto edu = ui::make<EduViewController>();
    edu->setViewWithNSArray(names);
    edu->setDelegate(ui::weak(this));
    stack->pushAndDisplayViewController(edu);
    edu->setBarTitle("学历");
}

void EducationViewController::selectIndex(int index) {
    if (!rows_ || index < 0 || index >= static_cast<int>(subMenuArray_.size())) return;
    const T_category& entry = subMenuArray_[static_cast<size_t>(index)];
    rows_->choose(*eduLabel_, entry.c_name, entry.c_id);
}

void EducationViewController::save() {
    // Nothing to save before the form is drawn, nor while a save runs.
    if (!rows_ || saving_) return;
    view()->endEditing(true);
    if (datePicker_) spaceClicked();
    if (!rows_->check()) return;
    T_Education record;
    record.starttime = startDate_->text();
    record.endtime = endDate_->text();
    if (record.endtime == kUntilNow) record.todate = 1;
    record.school = schoolField_->text();
    record.education = eduLabel_->tag();
    record.education_cn = eduLabel_->text();
    record.speciality = professional_->text();
    if (edu_) record.ID = edu_->ID;
    const T_User user = InitData::getUser().value_or(T_User{});
    saving_ = true;
    frame::load(
        this,
        [username = user.username, password = user.userpwd, pid = InitData::getPid(), record] {
            return T_Interface().resumeEducationByUsername(username, password, pid, record).outcome;
        },
        [](EducationViewController& s, Outcome outcome) {
            if (outcome) {
                // Taken: the form is done and takes no further save.
                if (auto stack = s.myNavigationController()) stack->dismissViewController();
                return;
            }
            s.saving_ = false;
            // Refused: say so and keep every entry; no reply: the transport has alerted.
            if (outcome.kind == Outcome::Refused)
                InitData::netAlert(outcome.message.empty() ? "保存失败" : outcome.message);
        });
}
