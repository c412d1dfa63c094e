#pragma once
#include "frame/ScreenStub.h"

// Stand-in of the micro resume page: given the resume's id after it is made.
class MicroResumeViewController : public ScreenStub {
  public:
    MicroResumeViewController() : ScreenStub("微简历") {}
    void setMID(int id) {
        mid_ = id;
        record("setMID " + std::to_string(id));
    }
    int mid() const { return mid_; }

  private:
    int mid_ = 0;
};
