#pragma once
#include <memory>
#include <string>

#include "ui/TextView.h"

namespace ui {
class Label;
class View;
}  // namespace ui

// A full-screen text area with a hint laid over its top while it is empty, as the resume's long-text
// screens use it: Return closes the keyboard and is never inserted (pasted text keeps its own line
// breaks), and the hint shows exactly while the text is empty, until it is removed for good. It is
// the text view's delegate; the screen keeps it.
class HintedTextArea : public ui::TextViewDelegate, public std::enable_shared_from_this<HintedTextArea> {
  public:
    // Adds the text view (10, 20, width − 20, height − 40, 14-pt) and the hint (12, 20, width − 24,
    // 45, grey, as many lines as needed, shrinking to fit) to `parent`.
    static std::shared_ptr<HintedTextArea> make(ui::View& parent, double width, double height,
                                                const std::string& hint, double hintFontSize);

    std::string text() const;
    void setText(const std::string& text);
    void setHint(const std::string& hint);
    // Takes the hint away for good.
    void removeHint();
    // Shows or hides the text view with its hint (shown again exactly while the text is empty).
    void setShown(bool shown);

    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
    // Null once removed.
    const std::shared_ptr<ui::Label>& hint() const { return hint_; }

    bool textViewShouldChangeText(ui::TextView& view, ui::TextRange range,
                                  const std::string& replacement) override;
    void textViewDidChange(ui::TextView& view) override;

  private:
    void showHint();

    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Label> hint_;
};
