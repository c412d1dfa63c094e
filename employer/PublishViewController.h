#pragma once
#include <memory>

#include "employer/JobFormViewController.h"

namespace ui {
class Button;
}

// "发布职位": the company's form for a new job. Twelve rows (JobRows) with their choosers
// (JobFormViewController). "发布" checks the rows in order and sends the job with the publishing mode
// it was given; the new job's id closes the form.
class PublishViewController : public JobFormViewController {
  public:
    PublishViewController();
    ~PublishViewController() override;

    // The publishing mode from the service, sent back with the job. Before the push.
    void setMode(int mode) { addMode_ = mode; }
    int mode() const { return addMode_; }

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

  private:
    // A tap on chooser row `row` (0 to 11).
    void selectedThis(int row) { openChooser(row); }
    // The "发布" button.
    void save();
    void saved(int id);

    int addMode_ = 0;
    bool saving_ = false;
    std::shared_ptr<ui::Button> publicBut_;
};
