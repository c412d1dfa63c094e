#pragma once
#include <array>
#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "frame/SuperViewController.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace ui {
class Button;
class Control;
class Label;
}  // namespace ui

// The feedback form: a type (意见, 建议, 求助, 投诉; sent as 1 to 4), the text and a contact, checked
// in that order and sent as typed. On success it closes; after a failure everything stays for
// another try, and the failure is told once: "反馈失败", unless the request layer's network alert
// already told it. The screen view moves up while the keyboard would cover the contact field.
class FeekbackViewController : public SuperViewController,
                               public ui::TextViewDelegate,
                               public ui::TextFieldDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

    // ---- text delegates
    bool textViewShouldChangeText(ui::TextView& view, ui::TextRange range,
                                  const std::string& replacement) override;
    void textViewDidChange(ui::TextView& view) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

  private:
    // A type button's tap: makes it the chosen type (a choice is never cleared).
    void selected(ui::Control& sender);
    // The "提交" button: checks and sends.
    void submitClicked();
    // Subscribes the screen to the keyboard notifications while it lives.
    void registerKeyBoardNotification();
    void keyboardWillShow(const base::Notification& notification);
    void keyboardWillHide(const base::Notification& notification);
    // The vertical position of a view in the screen view's coordinates (0 for the screen view).
    float getAllY(const ui::View& view);

    void draw();

    std::array<std::shared_ptr<ui::Button>, 4> types_;
    std::shared_ptr<ui::Button> selected_;
    std::shared_ptr<ui::TextView> mainText_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::Label> num_;
    std::shared_ptr<ui::TextField> telText_;
    int textFieldY_ = 0;
    int textFieldHeight_ = 0;
    int offset_ = 0;
    // Last members: the observations end before anything else of the screen goes.
    base::NotificationCenter::Token keyboardShow_, keyboardChange_, keyboardHide_;
};
