#include "ui/Debug.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

#include "base/Queue.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace ui::debug {

namespace {

bool truncates(gfx::LineBreak mode) {
    return mode == gfx::LineBreak::TruncateHead || mode == gfx::LineBreak::TruncateTail ||
           mode == gfx::LineBreak::TruncateMiddle;
}

// Where the glyphs of the label's text lie in its own coordinates, as the label draws them: the
// block of lines shown, placed by the alignment and centred vertically, without the leading above
// the first line and below the last.
Rect glyphBox(const Label& label, const gfx::TextLayout& layout, const gfx::TextMetrics& metrics) {
    const Rect box = label.bounds();
    const double width = std::min(metrics.size.width, box.width());
    double x = box.x();
    if (layout.align == gfx::TextAlign::Center) x += (box.width() - width) / 2;
    if (layout.align == gfx::TextAlign::Right) x += box.width() - width;
    const double leading = std::max(layout.font.lineHeight() - layout.font.pointSize(), 0.0) / 2;
    const double y = box.y() + (box.height() - metrics.size.height) / 2;
    return Rect(x, y + leading, width, std::max(metrics.size.height - 2 * leading, 0.0));
}

// Half a point of slack for rounding, in every comparison of drawn text with an edge or another text.
constexpr double kSlack = 0.5;

bool shows(const View& view) {
    return !view.isHidden() && view.alpha() > 0;
}

// Where the label's text puts ink in its own coordinates, as the label draws it (the block of lines
// shown centred vertically); empty without text, and for a label without width, which is not drawn.
// Ink, not line boxes: the blank half of a full-width colon may reach under the value beside it.
Rect drawnText(const Label& label) {
    const Rect box = label.bounds();
    if (label.text().empty() || !(box.width() > 0)) return {};
    gfx::TextLayout layout = label.layout(box.width());
    layout.height = std::max(box.height(), 0.0);
    const gfx::TextMetrics metrics = layout.metrics();
    if (metrics.ink.isEmpty()) return {};
    return metrics.ink.offset(box.x(), box.y() + (box.height() - metrics.rawHeight) / 2);
}

// The button whose title the label shows, or nullptr.
const Button* buttonOfTitle(const Label& label) {
    const auto* button = dynamic_cast<const Button*>(label.superview());
    return button && &button->titleLabel() == &label ? button : nullptr;
}

// The text a view shows, as its parent sees it: a label's, or a button's title; false for any other
// view and for one that shows no text.
bool shownText(const View& view, Rect& where, std::string& text) {
    const Label* label = dynamic_cast<const Label*>(&view);
    if (const auto* button = dynamic_cast<const Button*>(&view)) label = &button->titleLabel();
    if (!label || !shows(view) || !shows(*label) || label->text().empty()) return false;
    where = label->convertRect(drawnText(*label), view.superview());
    text = label->text();
    return true;
}

// What of a rectangle in the view's coordinates the views that clip (the view itself included) let
// show. A scroll view keeps what lies across its content's width: along its scrolling, anything may
// come into view.
Rect unclipped(Rect rect, const View& view) {
    const View* from = &view;
    for (const View* above = &view; above && !rect.isEmpty(); from = above, above = above->superview()) {
        rect = from->convertRect(rect, above);
        if (!above->clipsToBounds()) continue;
        Rect shown = above->bounds();
        if (auto* scroll = dynamic_cast<const ScrollView*>(above))
            shown = Rect(0, rect.minY(), std::max(scroll->contentSize().width, shown.width()), rect.height());
        rect = rect.intersection(shown);
    }
    return rect;
}

struct Reports {
    std::mutex mutex;
    CutTextReporter reporter;
    std::set<std::pair<const Label*, std::string>> told;
};

Reports& reports() {
    static Reports* r = new Reports;
    return *r;
}

}  // namespace

std::string cutText(const Label& label) {
    if (label.text().empty()) return {};
    const Rect box = label.bounds();
    gfx::TextLayout layout = label.layout(box.width());
    layout.height = std::max(box.height(), 0.0);
    const gfx::TextMetrics metrics = layout.metrics();
    if (metrics.truncated && !(truncates(layout.lineBreak) && box.width() > 0))
        return "lines past its height are dropped without an ellipsis";
    Rect glyphs = glyphBox(label, layout, metrics);
    // A button's title belongs on the button: past its edge it runs off the button's face into what
    // lies beside it, clipped or not.
    if (const Button* button = buttonOfTitle(label)) {
        // A label without width is not drawn at all.
        if (!(box.width() > 0)) return "a button's title with no room on its button";
        const Rect onButton = label.convertRect(glyphs, button);
        const Rect face = button->bounds();
        if (onButton.minX() < face.minX() - kSlack || onButton.maxX() > face.maxX() + kSlack ||
            onButton.minY() < face.minY() - kSlack || onButton.maxY() > face.maxY() + kSlack) {
            return "a button's title drawn past the edge of its button";
        }
    }
    // Past the edge of a view that clips.
    const View* from = &label;
    for (const View* above = label.superview(); above; from = above, above = above->superview()) {
        glyphs = from->convertRect(glyphs, above);
        if (!above->clipsToBounds()) continue;
        Rect shown = above->bounds();
        if (auto* scroll = dynamic_cast<const ScrollView*>(above)) {
            // Across: the content's width. Along the scrolling, views may lie past the content on
            // purpose (a pull-to-refresh header or footer): only the width is checked.
            const double width = std::max(scroll->contentSize().width, shown.width());
            shown = Rect(0, glyphs.minY(), width, glyphs.height());
        }
        if (glyphs.minX() < shown.minX() - kSlack || glyphs.maxX() > shown.maxX() + kSlack ||
            glyphs.minY() < shown.minY() - kSlack || glyphs.maxY() > shown.maxY() + kSlack) {
            return "drawn past the edge of a " + above->className() + " that clips it";
        }
    }
    return {};
}

std::string overlappingText(const Label& label) {
    if (label.text().empty() || !shows(label)) return {};
    const Rect own = drawnText(label);
    // The label among the views beside it; a button's title also as the button among its own.
    const View* items[] = {&label, buttonOfTitle(label)};
    for (const View* item : items) {
        const View* parent = item ? item->superview() : nullptr;
        if (!parent || !shows(*item)) continue;
        const Rect mine = label.convertRect(own, parent);
        for (const auto& sibling : parent->subviews()) {
            Rect theirs;
            std::string text;
            if (sibling.get() == item || !shownText(*sibling, theirs, text)) continue;
            const Rect common = unclipped(mine.intersection(theirs), *parent);
            if (common.width() > kSlack && common.height() > kSlack)
                return "drawn over the text \"" + text + "\" of a " + sibling->className() + " beside it";
        }
    }
    return {};
}

void setCutTextReporter(CutTextReporter reporter) {
    Reports& r = reports();
    std::lock_guard lock(r.mutex);
    r.reporter = std::move(reporter);
    r.told.clear();
}

void misuse(const std::string& message) {
    std::fprintf(stderr, "ui misuse: %s\n", message.c_str());
    std::fflush(stderr);
#ifndef NDEBUG
    std::abort();
#endif
}

void requireMainThread(const char* what) {
    if (!base::isMainThread()) misuse(std::string(what) + " off the main thread");
}

namespace detail {

void checkDrawnLabel(const Label& label) {
    for (const std::string& why : {cutText(label), overlappingText(label)}) {
        if (why.empty()) continue;
        Reports& r = reports();
        CutTextReporter reporter;
        {
            std::lock_guard lock(r.mutex);
            if (!r.told.emplace(&label, label.text() + '\n' + why).second) continue;
            reporter = r.reporter;
        }
        if (reporter) {
            reporter(label, why);
            continue;
        }
        std::fprintf(stderr, "ui: the text \"%s\" of a label does not read whole: %s\n", label.text().c_str(),
                     why.c_str());
    }
}

void expectKeptLater(std::weak_ptr<const void> delegate, std::weak_ptr<const View> holder, const char* what) {
    base::mainQueue().async([delegate = std::move(delegate), holder = std::move(holder), what] {
        if (!holder.expired() && delegate.expired()) {
            misuse(std::string(what) + " was released right after it was set (nothing else holds it)");
        }
    });
}

}  // namespace detail

}  // namespace ui::debug
