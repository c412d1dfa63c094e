#pragma once
#include <memory>
#include <optional>

#include "frame/LoadFailedNotice.h"
#include "frame/SuperViewController.h"
#include "records/T_Jobfair.h"

namespace ui {
class Button;
class Label;
class ScrollView;
}  // namespace ui

// "招聘会详情": one job fair, loaded again each time the screen comes to the top: title, dates, place
// with a map button, introduction, industries taking part, contact with a call button. A load that
// fails keeps what was shown; with nothing loaded yet the failed notice shows in its place, and a tap
// on it loads again.
class RecruitmentDetailViewController : public SuperViewController {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

    void setRID(int id) { rid_ = id; }
    int rid() const { return rid_; }

  private:
    // Opens the map at the fair's place (nothing without a place).
    void locationClick();
    // Dials the number shown beside the button (nothing without one).
    void call();

    void load();
    void drawView();

    int rid_ = 0;
    std::optional<T_Jobfair> jobfair_;
    std::shared_ptr<ui::ScrollView> backView_;
    std::shared_ptr<ui::Button> place_, call_;
    std::shared_ptr<ui::Label> phone_;
    frame::LoadFailedNotice failed_{[this] { load(); }};
};
