#pragma once
#include <memory>

#include "frame/SuperViewController.h"

namespace ui {
class Button;
}

// The push switch: one switch that turns push notifications on or off. It keeps no setting of its
// own: it shows the platform's state when it is built and hands each change to the platform and the
// push client. It sets no bar title (the menu row's text stays).
class PushSetViewController : public SuperViewController {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

  private:
    // The switch's tap: inverts it; on registers the push client for badge, sound and alert, off
    // registers the platform and then the push client for nothing.
    void canPush();

    void draw();

    std::shared_ptr<ui::Button> switch_;
};
