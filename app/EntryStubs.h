#pragma once
#include <string>
#include <vector>

#include "frame/ScreenEntries.h"
#include "frame/ScreenStub.h"

// Stand-ins of screens that are opened by name, until they are built.

// The person's own data.
class InfoViewControllerStub : public ScreenStub {
  public:
    InfoViewControllerStub() : ScreenStub("个人信息") {}
};

// The plain job list.
class JobListViewControllerStub : public ScreenStub, public frame::JobListEntry {
  public:
    JobListViewControllerStub() : ScreenStub("职位列表") {}
    void setDataSource(const std::vector<T_AddJob>& jobs) override {
        jobs_ = jobs;
        record("setDataSource " + std::to_string(jobs.size()));
    }
    const std::vector<T_AddJob>& jobs() const { return jobs_; }

  private:
    std::vector<T_AddJob> jobs_;
};
