#pragma once
#include "frame/ScreenStub.h"

// Stand-in of the About screen: its row "欢迎页" opens the guide pages on its stack.
class AboutUsViewController : public ScreenStub {
  public:
    AboutUsViewController() : ScreenStub("关于我们") {}
    void viewDidLoad() override;
    void selectThis();
};
