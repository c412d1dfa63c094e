/*
 * Keeps a page count and a current page, and paints one dot per page from them. The setters store
 * a value and ask for a redraw; draw() takes each dot's place from dotRect(), which centres the
 * row using sizeForNumberOfPages().
 */
#include "ui/PageControl.h"

#include <algorithm>
#include <cmath>

#include "gfx/Painter.h"

namespace ui {

namespace {

constexpr double kDot = 7;
constexpr double kGap = 9;
constexpr double kHeight = 37;

}  // namespace

PageControl::PageControl() : PageControl(Rect()) {}

PageControl::PageControl(const Rect& frame) : Control(frame) {}

void PageControl::setNumberOfPages(int pages) {
    pages = std::max(0, pages);
    if (pages == pages_) return;
    pages_ = pages;
    // Pins the current page to the new count: on page 4 of 5, a drop to 3 pages moves it to 2.
    // That call may change nothing, hence the separate redraw request below.
    setCurrentPage(current_);
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    // The inner max keeps the upper bound at 0 when there are no pages; clamp needs its bounds in
    // order.
    page = std::clamp(page, 0, std::max(0, pages_ - 1));
    if (page == current_) return;
    current_ = page;
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const Color& color) {
    dotColor_ = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& color) {
    currentDotColor_ = color;
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) {
    if (pages <= 0) return {0, kHeight};
    return {pages * kDot + (pages - 1) * kGap, kHeight};
}

Size PageControl::sizeThatFits(Size) const {
    return sizeForNumberOfPages(pages_);
}

Rect PageControl::dotRect(int page) const {
    if (page < 0 || page >= pages_) return {};
    const Size s = size();
    const double width = sizeForNumberOfPages(pages_).width;
    // Three dots take 3 * 7 + 2 * 9 = 39, so in a view 100 wide they start at 30.5, 46.5 and 62.5.
    const double x = (s.width - width) / 2 + page * (kDot + kGap);
    return Rect(x, (s.height - kDot) / 2, kDot, kDot);
}

void PageControl::draw(gfx::Painter& painter, const Rect&) {
    if (pages_ == 0 || (pages_ == 1 && hidesForSinglePage_)) return;
    for (int page = 0; page < pages_; ++page)
        painter.fillEllipse(dotRect(page), page == current_ ? currentDotColor_ : dotColor_);
}

}  // namespace ui
