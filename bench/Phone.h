#pragma once
// The screen test environment (main loop on a manual clock, headless phone at scale 2, fake service),
// used by a benchmark outside a test.
#include "support/AppScreenFixture.h"

class Phone : public testsupport::TabStackFixture {
  public:
    void TestBody() override {}
    using TabStackFixture::advance;
    using TabStackFixture::closeStack;
    using TabStackFixture::device;
    using TabStackFixture::open;
    using TabStackFixture::service;
    using TabStackFixture::settle;
};
