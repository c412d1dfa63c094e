#pragma once
#include <optional>
#include <string>

#include "frame/MutableMenuViewController.h"
#include "records/T_Work.h"
#include "resume/AchievementViewController.h"
#include "resume/SectionEntryForm.h"
#include "resume/SectionForms.h"

namespace ui {
class Label;
class TextField;
}  // namespace ui

// "添加工作经历": adds one work entry to the current resume, or edits the one handed over (setWork,
// before the push): dates, company, position (from the job code table; only its name is sent) and
// duties written in the long-text editor.
class WordViewController : public SectionEntryForm,
                           public WorkFormEntry,
                           public MutableMenuDelegate,
                           public AchievementDelegate {
  public:
    WordViewController() : SectionEntryForm("添加工作经历") {}

    void setWork(const T_Work& entry) override;
    void MutableMenuSelectedThis(int id, const std::string& name) override;
    void achievementScanf(const std::string& text) override;

  protected:
    void addRows() override;
    void showEntry() override;
    bool checkMore() override;
    std::function<Outcome()> request() override;

  private:
    void selectEdu(int row);

    std::optional<T_Work> data_;
    int selected_ = -1;
    ui::TextField* schoolField_ = nullptr;
    ui::Label* funcLabel_ = nullptr;
    ui::Label* eduLabel_ = nullptr;
};
