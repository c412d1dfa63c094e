#pragma once
#include <memory>
#include <optional>
#include <string>

#include "frame/LoadFailedNotice.h"
#include "frame/ResumeSheet.h"
#include "frame/ScreenEntries.h"
#include "frame/SuperViewController.h"
#include "records/T_ResumeTotal.h"

// A person's preview of one resume, read-only, as others see it: the video resume when there is one,
// the personal block and every section. Given the resume after the push, it loads it once under the
// loading overlay; a failed load leaves the screen blank but for the failed notice, and a tap on that
// loads again. The bar title
// comes from the opener and is handed to the stack.
class Preview1ViewController : public SuperViewController, public frame::ResumeShowEntry {
  public:
    Preview1ViewController();

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setPid(int pid) override;
    // Shown in the bar; the screen keeps no title of its own.
    void setTitle(const std::string& title) override;

    int pid() const { return pid_; }

  protected:
    explicit Preview1ViewController(ResumeSheet::Layout layout);
    // A load came back: the resume is drawn, or the screen stays blank.
    virtual void show(std::optional<T_ResumeTotal> resume);
    void load();
    void retry();
    void listenForRetry(bool on);

    std::shared_ptr<ResumeSheet> sheet_;
    int pid_ = 0;
    bool loading_ = false;
    bool failed_ = false;
    frame::LoadFailedNotice notice_{[this] { retry(); }};
};
