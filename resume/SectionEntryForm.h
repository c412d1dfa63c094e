#pragma once
#include <functional>
#include <memory>
#include <string>

#include "frame/FormRows.h"
#include "frame/SuperViewController.h"
#include "net/Outcome.h"
#include "resume/CoveredDatePicker.h"

namespace ui {
class Control;
class DatePicker;
class Label;
class TextField;
}  // namespace ui

// What the single-entry forms of a resume section share: a column of rows opening with the start and
// end dates (picked as "yyyy-MM-dd"; the end reads "至今" until one is picked), the checking walk,
// and "保存", which sends once at a time and closes the form only when the service took the entry
// (a refusal is alerted and every entry stays). Each form adds its own rows and builds its record.
//
// The rows are laid out as the other resume forms: every row marked required by the asterisk at
// x 20, the title at x 30 (100 wide, 14 pt, grey 102), the value right-aligned (13 pt, RGB 73; a
// chosen value ends 40 pt from the right edge before the arrow of its chooser row, a typed one 20 pt
// from it).
class SectionEntryForm : public SuperViewController {
  public:
    static constexpr const char* kUntilNow = "至今";

    explicit SectionEntryForm(std::string barTitle) : barTitle_(std::move(barTitle)) {}

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

  protected:
    // Draws the rows once; safe to call again.
    void drawView();
    bool drawn() const { return rows_ != nullptr; }
    frame::FormRows& rows() { return *rows_; }
    // The rows after the two dates, added with addField and addChoice.
    virtual void addRows() = 0;
    // A typed row; `clearButton`: the field shows its clear button while it is edited.
    ui::TextField& addField(const std::string& title, const std::string& placeholder,
                            bool clearButton = false);
    // A chosen row: its arrow at the right; a tap on the row runs `onTap`.
    ui::Label& addChoice(const std::string& title, const std::string& placeholder,
                         std::function<void()> onTap);
    // The handed entry's period and rows (nothing handed: the end reads "至今").
    virtual void showEntry() = 0;
    void showPeriod(const std::string& start, const std::string& end);
    // Checks after the walk (an alert and false when one fails).
    virtual bool checkMore() { return true; }
    // Builds the record from the rows and sends it (on a worker thread).
    virtual std::function<Outcome()> request() = 0;
    // The period of the record: the end row's text, and 1 exactly while it reads "至今".
    std::string starttime() const;
    std::string endtime() const;
    int todate() const;

  private:
    // "保存": the walk, then the form's own checks and request.
    void save();
    // A tap on the cover around the open date picker: its day goes into the row, the picker closes.
    void spaceClicked();
    void openDatePicker(bool start);

    std::string barTitle_;
    bool saving_ = false;
    bool pickingStart_ = true;
    std::shared_ptr<ui::View> content_;
    std::unique_ptr<frame::FormRows> rows_;
    std::unique_ptr<frame::KeyboardAvoider> avoider_;
    ui::Label* startDate_ = nullptr;
    ui::Label* endDate_ = nullptr;
    CoveredDatePicker datePicker_;
};
