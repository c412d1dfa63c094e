#pragma once
#include <string>

#include "frame/ScreenStub.h"

// Stand-in until the editor is built.
class IntentionCenterViewController : public ScreenStub {
  public:
    void setPid(int pid) {
        pid_ = pid;
        record("setPid " + std::to_string(pid));
    }
    int pid() const { return pid_; }

  private:
    int pid_ = 0;
};
