#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ChoiceIndustryViewController.h"
#include "frame/EduViewController.h"
#include "frame/FormRows.h"
#include "frame/MutableSubsiteViewController.h"
#include "frame/SuperViewController.h"
#include "records/T_Resume.h"
#include "records/T_category.h"

namespace ui {
class Label;
}

// Step two of creating a resume: the job intention (status, type of work, district, trade, job
// function, expected wage) added to the record of step one, then the whole resume sent in one
// request. When the server gives the new resume's id, it becomes the current id and the resume
// overview takes this screen's place; otherwise every choice stays for another try.
class CreateResume2ViewController : public SuperViewController,
                                    public EduDelegate,
                                    public subsiteDelegate,
                                    public MutableChoiceDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

    // The record of step one, given before the screen shows.
    void setResume(const T_Resume& resume) { resume_ = resume; }
    const std::optional<T_Resume>& resume() const { return resume_; }

    // ---- choosers' results
    void selectIndex(int index) override;
    void subsiteSelectedThisIdString(const std::string& idPath, const std::string& titlePath) override;
    void mutableChoiceByContent(const std::optional<std::string>& content,
                                const std::optional<std::string>& ids) override;

  private:
    void saveAndContinueClicked();
    // A tap on a row (0 to 5).
    void selectSubMenu(int row);

    void drawView();

    std::shared_ptr<ui::View> mainContent_;
    std::optional<T_Resume> resume_;
    int selected_ = -1;
    std::array<ui::Label*, 6> valueLabels_{};
    std::vector<T_category> array_;
    std::unique_ptr<frame::FormRows> rows_;
};
