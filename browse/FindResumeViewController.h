#pragma once
#include "base/NotificationCenter.h"
#include "frame/ScreenStub.h"

// Stand-in of the jobs tab's list: a job list when made, a resume or applications list by setType;
// it reloads its first page on each "FindResumeViewController" notification while it lives.
class FindResumeViewController : public ScreenStub {
  public:
    // The list kinds, as the list keeps them.
    enum Kind { Resumes = 0, Applications = 1, Jobs = 2 };

    void viewDidLoad() override;
    void viewCanBeSee() override;
    // Before the push: 2 gives the resume list, 1 the applications list; other values leave the kind.
    void setType(int type);
    int type() const { return type_; }
    // The tab was chosen: the first page is loaded again.
    void changeSubsite();

  private:
    int type_ = Resumes;
    base::NotificationCenter::Token reload_;
};
