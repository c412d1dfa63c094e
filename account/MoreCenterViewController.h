#pragma once
#include "frame/ScreenStub.h"

// Stand-in of the "More" menu: shows the application's version from the settings.
class MoreCenterViewController : public ScreenStub {
  public:
    MoreCenterViewController() : ScreenStub("更多") {}
    void viewCanBeSee() override;
};
