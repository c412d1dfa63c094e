#pragma once
#include <string>

#include "frame/ScreenStub.h"

// Stand-in of a company's view of a resume: made by name, given the job the resume was sent for
// before the push (an application only), its bar title and the resume after it.
class Preview2ViewController : public ScreenStub {
  public:
    void setJid(int jid) { record("setJid " + std::to_string(jid)); }
    void setPid(int pid) { record("setPid " + std::to_string(pid)); }
    // The bar title, through the stack the screen is on.
    void setTitle(const std::string& title) {
        record("setTitle " + title);
        setBarTitleText(title);
        if (auto stack = myNavigationController()) stack->setBarTitle(title);
    }
};
