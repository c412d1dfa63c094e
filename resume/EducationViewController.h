#pragma once
#include <optional>
#include <vector>

#include "frame/EduViewController.h"
#include "records/T_Education.h"
#include "records/T_category.h"
#include "resume/SectionEntryForm.h"
#include "resume/SectionForms.h"

namespace ui {
class Label;
class TextField;
}  // namespace ui

// "教育经历": adds one education entry to the current resume, or edits the one handed over
// (setEducation, before the push): dates, school, level (from the education code table) and subject.
class EducationViewController : public SectionEntryForm, public EducationFormEntry, public EduDelegate {
  public:
    EducationViewController() : SectionEntryForm("教育经历") {}

    void setEducation(const T_Education& entry) override;
    void selectIndex(int index) override;

  protected:
    void addRows() override;
    void showEntry() override;
    std::function<Outcome()> request() override;

  private:
    void selectEdu();

    std::optional<T_Education> edu_;
    ui::TextField* schoolField_ = nullptr;
    ui::Label* eduLabel_ = nullptr;
    ui::TextField* professional_ = nullptr;
    std::vector<T_category> subMenuArray_;
};
