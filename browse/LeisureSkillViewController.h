#pragma once
#include "base/NotificationCenter.h"
#include "frame/ScreenStub.h"

// Stand-in of the spare-time skills tab: loads its data when made and again on each
// "LeisureSkillViewController" notification while it lives.
class LeisureSkillViewController : public ScreenStub {
  public:
    LeisureSkillViewController() : ScreenStub("闲余技能") {}
    void viewDidLoad() override;
    void getData();

  private:
    base::NotificationCenter::Token reload_;
};
