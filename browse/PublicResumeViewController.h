#pragma once
#include "frame/ScreenStub.h"

// Stand-in of the micro resume form.
class PublicResumeViewController : public ScreenStub {
  public:
    PublicResumeViewController() : ScreenStub("发布微简历") {}
};
