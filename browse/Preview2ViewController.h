#pragma once
#include <string>

#include "frame/ScreenEntries.h"
#include "frame/ScreenStub.h"

// Stand-in of a company's view of a resume: made by name, given the job the resume was sent for
// before the push (an application only), its bar title and the resume after it.
class Preview2ViewController : public ScreenStub, public frame::ResumePreviewEntry {
  public:
    Preview2ViewController() : ScreenStub("简历预览") {}
    void setJid(int jid) override { record("setJid " + std::to_string(jid)); }
    void setPid(int pid) override { record("setPid " + std::to_string(pid)); }
    // The bar title, through the stack the screen is on.
    void setTitle(const std::string& title) override {
        record("setTitle " + title);
        setBarTitleText(title);
        if (auto stack = myNavigationController()) stack->setBarTitle(title);
    }
};
