#pragma once
#include <memory>
#include <optional>

#include "frame/LoadFailedNotice.h"
#include "frame/ScreenEntries.h"
#include "frame/SmsCountdown.h"
#include "frame/SuperViewController.h"
#include "records/T_Verify.h"
#include "ui/TextField.h"

namespace ui {
class Label;
}

// "手机认证": a logged-in member verifies a mobile number with an SMS code. Shows the number on record
// and whether it is verified, sends a code to the number typed (then 60 s before the next), and
// submits the code. Type 0 a person, any other a company (the type chooses the request class).
// A state that did not come (no reply, or refused) is never shown as "not verified": the tip's place
// shows the failed notice, whose tap asks for the state again; the fields work meanwhile.
class AuthenticationViewController : public SuperViewController,
                                     public ui::TextFieldDelegate,
                                     public frame::MemberKindEntry {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // 0 person (as made), 1 company; before the push.
    void setType(int type) override { type_ = type; }
    int type() const { return type_; }

    bool textFieldShouldReturn(ui::TextField& field) override;

  private:
    // The code button: a code to the number typed, on the main thread.
    void getNumber();
    // "提交": the code typed.
    void submitButClick();
    void phoneCancel();

    // Asks for the verification state; the view is built on the first answer.
    void loadState();
    void stateArrived(std::optional<T_Verify> verify);
    void drawView();
    void setTip(bool verified);

    int type_ = 0;
    bool asked_ = false;
    bool loading_ = false;
    std::optional<T_Verify> verify_;
    std::shared_ptr<ui::TextField> phoneNumber_;
    std::shared_ptr<ui::TextField> authenticate_;
    std::shared_ptr<ui::Label> timeLab_;
    std::shared_ptr<ui::Label> message_;
    frame::SmsCountdown countdown_;
    frame::LoadFailedNotice failed_{[this] { loadState(); }};
};
