#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"
#include "frame/SuperViewController.h"
#include "ui/TextView.h"

namespace ui {
class Label;
}

// What the long-text editor tells its host on "保存": the text and its length in UTF-16 units.
class IntruduceDelegate {
  public:
    virtual ~IntruduceDelegate() = default;
    virtual void IntruduceGetContent(const std::string& text, int64_t length) = 0;
};

// A pushed screen that edits one long text with a placeholder and a counter "n/200" (the counter
// shows the length against 200 and limits nothing). Return closes the keyboard and is not inserted.
// While the keyboard covers the foot of the text, the counter sits at the foot of the part that
// shows, above the keyboard, and goes back when the keyboard goes.
// The editor is drawn when the screen first comes to the top; a title or content given before that
// is kept and applied then.
class IntruduceViewController : public SuperViewController, public ui::TextViewDelegate {
  public:
    static constexpr const char* kCompanyPlaceholder = "输入对公司的简要介绍。";
    static constexpr const char* kSelfPlaceholder = "请简要叙述对自己的评价。避免使用一些空洞老套的话。";
    static constexpr const char* kJobPlaceholder = "请简要叙述职位的功能及要求！";

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // The bar title (once on a stack) and the placeholder that goes with it: "自我描述" the
    // self-description's, any other title the job's. The screen's own title is left as it is.
    void setBarTitle(const std::string& title);
    // Presets the text; the placeholder is gone for good, also for an empty text.
    void setContent(const std::string& content);
    void setDelegate(std::weak_ptr<IntruduceDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<IntruduceDelegate> delegate() const { return delegate_.lock(); }

    // Ends editing and, with a delegate, reports the text and pops; without one the screen stays.
    void saveInfo();

    bool textViewShouldChangeText(ui::TextView& view, ui::TextRange range,
                                  const std::string& replacement) override;
    void textViewDidChange(ui::TextView& view) override;

  private:
    void draw();
    // The placeholder's text for the title, on as many lines as it takes.
    void showPlaceholder();
    void showCount(size_t length);
    // The counter at the foot of the text's visible part, moved over `duration` seconds.
    void placeCounter(double duration);
    std::string placeholderText() const;

    // Null until the editor is drawn.
    std::shared_ptr<ui::TextView> mainText_;
    // The placeholder; null until drawn and once removed for good.
    std::shared_ptr<ui::Label> label_;
    // The count under the text, "N/200".
    std::shared_ptr<ui::Label> num_;
    std::optional<std::string> content_;
    std::optional<std::string> barTitle_;
    bool placeholderRemoved_ = false;
    std::weak_ptr<IntruduceDelegate> delegate_;
    base::NotificationCenter::Token keyboardShows_, keyboardHides_;
};
