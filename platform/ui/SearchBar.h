#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {

class Button;
class SearchBar;
class TextField;

// Optional news and questions of a search bar; every method has a do-nothing default. Held weakly.
class SearchBarDelegate {
  public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& bar) {
        (void)bar;
        return true;
    }
    virtual void searchBarTextDidBeginEditing(SearchBar& bar) { (void)bar; }
    virtual void searchBarTextDidEndEditing(SearchBar& bar) { (void)bar; }
    // After each change by typing, Backspace or the clear button (not after setText).
    virtual void searchBarTextDidChange(SearchBar& bar, const std::string& text) {
        (void)bar;
        (void)text;
    }
    // The keyboard's search key (Return). The bar keeps the keyboard: resign here if wanted.
    virtual void searchBarSearchButtonClicked(SearchBar& bar) { (void)bar; }
    // The "取消" button, when shown.
    virtual void searchBarCancelButtonClicked(SearchBar& bar) { (void)bar; }
};

// A grey bar holding a rounded search field (magnifier, placeholder, clear button while editing,
// "搜索" return key) and, when asked for, a "取消" button at its right. The field is the first
// responder while the bar is being edited; becomeFirstResponder/resignFirstResponder/isFirstResponder
// on the bar act on the field, and endEditing on any view above it closes the keyboard.
class SearchBar : public View {
  public:
    SearchBar();
    explicit SearchBar(const Rect& frame);
    ~SearchBar() override;
    std::string className() const override { return "SearchBar"; }

    const std::string& text() const;
    // Asks no delegate.
    void setText(std::string text);
    const std::string& placeholder() const;
    void setPlaceholder(std::string placeholder);
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool shows);

    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate);
    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }

    TextField& textField() { return *field_; }
    Button* cancelButton() { return cancel_.get(); }

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    void layoutSubviews() override;

  protected:
    void didMake() override;

  private:
    class FieldDelegate;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    bool showsCancel_ = false;
};

}  // namespace ui
