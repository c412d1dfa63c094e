#pragma once
#include "frame/ScreenStub.h"

// Stand-in of the company list: it asks for its list while it is made.
class CompanyListViewController : public ScreenStub {
  public:
    void viewDidLoad() override { record("request list"); }
};
