#pragma once
#include <string>
#include <vector>

#include "frame/ScreenEntries.h"
#include "frame/ScreenStub.h"

// Stand-ins of screens that are opened by name, until they are built.

// The person's own data.
class InfoViewControllerStub : public ScreenStub {
  public:
    InfoViewControllerStub() : ScreenStub("个人信息") {}
};
