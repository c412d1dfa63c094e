#pragma once
#include "frame/ScreenStub.h"

// Stand-in of the resume editor. Going back from it lands on the resume list (the stack's rule).
class ChangeResumeViewController : public ScreenStub {};
