#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ui/View.h"

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace ui

// Finding views as a person sees them. Every finder looks at what shows: hidden views and views
// inside hidden ones are skipped, and so are the insides of buttons (a button's title is found as the
// button). Front to back: the topmost match comes first. Without a root, every visible window is
// searched; with one, only that subtree.
namespace testsupport {

// The text a view shows: a label's text, a button's title, a text view's text; for a text field its
// typed text (bullets when secure) or, while empty, its placeholder.
std::string shownText(const ui::View& view);

std::vector<ui::View*> visibleViewsIn(const ui::View* root = nullptr);
// A label, button, text field or text view that shows exactly this text (typed text and
// placeholders of fields count).
std::vector<ui::View*> findAllTextIn(std::string_view text, const ui::View* root = nullptr);
ui::View* findTextIn(std::string_view text, const ui::View* root = nullptr);
ui::View* findTextContainingIn(std::string_view part, const ui::View* root = nullptr);
ui::View* findTagIn(int tag, const ui::View* root = nullptr);
// The value a form row shows beside its title: the first other view of the title's row (the title
// label's superview) that shows text, front to back (buttons without a title left out) - a field,
// a label or a titled button.
ui::View* findRowValueIn(std::string_view title, const ui::View* root = nullptr);
// The other label in a title's row (the value at the right of a settings row): a label inside the
// superview of the view showing exactly `title`, other than that view; nullptr when none.
ui::Label* findValueBesideIn(std::string_view title, const ui::View* root = nullptr);

template <class T>
std::vector<T*> findAllIn(const ui::View* root = nullptr) {
    std::vector<T*> out;
    for (ui::View* v : visibleViewsIn(root)) {
        if (auto* t = dynamic_cast<T*>(v)) out.push_back(t);
    }
    return out;
}
template <class T>
T* findIn(const ui::View* root = nullptr, size_t nth = 0) {
    const auto all = findAllIn<T>(root);
    return nth < all.size() ? all[nth] : nullptr;
}

// The view of class T in the same row as a title: inside the superview of a view showing exactly
// `title` (a form row's label beside its field, a settings row's label beside its switch).
template <class T>
T* findBesideIn(std::string_view title, const ui::View* root = nullptr) {
    for (ui::View* label : findAllTextIn(title, root)) {
        if (!label->superview()) continue;
        if (T* found = findIn<T>(label->superview())) return found;
    }
    return nullptr;
}

// An image view showing the named picture (gfx::Image::named(name)); nullptr when none shows.
ui::ImageView* findImageIn(std::string_view name, const ui::View* root = nullptr);

// The control lying over a view, as a transparent button lies over its label: the frontmost of the
// view's later siblings that is a control and holds the view's centre; nullptr when none does.
ui::Control* controlOver(const ui::View& view);

// A button that shows the named picture (gfx::Image::named) in its normal state, as its image or its
// background, as buttons without a title are told apart; nullptr when none shows.
ui::Button* findButtonWithImageIn(std::string_view imageName, const ui::View* root = nullptr);

// Every visible view of the class under the root, left to right as they lie (window x), the way a
// person reads pages side by side.
template <class T>
std::vector<T*> findAllLeftToRightIn(const ui::View* root = nullptr) {
    std::vector<T*> out = findAllIn<T>(root);
    std::stable_sort(out.begin(), out.end(), [](const T* a, const T* b) {
        return a->convertPoint({0, 0}, nullptr).x < b->convertPoint({0, 0}, nullptr).x;
    });
    return out;
}

// What takes a touch at a screen point: the frontmost window's deepest view there, or nullptr.
ui::View* viewTouchedAt(ui::Point screenPoint);

}  // namespace testsupport
