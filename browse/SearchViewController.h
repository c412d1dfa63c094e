#pragma once
#include "frame/ScreenStub.h"

// Stand-in of the keyword search screen.
class SearchViewController : public ScreenStub {
  public:
    SearchViewController() : ScreenStub("搜索") {}
};
