#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ChoiceIndustryViewController.h"
#include "frame/EduViewController.h"
#include "frame/FormRows.h"
#include "frame/LoadFailedNotice.h"
#include "frame/SuperViewController.h"
#include "records/T_Resume.h"
#include "records/T_category.h"

namespace ui {
class Label;
}

// The job intention of one resume ("求职意向"): status, type of work, districts, trades, job
// functions and expected wage, each row chosen through a chooser. Loaded on the first appearance and
// drawn once the section came; "保存" checks every row and sends the loaded record with the choices
// under its own id, closing the screen once the service took it. A load that brought no section back
// draws no rows: the failed notice shows, its tap loads again, and "保存" says the section must be
// loaded first.
class IntentionCenterViewController : public SuperViewController,
                                      public EduDelegate,
                                      public MutableChoiceDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // The resume, before the push.
    void setPid(int pid) { pid_ = pid; }
    int pid() const { return pid_; }

    void selectIndex(int index) override;
    void mutableChoiceByContent(const std::optional<std::string>& content,
                                const std::optional<std::string>& ids) override;

  private:
    // "保存": the record with the choices, once the load answered and one save at a time.
    void saveClicked();
    // A tap on a row (0 to 5).
    void selectThis(int row);
    void load();
    void drawView();
    void fill();

    int pid_ = 0;
    std::vector<T_category> options_;
    std::array<ui::Label*, 6> array_{};
    std::optional<T_Resume> resume_;
    int selected_ = -1;
    bool started_ = false;  // the first load was asked for
    bool loading_ = false;
    bool saving_ = false;
    std::shared_ptr<ui::View> mainContent_;
    std::unique_ptr<frame::FormRows> rows_;
    frame::LoadFailedNotice failed_{[this] { load(); }};
};
