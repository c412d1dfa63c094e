#pragma once
#include <string>

#include "frame/ScreenStub.h"

// Stand-in of the list of companies a resume is hidden from: told its resume before the push.
class ShieldingViewController : public ScreenStub {
  public:
    void setPid(int pid) {
        pid_ = pid;
        record("setPid " + std::to_string(pid));
    }
    int pid() const { return pid_; }

  private:
    int pid_ = 0;
};
