#pragma once
#include "frame/ScreenEntries.h"
#include "frame/ScreenStub.h"

// Stand-in of the resume preview: given a resume after the push, it loads it under the loading
// overlay and draws it.
class Preview1ViewController : public ScreenStub, public frame::ResumeShowEntry {
  public:
    void setPid(int pid) override;
    int pid() const { return pid_; }

  private:
    int pid_ = 0;
};
