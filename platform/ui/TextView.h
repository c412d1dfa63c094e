#pragma once
#include <memory>
#include <string>

#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "ui/TextInput.h"
#include "ui/View.h"

namespace ui {

class TextView;

// Optional questions and news of a text view; every method has a do-nothing default. Held weakly.
class TextViewDelegate {
  public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& view) {
        (void)view;
        return true;
    }
    // The view is first responder (before the keyboard's will-show notification).
    virtual void textViewDidBeginEditing(TextView& view) { (void)view; }
    // The view gave up first responder (before the keyboard's will-hide notification).
    virtual void textViewDidEndEditing(TextView& view) { (void)view; }
    // Asked before typing changes the text: `range` (UTF-16 units, see TextRange) is replaced by
    // `replacement` (UTF-8): the typed text, "\n" for Return and for a line break (Shift and Return),
    // "" for Backspace. False refuses it; a screen that closes the keyboard on Return refuses "\n"
    // when view.isReturnKeyChange() and resigns here, so that Shift and Return still breaks the line.
    virtual bool textViewShouldChangeText(TextView& view, TextRange range, const std::string& replacement) {
        (void)view;
        (void)range;
        (void)replacement;
        return true;
    }
    // After each accepted change by typing (not after setText).
    virtual void textViewDidChange(TextView& view) { (void)view; }
};

// A multi-line text input: the text wrapped to the width (words, then characters for a word too
// long) within its padding, 8 points above and below and 5 at the sides unless set. The text shows
// only within the padding, whether or not the view clips its subviews: lines scrolled past the top
// or the bottom are not drawn over the padding or outside the view. A tap makes an editable view
// first responder (the delegate may refuse), which shows the keyboard; typing appends at the end,
// Return appends a line break, Backspace removes the last character. While editing a steady caret
// follows the end, and the view scrolls (its bounds origin) to keep it in sight within the padding;
// a vertical drag scrolls too. While it is edited with the keyboard up, the part of the view that
// the keyboard covers counts as gone: the visible part (and its bottom padding) ends above the
// keyboard, so the caret and the line being typed stay in sight; once editing ends the view is
// whole again. White and clipping by default.
class TextView : public View {
  public:
    TextView();
    explicit TextView(const Rect& frame);
    ~TextView() override;
    std::string className() const override { return "TextView"; }

    const std::string& text() const { return text_; }
    // Asks no delegate; scrolls back to the top.
    void setText(std::string text);
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    // The padding around the text. A larger bottom keeps a strip of the view free of text, for a
    // counter laid over it (while the keyboard covers the view's bottom, the strip lies just above
    // the keyboard: see visibleRect()).
    const EdgeInsets& textInsets() const { return insets_; }
    void setTextInsets(const EdgeInsets& insets);
    gfx::TextAlign textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlign alignment);
    bool isEditable() const { return editable_; }
    // Not editable: it resigns and taps no longer focus it.
    void setEditable(bool editable);
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);
    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }

    bool isEditing() const { return isFirstResponder(); }
    // The height of the laid-out text with its padding (at least one line).
    double contentHeight() const;
    // How far the content is scrolled (the bounds' y).
    double contentOffset() const { return bounds().y(); }
    void setContentOffset(double y);
    // Scrolls so the end of the text (where the caret is) shows.
    void scrollToEnd();
    // How much of the view's bottom the keyboard covers while the view is being edited; 0 otherwise.
    double keyboardInset() const;
    // The part of the bounds that shows: all of it, less keyboardInset() at the bottom.
    Rect visibleRect() const;
    // The caret, in the view's (content) coordinates.
    Rect caretRect() const;
    // The layout drawn (text, font, colour, wrapping width).
    gfx::TextLayout textLayout() const;

    // ---- responder
    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnKey() override;
    void insertLineBreak() override;
    bool hasText() const override { return !text_.empty(); }
    // Whether the change the delegate is asked about comes from the Return key.
    bool isReturnKeyChange() const { return returnKeyChange_; }

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

    void draw(gfx::Painter& painter, const Rect& rect) override;

  protected:
    void didMake() override;
    void sizeDidChange(Size oldSize) override;

  private:
    bool replaceTail(size_t from, const std::string& replacement);
    // Where the text shows, in the view's (content) coordinates.
    Rect textArea() const;
    void tapped();

    std::string text_;
    gfx::Font font_ = gfx::Font::system(17);
    Color textColor_ = Color::black();
    gfx::TextAlign alignment_ = gfx::TextAlign::Left;
    EdgeInsets insets_{8, 5, 8, 5};
    bool editable_ = true;
    bool returnKeyChange_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    std::weak_ptr<TextViewDelegate> delegate_;
};

}  // namespace ui
