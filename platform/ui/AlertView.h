#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class AlertView;
class Button;
class Label;

// Told which button of an alert was tapped. Held weakly; the default does nothing.
class AlertViewDelegate {
  public:
    virtual ~AlertViewDelegate() = default;
    // After the alert left the screen (the next queued alert, if any, shows right after this).
    virtual void alertViewClickedButtonAtIndex(AlertView&, int) {}
};

// The platform's alert: a dimming cover over the whole window and a centred white rounded box with
// the title (bold), the message and the buttons; two buttons stand in a row, one or three and more in
// a column. Button indices: the cancel button is 0 when there is one, the other buttons follow in
// the order given (and added). Two buttons in a row put the cancel button at the left; a column puts
// it at the bottom.
//
// show() puts the alert in the key window's overlay, above everything, keyboard included; an alert
// shown while another is up waits in a queue and shows when those before it are gone. A tap on a
// button takes the alert away and then tells the delegate. The queue keeps the alerts alive. Main
// thread.
//
//   auto alert = ui::make<ui::AlertView>("提示", "联系方式不能为空", nullptr, "确定");
//   alert->show();
class AlertView : public View {
  public:
    // The delegate is held weakly (nullptr: none); "" as the cancel title: no cancel button.
    AlertView(std::string title, std::string message,
              const std::shared_ptr<AlertViewDelegate>& delegate = nullptr,
              std::string cancelButtonTitle = {}, std::vector<std::string> otherButtonTitles = {});
    ~AlertView() override;
    std::string className() const override { return "AlertView"; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::string& message() const { return message_; }
    void setMessage(std::string message);
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate);
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    // This alert's own answer, called with the tapped button's index after the delegate (if any).
    // Released once the alert is over, answered or dismissed in code, so a closure that holds its
    // screen keeps it only while the alert is up; bind it weakly to outlive nothing at all:
    //   alert->onButton(base::whileAlive(self, [](Screen& s, int index) { ... }));
    void onButton(std::function<void(int buttonIndex)> handler) { onButton_ = std::move(handler); }

    // Returns the new button's index.
    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return int(buttonTitles_.size()); }
    // "" for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    // -1 when there is no cancel button.
    int cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }
    // The index of the button with this title, or -1.
    int indexOfButtonWithTitle(const std::string& title) const;
    // The button drawn for an index, while the alert is on screen (nullptr otherwise).
    Button* buttonAtIndex(int index) const;

    // Queues the alert (no effect when it is already shown or queued). Without a key window there is
    // nothing to show it on and nothing happens.
    void show();
    // Takes the alert away (shown or queued) as if that button ended it, without telling the
    // delegate, as the platform does for dismissal in code.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated = false);
    // On screen now (the front of the queue).
    bool isVisible() const { return presented_; }

    // The alerts shown and queued, the one on screen first.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
    // The alert on screen, or nullptr.
    static std::shared_ptr<AlertView> topAlert();

    void layoutSubviews() override;

  private:
    void present();
    void finish(int buttonIndex, bool tellDelegate);
    void build();
    void buttonTapped(int index);
    void willMoveToWindow(Window* newWindow) override;

    std::string title_;
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::function<void(int)> onButton_;
    std::vector<std::string> buttonTitles_;
    bool hasCancel_ = false;
    std::weak_ptr<View> hostWindow_;  // the window it shows in
    std::shared_ptr<View> box_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;  // by index
    std::vector<std::shared_ptr<View>> rules_;
    bool presented_ = false;
    bool leaving_ = false;
};

}  // namespace ui
