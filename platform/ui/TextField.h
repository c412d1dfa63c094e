#pragma once
#include <memory>
#include <string>

#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "ui/Control.h"
#include "ui/TextInput.h"

namespace ui {

class TextField;

// Optional questions and news of a text field; every method has a do-nothing default. Held weakly.
class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    // Asked before the field takes the keyboard (a tap, becomeFirstResponder); false keeps it out.
    virtual bool textFieldShouldBeginEditing(TextField& field) {
        (void)field;
        return true;
    }
    // The field is first responder (before the keyboard's will-show notification).
    virtual void textFieldDidBeginEditing(TextField& field) { (void)field; }
    // Asked before typing changes the text: `range` (UTF-16 units, see TextRange) is replaced by
    // `replacement` (UTF-8; "" for Backspace). False refuses the change.
    virtual bool textFieldShouldChangeCharacters(TextField& field, TextRange range,
                                                 const std::string& replacement) {
        (void)field;
        (void)range;
        (void)replacement;
        return true;
    }
    // Return was pressed. The field does not resign by itself: call resignFirstResponder here.
    virtual bool textFieldShouldReturn(TextField& field) {
        (void)field;
        return true;
    }
    // The field gave up first responder (before the keyboard's will-hide notification).
    virtual void textFieldDidEndEditing(TextField& field) { (void)field; }
    // Asked before the clear button empties the field.
    virtual bool textFieldShouldClear(TextField& field) {
        (void)field;
        return true;
    }
};

enum class TextBorderStyle { None, RoundedRect };

// A one-line text input. A tap makes it first responder (the delegate may refuse), which shows the
// keyboard; typing appends at the end and Backspace removes the last character (never half of one);
// a field with a pad of digits takes only what its pad types (textinput::takenBy), whichever keyboard
// types or pastes into it, and the delegate is asked about that part alone; each accepted change
// sends EditingChanged. It also sends EditingDidBegin, EditingDidEnd and, when
// Return is accepted by the delegate, EditingDidEndOnExit (and then resigns if something listens for
// that event). Setting the text in code asks no delegate and sends no event.
//
// Drawn: the placeholder in grey while the text is empty, else the text (bullets with secure entry),
// vertically centred by default, clipped to the text area. Not being edited, a text that does not fit
// (and a placeholder that does not) shows its start ending in "…"; while editing, the whole line
// scrolls to keep its end and the steady caret after the last character in view. Rounded border: white box
// with a grey rim and 7-point side padding.
class TextField : public Control {
  public:
    TextField();
    explicit TextField(const Rect& frame);
    ~TextField() override;
    std::string className() const override { return "TextField"; }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    // What is drawn for the text: the text, or one bullet per character with secure entry.
    std::string displayedText() const;

    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    const Color& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const Color& color);
    gfx::TextAlign textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlign alignment);
    gfx::VerticalAlign contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(gfx::VerticalAlign alignment);

    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    ViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(ViewMode mode);
    // Whether the clear button shows now (by its mode, editing and a non-empty text), and where.
    bool isClearButtonShown() const;
    Rect clearButtonRect() const;
    // A view at the left end (an icon), shown by its mode; the text starts after it.
    const ViewPtr& leftView() const { return leftView_; }
    void setLeftView(ViewPtr view);
    ViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(ViewMode mode);

    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate);
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }

    bool isEditing() const { return isFirstResponder(); }
    // Where the text is drawn (bounds less padding, left view and clear button), and the caret.
    Rect textRect() const;
    Rect caretRect() const;
    // The line drawn: the text (bullets with secure entry) or, while it is empty, the placeholder; and
    // where its layout lies in the field's coordinates (drawn clipped to textRect()).
    gfx::TextLayout shownLayout() const;
    Rect shownLineFrame() const;

    // ---- responder
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnKey() override;
    bool hasText() const override { return !text_.empty(); }

    void setEnabled(bool enabled) override;
    void layoutSubviews() override;
    void draw(gfx::Painter& painter, const Rect& rect) override;

  protected:
    void endTracking(const Touch& touch) override;

  private:
    // Replaces the bytes [from, end) by `replacement` when the delegate agrees.
    bool replaceTail(size_t from, const std::string& replacement);
    void refresh();
    bool shows(ViewMode mode) const;
    gfx::TextLayout layoutOf(const std::string& shown, const Color& color) const;
    // The x of the text's left edge within textRect() (negative when the end is scrolled into view).
    double textOffset(double textWidth) const;

    std::string text_;
    std::string placeholder_;
    gfx::Font font_ = gfx::Font::system(17);
    Color textColor_ = Color::black();
    Color placeholderColor_ = Color::rgb(199, 199, 205);
    gfx::TextAlign alignment_ = gfx::TextAlign::Left;
    gfx::VerticalAlign verticalAlignment_ = gfx::VerticalAlign::Center;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    ViewMode clearButtonMode_ = ViewMode::Never;
    ViewPtr leftView_;
    ViewMode leftViewMode_ = ViewMode::Never;
    std::weak_ptr<TextFieldDelegate> delegate_;
};

}  // namespace ui
