#pragma once
#include <memory>

#include "ui/View.h"

// The white bar, 30 points high, at the top of both resume creation steps: two numbered circles
// ("1" 个人信息, "2" 求职意向) joined by thin lines, the current step in the accent colour and the
// other in grey. The circle and caption of step 1 are tagged 1001 and 1002, those of step 2 2001 and
// 2002.
std::shared_ptr<ui::View> makeResumeStepBar(double width, int currentStep);
