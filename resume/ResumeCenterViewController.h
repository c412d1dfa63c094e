#pragma once
#include "frame/ScreenStub.h"

// Stand-in of the person's resume list: each time it comes to the top it draws and loads the list,
// with the bar button "创建".
class ResumeCenterViewController : public ScreenStub {
  public:
    ResumeCenterViewController() : ScreenStub("简历中心") {}
    void viewCanBeSee() override;
    void viewCannotBeSee() override;
};
