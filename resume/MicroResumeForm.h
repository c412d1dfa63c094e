#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "frame/LeaveOnTop.h"
#include "frame/MicroForm.h"
#include "frame/SuperViewController.h"
#include "records/T_Resume.h"
#include "resume/CoveredDatePicker.h"
#include "resume/SexPair.h"

namespace ui {
class Button;
class DatePicker;
}  // namespace ui

// What the two micro resume forms share ("发布微简历", "编辑微简历"): the rows on
// the micro form piece of the micro job post form, the sex pair in its row (men tag 1001, women 1002),
// the covered date picker for the birth date, and "保存" at the bar's right while the form is on top.
//
// Rows 0 to 5 are the same in both: name, sex, birth date, work experience ("QS_experience"), the job
// looked for, the district (the branch-site tree). The birth date counts as chosen only as a
// "yyyy-MM-dd" day: anything else (a loaded age) is alerted "请选择出生日期" by the walk.
//
// "保存" closes the keyboard and the picker, then alerts "请选择性别" when no sex is chosen, then walks
// the rows, and sends the record. One save at a time; a result closes the form once, while it is the
// top of its stack (saved while covered, it closes when it is back on top); no result leaves every
// value for another try. Before the form is drawn "保存" sends nothing (the editing form loads again).
class MicroResumeForm : public SuperViewController {
  public:
    static constexpr int kMenTag = 1001;
    static constexpr int kWomenTag = 1002;

    void viewCanBeSee() override;
    void viewCannotBeSee() override;

  protected:
    explicit MicroResumeForm(std::string title) : title_(std::move(title)) {}

    // Makes the container and the form of `rowsHigh` rows a page, and draws rows 0 to 5, showing the
    // values of `loaded` when given (a missing value empty) and the placeholders otherwise.
    void drawCommonRows(int rowsHigh, const T_Resume* loaded);

    // Each time the form comes to the top, before its bar is set.
    virtual void appeared() {}
    // "保存" before the form is drawn.
    virtual void notDrawn() {}
    // Where the birth-date picker starts (seconds); now by default.
    virtual double birthPickerStart() const;
    // The record to send, from `resume_` and the rows; the id it goes with (0 publishes).
    virtual T_Resume collect() const = 0;
    virtual int saveId() const = 0;
    // The rows both forms share, read into `resume_`'s copy; the validity, phone and e-mail rows are
    // where each form has them.
    T_Resume collectRows(size_t validityRow, size_t phoneRow, size_t emailRow) const;

    // The record the choosers write into: the loaded notice when editing.
    T_Resume resume_;
    // Null until the rows are drawn.
    std::unique_ptr<MicroForm> form_;
    // The rows' container (it moves up while the keyboard would cover a field); null until drawn.
    std::shared_ptr<ui::View> content_;
    SexPair sex_;

  private:
    // "保存": the rows checked, then the notice to the service.
    void save();
    // A tap on the cover around the open date picker: its day goes into the birth-date row.
    void spaceClicked();
    void openDatePicker();
    void saved();

    std::string title_;
    CoveredDatePicker datePicker_;
    bool saving_ = false;
    frame::LeaveOnTop leave_;
};
