/*
 * Shows a row of pictures that turns by swipe and by timer, with dots that follow the scroll
 * offset. didMake lays out the strip, its pages and the dots, then starts the timer. Scrolling
 * sets the dots through pageUnderOffset, and runTimePage reads its next step back from them, so
 * the dots are the shared record of the current picture. A tap goes from the page's button to
 * BMImageView::click, on to the banner's click and then to the screen's delegate, with the page's
 * tag as the picture index.
 */
#include "frame/BMAdScrollView.h"

#include <cmath>

#include "core/DealCacheController.h"
#include "gfx/Image.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/Screen.h"

namespace {

double screenWidth() {
    return ui::Screen::main().bounds().width();
}

// A picture name holding ":" is an address.
bool isAddress(const std::string& name) {
    return name.find(':') != std::string::npos;
}

}  // namespace

// ---- BMImageView

BMImageView::BMImageView(const std::string& imageName, const std::string& title, double x,
                         const ui::Rect& tFrame, double iHeight, bool titleHidden)
    : ui::View(ui::Rect(x, 0, screenWidth(), titleHidden ? iHeight : iHeight - 30)),
      imageName_(imageName),
      title_(title),
      tFrame_(tFrame),
      titleHidden_(titleHidden) {}

void BMImageView::didMake() {
    ui::View::didMake();
    const double width = frame().width();
    const double height = frame().height();
    button_ = ui::make<BMButton>(ui::Rect(0, 0, width, height));
    if (isAddress(imageName_)) {
        // Read or downloaded off the main thread; the picture shows when it comes. No bytes, or bytes
        // that are no picture: no picture, the button still takes taps.
        DealCacheController::getImageDataAsync(
            imageName_, [weak = std::weak_ptr<BMButton>(button_)](std::optional<std::string> bytes) {
                // The page may be gone when the bytes come, so the button is held weakly and
                // looked up again here.
                auto button = weak.lock();
                if (!button || !bytes) return;
                if (const gfx::Image picture = gfx::Image::fromData(*bytes); !picture.empty())
                    button->setBackgroundImage(picture, ui::StateNormal);
            });
    } else {
        button_->setBackgroundImage(gfx::Image::named(imageName_), ui::StateNormal);
    }
    button_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &BMImageView::click);
    addSubview(button_);

    if (titleHidden_) return;
    // A tFrame_ of height 0 asks for the default strip, the bottom 30 points of the page; another
    // frame is taken as given.
    const ui::Rect rect = tFrame_.height() == 0 ? ui::Rect(0, height - 30, width, 30) : tFrame_;
    addSubview(ui::makeBox(rect, {.background = ui::Color::white()}));
    addSubview(ui::makeLabel(ui::Rect(rect.x() + 10, rect.y(), rect.width(), rect.height()), title_,
                             {gfx::Font::system(12), ui::Color::gray(0, 0.8)}));
}

void BMImageView::click() {
    if (auto delegate = uBdelegate()) delegate->click(tag());
}

// ---- BMAdScrollView

BMAdScrollView::BMAdScrollView(std::vector<std::string> imageNameArr, std::vector<std::string> titleStrArr,
                               float height, double offsetY)
    : ui::View(ui::Rect(0, offsetY, screenWidth(), double(height))),
      imageNameArr_(std::move(imageNameArr)),
      titleStrArr_(std::move(titleStrArr)),
      height_(height),
      screenWidth_(screenWidth()) {}

void BMAdScrollView::didMake() {
    ui::View::didMake();
    const double w = screenWidth_;
    const double h = double(height_);
    const int n = int(imageNameArr_.size());

    // The strip: n + 2 pages side by side, no vertical room.
    imageSV_ = ui::make<ui::ScrollView>(ui::Rect(0, 0, w, h));
    imageSV_->setDirectionalLockEnabled(true);
    imageSV_->setPagingEnabled(true);
    imageSV_->setBounces(false);
    imageSV_->setShowsHorizontalScrollIndicator(false);
    imageSV_->setShowsVerticalScrollIndicator(false);
    imageSV_->setDelegate(ui::shared(this));
    imageSV_->setContentSize(ui::Size(double(n + 2) * w, imageSV_->frame().height()));
    addSubview(imageSV_);

    // The pages; 0 and n + 1 stay empty.
    for (int i = 0; i < n; ++i) {
        // Picture i sits on page i + 1: at a width of 320, picture 0 starts at 320 and picture 2
        // at 960. turnPage adds the same 1, so the two must change together.
        auto page = ui::make<BMImageView>(imageNameArr_[size_t(i)], std::string(), double(i + 1) * w,
                                          ui::Rect(0, 150, 320, 30), imageSV_->frame().height(), true);
        page->setUBdelegate(ui::shared(this));
        page->setTag(i);
        imageSV_->addSubview(page);
    }

    pageControl_ = ui::make<ui::PageControl>(ui::Rect(0, 180, w, 37));
    // The centre set here replaces the 180 in the frame above: the dots sit 15 points above the
    // banner's bottom edge whatever its height.
    pageCenter_ = ui::Point(pageControl_->center().x, h - 15);
    pageControl_->setCenter(pageCenter_);
    pageControl_->setNumberOfPages(n);
    pageControl_->setPageIndicatorTintColor(ui::Color::lightGray());
    pageControl_->setCurrentPageIndicatorTintColor(ui::Color::grayColor());
    addSubview(pageControl_);

    // On the first picture.
    imageSV_->setContentOffset(ui::Point(0, 0));
    imageSV_->scrollRectToVisible(ui::Rect(w, 0, w, h), false);

    timer_.every(kPageInterval, [this] { runTimePage(); });
}

void BMAdScrollView::setPageCenter(ui::Point center) {
    pageControl_->setCenter(center);
}

// Counts pictures from 0, so the empty first page gives -1 and the empty last one gives n. With 3
// pictures and w = 320 the shift is 64: offset 0 gives floor(-0.2) = -1, offset 320 gives
// floor(0.8) = 0, offset 1280 gives floor(3.8) = 3. A plain cast would turn -0.2 into 0.
int BMAdScrollView::pageUnderOffset() const {
    const double w = imageSV_->frame().width();
    if (w <= 0) return 0;
    const double n = double(imageNameArr_.size());
    return int(std::floor((imageSV_->contentOffset().x - w / (n + 2)) / w));
}

void BMAdScrollView::scrollViewDidScroll(ui::ScrollView&) {
    pageControl_->setCurrentPage(pageUnderOffset());  // the dots pin pages outside their range
}

void BMAdScrollView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    const int n = int(imageNameArr_.size());
    // Back to strip pages, where 0 and n + 1 are the empty ones. With 3 pictures, a swipe that
    // stops on page 0 is moved to offset 3w, the last picture, and one that stops on page 4 is
    // moved to w, the first.
    const int page = pageUnderOffset() + 1;
    const double w = imageSV_->frame().width();
    if (page == 0) {
        imageSV_->setContentOffset(ui::Point(double(n) * w, 0));
    } else if (page == n + 1) {
        imageSV_->setContentOffset(ui::Point(w, 0));
    }
}

void BMAdScrollView::runTimePage() {
    const int n = int(imageNameArr_.size());
    // Continues from the dots, so after a swipe the timer goes on from the picture the user chose.
    // An empty list gives 0 below, since 1 > -1.
    int next = pageControl_->currentPage() + 1;
    if (next > n - 1) next = 0;
    pageControl_->setCurrentPage(next);
    turnPage(next);
}

void BMAdScrollView::turnPage(int picture) {
    imageSV_->scrollRectToVisible(
        ui::Rect(double(picture + 1) * screenWidth_, 0, screenWidth_, ui::Screen::main().bounds().height()),
        false);
}

void BMAdScrollView::click(int tag) {
    if (auto delegate = vDelegate()) delegate->buttonClick(tag);
}
