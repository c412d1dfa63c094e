#pragma once
#include <memory>
#include <optional>
#include <string>

#include "frame/SuperViewController.h"
#include "resume/HintedTextArea.h"

// Told the text when "保存" is tapped (possibly empty).
class AchievementDelegate {
  public:
    virtual ~AchievementDelegate() = default;
    virtual void achievementScanf(const std::string& text) = 0;
};

// The full-screen editor of an entry's long text (a work entry's duties, a training's description).
// The entry form makes it, sets its delegate, pushes it, then may give a title with a hint and the
// text so far. "保存" hands the text to the delegate and pops; back pops without a word. Nothing is
// sent to the service and nothing limits the length.
class AchievementViewController : public SuperViewController {
  public:
    static constexpr const char* kDefaultHint = "输入你对自己工作职责的简短描述";

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void setDelegate(std::weak_ptr<AchievementDelegate> delegate) { delegate_ = std::move(delegate); }
    using ui::ViewController::setTitle;
    // The bar title and the hint.
    void setTitle(const std::string& title, const std::string& tishi);
    // The text so far, before or after the view exists; the hint goes for good.
    void setContent(const std::string& content);

  private:
    void drawView();
    // "保存": the text to the delegate, then back.
    void saveInfo();

    std::optional<std::string> content_;
    std::optional<std::string> barTitle_;
    std::weak_ptr<AchievementDelegate> delegate_;
    std::shared_ptr<HintedTextArea> area_;
};
