#include "ui/Debug.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

#include "base/Queue.h"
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
    // Past the edge of a view that clips: half a point of slack for rounding.
    constexpr double kSlack = 0.5;
    Rect glyphs = glyphBox(label, layout, metrics);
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
    const std::string why = cutText(label);
    if (why.empty()) return;
    Reports& r = reports();
    CutTextReporter reporter;
    {
        std::lock_guard lock(r.mutex);
        if (!r.told.emplace(&label, label.text()).second) return;
        reporter = r.reporter;
    }
    if (reporter) {
        reporter(label, why);
        return;
    }
    std::fprintf(stderr, "ui: the text \"%s\" of a label is cut: %s\n", label.text().c_str(), why.c_str());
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
