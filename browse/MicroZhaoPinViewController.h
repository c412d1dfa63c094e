#pragma once
#include <memory>
#include <optional>

#include "base/NotificationCenter.h"
#include "frame/LoadFailedNotice.h"
#include "frame/SuperViewController.h"
#include "records/T_AddJob.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// "微招聘": one micro job post, loaded the first time the screen shows: job name, refresh or closing
// date, views, company, place, number of places, requirements and contact, with a button that dials
// the contact number. "编辑" opens the form on the post; back after a save there, the post loads
// again. A failed load keeps the post shown; with none yet, the failed notice shows in its place and
// its tap loads again.
class MicroZhaoPinViewController : public SuperViewController {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void setMID(int id) { mid_ = id; }
    int mid() const { return mid_; }

  private:
    // The bar button: the form that edits the post.
    void editZhaopin();
    // Dials the number shown beside the button (nothing without one).
    void call();

    void load();
    void drawView();

    int mid_ = 0;
    bool asked_ = false;
    bool stale_ = false;  // the post was saved since it was shown
    base::NotificationCenter::Token saved_;
    std::optional<T_AddJob> job_;
    std::shared_ptr<ui::View> content_;
    std::shared_ptr<ui::Button> call_;
    std::shared_ptr<ui::Label> phone_;
    frame::LoadFailedNotice failed_{[this] { load(); }};
};
