#pragma once
#include <optional>
#include <string>

#include "records/T_Training.h"
#include "resume/AchievementViewController.h"
#include "resume/SectionEntryForm.h"
#include "resume/SectionForms.h"

namespace ui {
class Label;
class TextField;
}  // namespace ui

// "添加培训经历": adds one training entry to the current resume, or edits the one handed over
// (setTrain, before the push): dates, agency, course and the content written in the long-text editor.
class TrainViewController : public SectionEntryForm, public TrainFormEntry, public AchievementDelegate {
  public:
    TrainViewController() : SectionEntryForm("添加培训经历") {}

    void setTrain(const T_Training& entry) override;
    void achievementScanf(const std::string& text) override;

  protected:
    void addRows() override;
    void showEntry() override;
    bool checkMore() override;
    std::function<Outcome()> request() override;

  private:
    void selectEdu();

    std::optional<T_Training> data_;
    ui::TextField* schoolField_ = nullptr;
    ui::TextField* professional_ = nullptr;
    ui::Label* eduLabel_ = nullptr;
};
