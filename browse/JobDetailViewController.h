#pragma once
#include <string>

#include "frame/ScreenEntries.h"
#include "frame/ScreenStub.h"

// Stand-in of the job and company page: given a company before the push, it builds and loads that
// company's page when it first comes to the top.
class JobDetailViewController : public ScreenStub, public frame::CompanyPageEntry {
  public:
    JobDetailViewController() : ScreenStub("详情") {}
    // Only stores the id.
    void setCompanyId(int companyId) override { companyId_ = companyId; }
    void setJid(int jid) override { record("setJid " + std::to_string(jid)); }
    int companyId() const { return companyId_; }
    void viewCanBeSee() override;

  private:
    int companyId_ = 0;
    bool built_ = false;
};
