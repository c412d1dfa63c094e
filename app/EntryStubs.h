#pragma once
#include <string>

#include "frame/ScreenEntries.h"
#include "frame/ScreenStub.h"

// Stand-ins of screens that are opened by name with arguments; each notes the arguments it is given
// ("setJid 3", "setTitle 李雷", "setPid 12").

// The job page.
class DetailJobViewControllerStub : public ScreenStub, public frame::JobPageEntry {
  public:
    DetailJobViewControllerStub() : ScreenStub("职位详情") {}
    void setJid(int jid) override { record("setJid " + std::to_string(jid)); }
};

// A company's view of one resume.
class Preview2ViewControllerStub : public ScreenStub, public frame::ResumePreviewEntry {
  public:
    Preview2ViewControllerStub() : ScreenStub("简历预览") {}
    void setJid(int jid) override { record("setJid " + std::to_string(jid)); }
    void setTitle(const std::string& title) override {
        record("setTitle " + title);
        if (auto stack = myNavigationController()) stack->setBarTitle(title);
    }
    void setPid(int pid) override { record("setPid " + std::to_string(pid)); }
};

// The person's own data.
class InfoViewControllerStub : public ScreenStub {
  public:
    InfoViewControllerStub() : ScreenStub("个人信息") {}
};
