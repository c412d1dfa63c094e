#pragma once
#include "ui/Control.h"

namespace ui {

// A row of dots, one per page, centred in the view; the current page's dot in its own colour. The
// current page is always within the pages (0 when there are none): values outside are pinned to the
// nearest page. Taps do not change the page; a page control lying over other views takes their taps
// unless its user interaction is off.
class PageControl : public Control {
  public:
    PageControl();
    explicit PageControl(const Rect& frame);
    std::string className() const override { return "PageControl"; }

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    // With a single page: no dot at all.
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    const Color& pageIndicatorTintColor() const { return dotColor_; }
    void setPageIndicatorTintColor(const Color& color);
    const Color& currentPageIndicatorTintColor() const { return currentDotColor_; }
    void setCurrentPageIndicatorTintColor(const Color& color);

    // The room the dots of `pages` pages take.
    static Size sizeForNumberOfPages(int pages);
    // Where the dot of a page is drawn (an empty rectangle for no such page).
    Rect dotRect(int page) const;

    Size sizeThatFits(Size size) const override;
    void draw(gfx::Painter& painter, const Rect& rect) override;

  private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    Color dotColor_ = Color::gray(1, 0.35);
    Color currentDotColor_ = Color::white();
};

}  // namespace ui
