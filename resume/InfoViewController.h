#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/EduViewController.h"
#include "frame/FormRows.h"
#include "frame/LoadFailedNotice.h"
#include "frame/MutableMenuViewController.h"
#include "frame/SuperViewController.h"
#include "net/Outcome.h"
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

// The basic information form ("个人资料"): name, sex, birth date, education, major, work experience,
// residence, phone and e-mail. With a resume id (setPid, before the push) it edits that resume's
// section; without one (0) the account's own personal data. Loaded and drawn once, on the first
// appearance; "保存" checks the rows in order and closes the form once the service took the save.
// The rows stand only once the service answered the load (with the stored data, or with none stored):
// a load that brought nothing back shows the failed notice instead, whose tap loads again, and "保存"
// sends nothing meanwhile, so that empty rows never go over what the service holds.
class InfoViewController : public SuperViewController, public EduDelegate, public MutableMenuDelegate {
  public:
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void setPid(int pid) { pid_ = pid; }
    int pid() const { return pid_; }

    void selectIndex(int index) override;
    void MutableMenuSelectedThis(int id, const std::string& name) override;

  private:
    // "保存": the rows checked, then the record to the service.
    void save();
    // A tap on the cover around the open date picker: its day goes into the row, the picker closes.
    void spaceClicked();
    void getInfo();
    // The load's answer: the record, or none with how the request went.
    void arrived(const std::optional<T_Resume>& record, Outcome::Kind outcome);
    void addInfo(const std::optional<T_Resume>& record);
    void drawView();
    void selectSubMenu(int row);
    void openDatePicker();

    int pid_ = 0;
    bool started_ = false;  // the load was asked for
    bool loading_ = false;
    bool saving_ = false;
    // Over the empty screen while the stored data did not come; its tap loads again.
    frame::LoadFailedNotice failed_{[this] { getInfo(); }};
    std::array<std::string, 9> oldInfo_;
    std::array<int, 9> oldInfoID_{};
    std::shared_ptr<ui::View> mainContent_;
    SexPair sex_;
    CoveredDatePicker datePicker_;
    std::unique_ptr<frame::FormRows> rows_, contact_;
    std::unique_ptr<frame::KeyboardAvoider> avoider_;
    std::array<ui::View*, 9> array_{};
    std::vector<T_category> subMenuArray_;
    int selected_ = -1;
};
