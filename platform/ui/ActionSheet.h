#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class ActionSheet;
class Button;

// Told which button of a sheet was tapped. Held weakly; the default does nothing.
class ActionSheetDelegate {
  public:
    virtual ~ActionSheetDelegate() = default;
    // Right after the tap, while the sheet slides away.
    virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int) {}
};

// A choice that slides up from the bottom of the window over a dimming cover: an optional small grey
// title and the buttons in one rounded group, and the cancel button alone in a second group below.
// Button indices: the destructive button (red) is 0 when there is one, the other buttons follow in
// order, the cancel button is the last. A tap on a button tells the delegate and slides the sheet
// away (0.3 s); taps on the cover do nothing. Sheets stay below alerts. Main thread.
//
//   auto sheet = ui::make<ui::ActionSheet>("", self, "取消", "",
//                                          std::vector<std::string>{"手机找回密码", "邮箱找回密码"});
//   sheet->showInView(*view);
class ActionSheet : public View {
  public:
    static constexpr double kSlideDuration = 0.3;

    // The delegate is held weakly (nullptr: none); "" as a title: none.
    ActionSheet(std::string title, const std::shared_ptr<ActionSheetDelegate>& delegate = nullptr,
                std::string cancelButtonTitle = {}, std::string destructiveButtonTitle = {},
                std::vector<std::string> otherButtonTitles = {});
    ~ActionSheet() override;
    std::string className() const override { return "ActionSheet"; }

    const std::string& title() const { return title_; }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate);
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    // This sheet's own answer, called with the tapped button's index after the delegate (if any);
    // released once the sheet is over. Bind it weakly with base::whileAlive.
    void onButton(std::function<void(int buttonIndex)> handler) { onButton_ = std::move(handler); }

    // Adds a button before the cancel button (which stays last); returns its index. Before show only.
    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return int(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int indexOfButtonWithTitle(const std::string& title) const;
    int cancelButtonIndex() const { return hasCancel_ ? numberOfButtons() - 1 : -1; }
    int destructiveButtonIndex() const { return hasDestructive_ ? 0 : -1; }
    // The button drawn for an index while the sheet is shown (nullptr otherwise).
    Button* buttonAtIndex(int index) const;

    // Shows the sheet in the window of `view` (the key window when the view is in none).
    void showInView(View& view);
    // Slides the sheet away without telling the delegate.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated = true);
    bool isVisible() const { return shown_; }

    // The sheets on screen, the last shown last.
    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();
    static std::shared_ptr<ActionSheet> topSheet();

    void layoutSubviews() override;

  private:
    void build();
    void finish(int buttonIndex, bool tellDelegate, bool animated);
    void buttonTapped(int index);
    void willMoveToWindow(Window* newWindow) override;

    std::string title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::function<void(int)> onButton_;
    std::vector<std::string> buttonTitles_;
    bool hasCancel_ = false;
    bool hasDestructive_ = false;
    std::shared_ptr<View> dim_;
    std::shared_ptr<View> panel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    bool shown_ = false;
    bool leaving_ = false;
};

}  // namespace ui
