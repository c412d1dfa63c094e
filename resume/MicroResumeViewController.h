#pragma once
#include <memory>
#include <optional>

#include "base/NotificationCenter.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenEntries.h"
#include "frame/SuperViewController.h"
#include "records/T_Resume.h"

namespace ui {
class Button;
class Control;
class Label;
}  // namespace ui

// "微简历": one micro resume, read-only: name and refresh date, sex, age and experience,
// the job and the district looked for, the self description in full, and the contact with a button
// that dials the number shown. Opened by the micro-circle with the notice's id (`setMID`, before the
// push). It loads, under the overlay, each time it comes to the top until a notice has been shown;
// then again only when it comes back after the notice was saved (back from the editing form it
// shows the saved values and the new refresh date). A failed first load shows the failed notice on
// the blank page, and a tap on it loads again. "编辑" opens the editing form on the notice.
class MicroResumeViewController : public SuperViewController, public frame::MicroResumeEntry {
  public:
    static constexpr int kPhoneTag = 1800;

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void setMID(int mid) override { mid_ = mid; }
    int mid() const { return mid_; }

  private:
    // "编辑": the editing form on this notice, pushed.
    void editResume();
    // The call button: "tel://" and the text of its sibling tagged 1800.
    void call(ui::Control& button);

    void load();
    // The notice again after it was saved; a failure keeps what shows.
    void reload();
    void drawView();

    int mid_ = 0;
    bool loading_ = false;
    bool stale_ = false;  // the notice was saved since it was shown
    base::NotificationCenter::Token saved_;
    std::optional<T_Resume> resume_;  // set once a notice has been shown
    // The page the sections are drawn on (blank until a notice has been shown).
    std::shared_ptr<ui::View> content_;
    std::shared_ptr<ui::Button> call_;
    frame::LoadFailedNotice failed_{[this] { load(); }};
};
