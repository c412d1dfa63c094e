#pragma once
#include <memory>
#include <optional>
#include <string>

#include "employer/CompanyScreenEntries.h"
#include "employer/JobFormViewController.h"
#include "frame/LeaveOnTop.h"
#include "frame/LoadFailedNotice.h"
#include "records/T_AddJob.h"

namespace ui {
class Button;
}

// "修改职位": the company's form for one of its published jobs. Loads the job until its rows stand,
// shows it in the job rows with the read-only validity row (the deadline) at 5, lets the choosers
// change it, checks the rows as publishing does and "保存" sends the loaded job with the rows written
// into it (its id, publishing mode, deadline and branch site as loaded, unless a district was
// chosen); the job coming back closes the form. A load that brought no job back draws no rows but the
// failed notice, whose tap (or the form's next showing) loads again; "保存" meanwhile says the job must
// be loaded first.
class EditJobViewController : public JobFormViewController, public JobEditEntry {
  public:
    EditJobViewController();
    ~EditJobViewController() override;

    // The job to edit. Before the push.
    void setJid(int jid) override { jid_ = jid; }
    int jid() const { return jid_; }

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // The deadline as the validity row shows it: the local "yyyyMMddHHmmss" of the loaded seconds,
    // else "请输入有效天数".
    static std::string deadlineText(const T_AddJob& job);

  private:
    // A tap on form row `row` (0 to 12; 5, the validity, opens nothing).
    void selectedThis(int row);
    // The "保存" button.
    void save();

    void getInfo();
    void addInfo(const T_AddJob& job);
    void saved(const std::optional<T_AddJob>& job);

    int jid_ = 0;
    std::optional<T_AddJob> job_;
    bool loading_ = false;
    bool saving_ = false;
    frame::LeaveOnTop leave_;
    std::shared_ptr<ui::Button> saveBut_;
    frame::LoadFailedNotice failed_{[this] { getInfo(); }};
};
