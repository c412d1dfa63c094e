#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/EduViewController.h"
#include "frame/FormRows.h"
#include "frame/MutableMenuViewController.h"
#include "frame/SuperViewController.h"
#include "records/T_Resume.h"
#include "records/T_category.h"
#include "resume/CoveredDatePicker.h"
#include "resume/SexPair.h"

namespace ui {
class Button;
class Control;
class DatePicker;
class Label;
class TextField;
}  // namespace ui

// Step one of creating a resume: the person's basic data (name, sex, birth date, work experience,
// residence, education, major, phone, e-mail), prefilled from the server when the person has created
// a resume before. "下一步" checks the rows in order, writes them into the record and puts step two
// in this screen's place, so that going back from step two leads under step one.
class CreateResumeViewController : public SuperViewController,
                                   public EduDelegate,
                                   public MutableMenuDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

    // The single-choice list (work experience, education, major).
    void selectIndex(int index) override;
    // The residence chosen in the district tree.
    void MutableMenuSelectedThis(int id, const std::string& name) override;

  private:
    void nextClicked();
    // A tap on the cover around the open date picker: the picker's day goes into the row, the picker
    // closes.
    void spaceClicked();

    void drawView();
    void drawMainContent();
    void openDatePicker();
    void selectSubMenu(int row);

    std::shared_ptr<ui::View> mainContent_;
    SexPair sex_;
    CoveredDatePicker datePicker_;
    std::unique_ptr<frame::FormRows> rows_, contact_;
    std::unique_ptr<frame::KeyboardAvoider> avoider_;
    std::array<ui::View*, 9> array_{};
    std::vector<T_category> subMenuArray_;
    int selected_ = -1;
    std::optional<T_Resume> resume_;
};
