#pragma once
#include "frame/LoadFailedNotice.h"
#include "resume/MicroResumeForm.h"

// "编辑微简历": edits a published micro resume with its management password. The
// publishing form with its own eleven rows, (`Height` − 16) / 11 high: rows 0 to 5 as in publishing,
// filled with the loaded notice (a missing value empty; the birth-date row shows the age the service
// answers, which the walk does not take for a day); the deadline (a plain label), the extension in
// days (a text field, "0" at first), the self description ("已输入%d字"), the phone and the password
// (always empty); 8-pt bands above the last two.
//
// Given the notice with `setMid` before the push. Until a form is drawn, each time the form comes to
// the top the notice is loaded under the overlay; no record draws no rows but the failed notice, whose
// tap loads again, and "保存" then says the notice must be loaded first. The save
// sends the extension as `days`, keeps the district fields and the self description as loaded unless
// chosen again, and sends the branch site only when the district was chosen (0 keeps the site); a
// result closes the form, back to the detail, which stays as it was.
class EditResumeViewController : public MicroResumeForm {
  public:
    EditResumeViewController() : MicroResumeForm("编辑微简历") {}

    void viewDidLoad() override;

    void setMid(int mid) { mid_ = mid; }
    int mid() const { return mid_; }

  protected:
    void appeared() override;
    void notDrawn() override;
    double birthPickerStart() const override;
    T_Resume collect() const override;
    int saveId() const override { return mid_; }

  private:
    void load();
    void drawView();

    int mid_ = 0;
    bool loading_ = false;
    frame::LoadFailedNotice failed_{[this] { load(); }};
};
