#pragma once
#include <memory>

#include "frame/LoadFailedNotice.h"
#include "frame/SuperViewController.h"
#include "resume/HintedTextArea.h"

// The self-evaluation of one resume ("自我评价"): one text area with a hint and "保存". Made with
// plain init and pushed; the resume id comes after the push through setPid, which loads the text once.
// "保存" acts once the stored text came and never during a save; a save that brings no result keeps
// the screen and the text. A load that brought no text back hides the area behind the failed notice,
// whose tap loads again; "保存" then says that the text must be loaded first.
class SelfEvaluationViewController : public SuperViewController {
  public:
    static constexpr const char* kHint =
        "输入你对自己的简短评价。请简明扼要的说明你最大的优势是什么，避免使用一些空洞老套的话。";

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void setPid(int pid);
    int pid() const { return pid_; }

  private:
    void drawView();
    void load();
    // "保存": the text to the service, once the stored text came and one save at a time.
    void saveInfo();

    int pid_ = 0;
    bool asked_ = false;  // the load was asked for
    bool loading_ = false;
    bool loaded_ = false;  // and the stored text came
    bool saving_ = false;
    std::shared_ptr<HintedTextArea> area_;  // null before the view is drawn
    frame::LoadFailedNotice failed_{[this] { load(); }};
};
