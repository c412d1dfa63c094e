/*
 * Searches the live view tree for what a test wants to read or touch. Nearly every finder filters
 * the list from visibleViewsIn, which walks the tree front to back, so the first match is the
 * frontmost one. The text finders compare shownText, and the row finders start from a title and
 * search again inside its superview. controlOver and viewTouchedAt work by geometry instead. The
 * pointers handed out are plain ones into the tree and do not keep a view alive.
 */
#include "support/ViewFinder.h"

#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace testsupport {

namespace {

// Later subviews lie in front, so they are walked in reverse, and a view is added after its
// subviews. A parent with subviews A and B, in that order, gives B, A, parent.
void collectFrontToBack(ui::View& view, std::vector<ui::View*>& out) {
    if (view.isHidden()) return;
    if (!dynamic_cast<ui::Button*>(&view)) {
        const auto& subs = view.subviews();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) collectFrontToBack(**it, out);
    }
    out.push_back(&view);
}

// Keeps other views out of text searches: shownText gives "" for them, so a search for "" would
// otherwise match plain containers.
bool showsText(const ui::View& v) {
    return dynamic_cast<const ui::Label*>(&v) || dynamic_cast<const ui::Button*>(&v) ||
           dynamic_cast<const ui::TextField*>(&v) || dynamic_cast<const ui::TextView*>(&v);
}

}  // namespace

std::string shownText(const ui::View& view) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) return label->text();
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) return button->currentTitle();
    if (auto* field = dynamic_cast<const ui::TextField*>(&view))
        return field->text().empty() ? field->placeholder() : field->displayedText();
    if (auto* textView = dynamic_cast<const ui::TextView*>(&view)) return textView->text();
    return {};
}

std::vector<ui::View*> visibleViewsIn(const ui::View* root) {
    std::vector<ui::View*> out;
    if (root) {
        // The const_cast lets callers search from a const root and still get views they can act
        // on. A hidden root gives an empty list, but hidden ancestors above the root are not
        // looked at.
        collectFrontToBack(const_cast<ui::View&>(*root), out);
        return out;
    }
    const auto windows = ui::Screen::main().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) collectFrontToBack(**it, out);
    return out;
}

std::vector<ui::View*> findAllTextIn(std::string_view text, const ui::View* root) {
    std::vector<ui::View*> out;
    for (ui::View* v : visibleViewsIn(root)) {
        if (showsText(*v) && shownText(*v) == text) out.push_back(v);
    }
    return out;
}

ui::View* findTextIn(std::string_view text, const ui::View* root) {
    const auto all = findAllTextIn(text, root);
    return all.empty() ? nullptr : all.front();
}

ui::View* findTextContainingIn(std::string_view part, const ui::View* root) {
    for (ui::View* v : visibleViewsIn(root)) {
        if (showsText(*v) && shownText(*v).find(part) != std::string::npos) return v;
    }
    return nullptr;
}

ui::View* findTagIn(int tag, const ui::View* root) {
    for (ui::View* v : visibleViewsIn(root)) {
        if (v->tag() == tag) return v;
    }
    return nullptr;
}

ui::Label* findValueBesideIn(std::string_view title, const ui::View* root) {
    for (ui::View* shown : findAllTextIn(title, root)) {
        // A view at the top of its tree has no row to search.
        if (!shown->superview()) continue;
        for (auto* label : findAllIn<ui::Label>(shown->superview())) {
            // The title may itself be a label and so turn up in its own row. A row with no other
            // label passes the search on to the next match of the title.
            if (label != shown) return label;
        }
    }
    return nullptr;
}

ui::View* findRowValueIn(std::string_view title, const ui::View* root) {
    // Only the frontmost match of the title is tried, unlike in findValueBesideIn.
    ui::View* label = findTextIn(title, root);
    if (!label || !label->superview()) return nullptr;
    for (ui::View* v : visibleViewsIn(label->superview())) {
        // The search root is part of its own result, so the row itself is skipped along with the
        // title.
        if (v == label || v == label->superview() || !showsText(*v)) continue;
        // A picture button (a row's clear button) shows no value.
        if (dynamic_cast<ui::Button*>(v) && shownText(*v).empty()) continue;
        return v;
    }
    return nullptr;
}

ui::ImageView* findImageIn(std::string_view name, const ui::View* root) {
    const gfx::Image picture = gfx::Image::named(name);
    // Stops here so that an unknown name is not compared with views that have no picture.
    if (picture.empty()) return nullptr;
    for (auto* image : findAllIn<ui::ImageView>(root)) {
        if (image->image() == picture) return image;
    }
    return nullptr;
}

ui::Control* controlOver(const ui::View& view) {
    const ui::View* parent = view.superview();
    if (!parent) return nullptr;
    const ui::Rect frame = view.frame();
    // The centre is in the parent's coordinates, the same as the siblings' frames. A view at x 10
    // with width 100 has its centre at x 60.
    const ui::Point centre{frame.x() + frame.width() / 2, frame.y() + frame.height() / 2};
    const auto& siblings = parent->subviews();
    // Walks from the frontmost sibling back and stops at the view itself, so siblings behind it do
    // not count.
    for (auto it = siblings.rbegin(); it != siblings.rend() && it->get() != &view; ++it) {
        auto* control = dynamic_cast<ui::Control*>(it->get());
        if (control && control->frame().contains(centre)) return control;
    }
    return nullptr;
}

ui::Button* findButtonWithImageIn(std::string_view imageName, const ui::View* root) {
    const gfx::Image wanted = gfx::Image::named(imageName);
    if (wanted.empty()) return nullptr;
    for (auto* button : findAllIn<ui::Button>(root)) {
        if (button->image(ui::StateNormal) == wanted || button->backgroundImage(ui::StateNormal) == wanted)
            return button;
    }
    return nullptr;
}

ui::View* viewTouchedAt(ui::Point screenPoint) {
    const auto windows = ui::Screen::main().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        ui::Window& window = **it;
        const ui::Rect frame = window.frame();
        if (!frame.contains(screenPoint)) continue;
        // hitTest gets the point relative to the window: with the window's top at y 20, screen y
        // 50 becomes 30. A window that returns no view lets the search go on to the one behind it.
        if (ui::View* hit = window.hitTest({screenPoint.x - frame.x(), screenPoint.y - frame.y()}))
            return hit;
    }
    return nullptr;
}

}  // namespace testsupport
