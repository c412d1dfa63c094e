#pragma once
#include <string>

#include "frame/ScreenStub.h"

// Stand-in of the member's record lists (applications, followers, invitations, ...): told its kind
// and resume before the push.
class ColloctionViewController : public ScreenStub {
  public:
    void setType(int type, int pid) {
        type_ = type;
        pid_ = pid;
        record("setType " + std::to_string(type) + " " + std::to_string(pid));
    }
    int type() const { return type_; }
    int pid() const { return pid_; }

  private:
    int type_ = -1;
    int pid_ = 0;
};
