/*
 * Supplies the education part of a section entry form: it adds the rows, fills them from an entry
 * being edited and builds the request that saves them. A chosen level goes from the code table
 * list through selectIndex into the label, and request reads it back from there.
 */
#include "resume/EducationViewController.h"

#include "base/OwnedTimer.h"
#include "core/InitData.h"
#include "frame/CodeTableChoice.h"
#include "net/T_Interface.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TextField.h"

void EducationViewController::setEducation(const T_Education& entry) {
    edu_ = entry;
    drawView();
}

void EducationViewController::addRows() {
    schoolField_ = &addField("学    校", "请输入学校", true);
    eduLabel_ =
        &addChoice("学    历", "请选择学历",
                   base::whileAlive(ui::shared(this), [](EducationViewController& s) { s.selectEdu(); }));
    professional_ = &addField("专    业", "请输入专业");
}

// Writes through the pointers that addRows sets, so the rows have to exist first.
void EducationViewController::showEntry() {
    if (!edu_) {
        showPeriod("", "");
        return;
    }
    showPeriod(edu_->starttime, edu_->endtime);
    schoolField_->setText(edu_->school);
    if (!edu_->education_cn.empty()) rows().choose(*eduLabel_, edu_->education_cn, edu_->education);
    professional_->setText(edu_->speciality);
}

void EducationViewController::selectEdu() {
    view()->endEditing(true);
    if (!myNavigationController()) return;
    frame::chooseFromCodeTable(this, "QS_education", &EducationViewController::subMenuArray_, "学历");
}

void EducationViewController::selectIndex(int index) {
    // eduLabel_ is null until the rows are added, so an earlier choice is dropped, as is an index
    // outside the list.
    if (!drawn() || index < 0 || index >= static_cast<int>(subMenuArray_.size())) return;
    const T_category& entry = subMenuArray_[static_cast<size_t>(index)];
    rows().choose(*eduLabel_, entry.c_name, entry.c_id);
}

std::function<Outcome()> EducationViewController::request() {
    T_Education record;
    record.starttime = starttime();
    record.endtime = endtime();
    record.todate = todate();
    record.school = schoolField_->text();
    record.education = eduLabel_->tag();
    record.education_cn = eduLabel_->text();
    record.speciality = professional_->text();
    // An edited entry keeps its id, so that the service can tell it from a new one.
    if (edu_) record.ID = edu_->ID;
    const T_User user = InitData::getUser().value_or(T_User{});
    // Holds copies only, so later typing does not change what is sent.
    return [username = user.username, password = user.userpwd, pid = InitData::getPid(), record] {
        return T_Interface().resumeEducationByUsername(username, password, pid, record).outcome;
    };
}
