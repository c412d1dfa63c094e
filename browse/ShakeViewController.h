#pragma once
#include "base/NotificationCenter.h"
#include "frame/ScreenStub.h"

// Stand-in of the shake search: while `run` is set, each shake starts a search with its animations
// and chime. It hears shakes from its viewDidLoad for as long as it lives, and no longer.
class ShakeViewController : public ScreenStub {
  public:
    void viewDidLoad() override;
    void shakeAction();
    bool run = true;

  private:
    base::NotificationCenter::Token shake_;
};
