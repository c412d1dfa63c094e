#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/EduViewController.h"
#include "frame/FormRows.h"
#include "frame/SuperViewController.h"
#include "records/T_Education.h"
#include "records/T_category.h"
#include "resume/SectionForms.h"

namespace ui {
class Control;
class DatePicker;
class Label;
class TextField;
}  // namespace ui

// "教育经历": adds one education entry to the current resume, or edits the one handed over
// (setEducation, before the push). Start and end dates are picked ("至今" until an end is picked),
// the level comes from the education code table. "保存" checks the rows in order and closes the form
// once the service took the entry; a refusal is alerted and every entry stays.
class EducationViewController : public SuperViewController, public EducationFormEntry, public EduDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void setEducation(const T_Education& entry) override;
    void save();
    // A tap on the cover around the open date picker: its day goes into the row, the picker closes.
    void spaceClicked();
    void selectIndex(int index) override;

    // ---- what the screen holds (null before the form is drawn)
    ui::Label* startDate() const { return startDate_; }
    ui::Label* endDate() const { return endDate_; }
    ui::TextField* schoolField() const { return schoolField_; }
    ui::Label* eduLabel() const { return eduLabel_; }
    ui::TextField* professional() const { return professional_; }
    ui::DatePicker* datePicker() const { return datePicker_.get(); }
    bool isSaving() const { return saving_; }

  private:
    void drawView();
    void openDatePicker(bool start);
    void selectEdu();

    std::optional<T_Education> edu_;
    bool saving_ = false;
    bool pickingStart_ = true;
    std::unique_ptr<frame::FormRows> rows_;
    std::unique_ptr<frame::KeyboardAvoider> avoider_;
    std::shared_ptr<ui::View> content_;
    ui::Label* startDate_ = nullptr;
    ui::Label* endDate_ = nullptr;
    ui::TextField* schoolField_ = nullptr;
    ui::Label* eduLabel_ = nullptr;
    ui::TextField* professional_ = nullptr;
    std::shared_ptr<ui::DatePicker> datePicker_;
    std::shared_ptr<ui::Control> dateCover_;
    std::vector<T_category> subMenuArray_;
};
