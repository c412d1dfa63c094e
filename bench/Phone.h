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

// The screen fixture alone (no screens of the application registered, no tab bar): the headless phone,
// the fake service and the manual clock, outside a test.
class Rig : public testsupport::ScreenFixture {
  public:
    void TestBody() override {}
    using ScreenFixture::advance;
    using ScreenFixture::host;
    using ScreenFixture::service;
    using ScreenFixture::settle;
};
