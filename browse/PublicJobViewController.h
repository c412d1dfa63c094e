#pragma once
#include <memory>

#include "frame/LoadFailedNotice.h"
#include "frame/MicroForm.h"
#include "frame/SuperViewController.h"
#include "records/T_AddJob.h"

// "发布微招聘": publishes a new micro job post, or edits one (`setMid`), which is loaded first. Nine
// rows, checked in order; the save sends them with the management password. An edited post's rows
// show only once it has loaded; a failed load draws no rows but the failed notice, whose tap loads
// again, and "保存" then says the post must be loaded first.
class PublicJobViewController : public SuperViewController {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // The post to edit; 0 (the default) publishes a new one.
    void setMid(int mid) { mid_ = mid; }
    int mid() const { return mid_; }

  private:
    // The bar button "保存".
    void save();

    void load();
    void drawView(bool editing);

    int mid_ = 0;
    T_AddJob job_;
    bool asked_ = false;
    std::shared_ptr<ui::View> content_;
    std::unique_ptr<MicroForm> form_;
    frame::LoadFailedNotice failed_{[this] { load(); }};
};
