#pragma once
#include <memory>
#include <optional>
#include <string>

#include "frame/CustomAlertView.h"
#include "frame/Preview1ViewController.h"
#include "frame/ScreenEntries.h"

namespace ui {
class Button;
}

// A company's view of one resume it found or received: the resume as the person's preview draws it,
// laid out for the company, and, for a resume sent to one of the company's jobs, a "备注" button with
// which the company answers the application. Given the job before the push, then its bar title and
// the resume after it.
class Preview2ViewController : public Preview1ViewController,
                               public frame::ResumePreviewEntry,
                               public CustomAlertViewDelegate {
  public:
    Preview2ViewController();

    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void setJid(int jid) override { jid_ = jid; }
    void setTitle(const std::string& title) override { Preview1ViewController::setTitle(title); }
    void setPid(int pid) override { Preview1ViewController::setPid(pid); }

    void customAlertViewbuttonClicked(int index) override;

    int jid() const { return jid_; }

    // The answers offered, in order; the code sent is the index + 1.
    static const std::vector<std::string>& options();
    static const std::vector<std::string>& replyTexts();

  private:
    // The "备注" button.
    void remarkClicked();

    int jid_ = 0;
    std::shared_ptr<ui::Button> remark_;
};
