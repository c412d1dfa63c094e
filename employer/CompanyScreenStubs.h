#pragma once
#include <string>

#include "frame/ScreenStub.h"

// What the company's profile form takes from the screen that opens it: whether the company name may
// still be changed (given right after the push).
class CompanyProfileEntry {
  public:
    virtual ~CompanyProfileEntry() = default;
    virtual void setEditable(bool editable) = 0;
};

// Stand-ins of the employer screens opened by name, until they are built.

class EditCompanyViewControllerStub : public ScreenStub, public CompanyProfileEntry {
  public:
    EditCompanyViewControllerStub() : ScreenStub("编辑企业资料") {}
    void setEditable(bool editable) override { record(std::string("setEditable ") + (editable ? "1" : "0")); }
};

class ManageViewControllerStub : public ScreenStub {
  public:
    ManageViewControllerStub() : ScreenStub("职位管理") {}
};

class SearchResumeViewControllerStub : public ScreenStub {
  public:
    SearchResumeViewControllerStub() : ScreenStub("搜索简历") {}
};
