#pragma once
#include "frame/ScreenStub.h"

// Stand-in of the job and company page: given a company before the push, it builds and loads that
// company's page when it first comes to the top.
class JobDetailViewController : public ScreenStub {
  public:
    JobDetailViewController() : ScreenStub("详情") {}
    // Only stores the id.
    void setCompanyId(int companyId) { companyId_ = companyId; }
    int companyId() const { return companyId_; }
    void viewCanBeSee() override;

  private:
    int companyId_ = 0;
    bool built_ = false;
};
