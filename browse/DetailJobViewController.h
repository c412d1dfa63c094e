#pragma once
#include <string>

#include "frame/ScreenEntries.h"
#include "frame/ScreenStub.h"

// Stand-in of the job page: made by name, then given the job to show.
class DetailJobViewController : public ScreenStub, public frame::JobPageEntry {
  public:
    DetailJobViewController() : ScreenStub("职位详情") {}
    // The job to load.
    void initWithJid(int jid) override {
        jid_ = jid;
        record("initWithJid " + std::to_string(jid));
    }
    int jid() const { return jid_; }

  private:
    int jid_ = 0;
};
