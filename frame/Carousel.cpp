/*
 * Makes a picture strip look endless by giving a paging collection view far more items than
 * pictures and mapping an item to its picture by remainder. The list setters go through
 * resetViewState, which reloads the view and starts the timer if the loop is on and there are at
 * least two pictures. The timer calls roll, which scrolls one item on; settle then turns the
 * offset into currentIndex_ and the lit dot. Dragging stops the timer and letting go starts it
 * again.
 */
#include "frame/Carousel.h"

#include <algorithm>
#include <cmath>

#include "base/Url.h"
#include "gfx/Image.h"
#include "kits/ImageLoader.h"
#include "ui/Make.h"

// ---- CycleImageCell

CycleImageCell::CycleImageCell() {
    imageView_ = ui::make<ui::ImageView>(ui::Rect(0, 0, frame().width(), frame().height()));
    imageView_->setContentMode(ui::ContentMode::ScaleToFill);
    contentView().addSubview(imageView_);
}

void CycleImageCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    imageView_->setFrame(ui::Rect(0, 0, bounds().width(), bounds().height()));
}

void CycleImageCell::setImageURL(const std::string& url) {
    imageURL_ = url;
    const gfx::Image placeholder = gfx::Image::named(placeHolderImageName_);
    // A reused cell may still be waiting for its earlier address; without the cancel that picture
    // could land over the placeholder.
    if (!base::url::splitScheme(url)) {
        // Not an address: the placeholder stays.
        kits::ImageLoader::shared().cancel(*imageView_);
        imageView_->setImage(placeholder);
        return;
    }
    kits::ImageLoader::shared().setImage(*imageView_, url, placeholder);
}

void CycleImageCell::setImageName(const std::string& name) {
    imageName_ = name;
    kits::ImageLoader::shared().cancel(*imageView_);  // a reused cell no longer wants its old address
    imageView_->setImage(gfx::Image::named(name));
}

// ---- Carousel

Carousel::Carousel(const ui::Rect& frame) : ui::View(frame) {}

Carousel::~Carousel() {
    if (cycleCollectionView_) {
        cycleCollectionView_->setDataSource({});
        cycleCollectionView_->setDelegate({});
    }
}

void Carousel::didMake() {
    ui::View::didMake();
    const ui::Size size = frame().size;

    ui::FlowLayout layout;
    // One item fills the strip and the spacings are 0, so item k starts at k widths. settle
    // divides the offset by the width and depends on this.
    layout.itemSize = size;
    layout.minimumInteritemSpacing = 0;
    layout.minimumLineSpacing = 0;
    layout.scrollDirection = ui::ScrollDirection::Horizontal;
    cycleCollectionView_ = ui::make<ui::CollectionView>(ui::Rect(0, 0, size.width, size.height), layout);
    cycleCollectionView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    cycleCollectionView_->setDataSource(ui::shared(this));
    cycleCollectionView_->setDelegate(ui::shared(this));
    cycleCollectionView_->setShowsHorizontalScrollIndicator(false);
    cycleCollectionView_->setPagingEnabled(true);
    cycleCollectionView_->registerCellClass<CycleImageCell>(CycleImageCell::kReuseIdentifier);
    addSubview(cycleCollectionView_);

    pageControl_ = ui::make<ui::PageControl>(
        ui::Rect(size.width - 80, cycleCollectionView_->frame().maxY() - 30, 60, 30));
    pageControl_->setUserInteractionEnabled(false);
    pageControl_->setCurrentPageIndicatorTintColor(ui::Color::red());
    pageControl_->setPageIndicatorTintColor(ui::Color::darkGray());
    addSubview(pageControl_);
}

// Names win over addresses. Null means that no list was given, which numberOfItems treats like an
// empty one. The pointer leads into the member, so it must not be kept across a setter.
const std::vector<std::string>* Carousel::pictures() const {
    if (imageArray_) return &*imageArray_;
    if (imageUrlArray_) return &*imageUrlArray_;
    return nullptr;
}

size_t Carousel::pictureCount() const {
    const auto* list = pictures();
    return list ? list->size() : 0;
}

size_t Carousel::indexWithOffset(size_t item) const {
    const size_t count = pictureCount();
    return count == 0 ? item : item % count;
}

void Carousel::setNeedPageControl(bool need) {
    needPageControl_ = need;
    if (pageControl_ && pictureCount() >= 2) pageControl_->setHidden(!need);
}

void Carousel::setInfiniteLoop(bool loop) {
    infiniteLoop_ = loop;
    // Starts nothing while there are fewer than two pictures; resetViewState tries again when a
    // list is set, so the flag may come before the list.
    if (loop) {
        startAutoCarousel();
    } else {
        stopAutoCarousel();
    }
}

void Carousel::setImageUrlArray(std::optional<std::vector<std::string>> urls) {
    imageUrlArray_ = std::move(urls);
    if (pageControl_) pageControl_->setNumberOfPages(imageUrlArray_ ? int(imageUrlArray_->size()) : 0);
    // The placeholder's name becomes a one-picture list of names. It is read at this moment, so
    // setPlaceHolderImageName has to come first.
    if (!imageUrlArray_) imageArray_ = std::vector<std::string>{placeHolderImageName_};
    resetViewState();
}

void Carousel::setImageArray(std::optional<std::vector<std::string>> names) {
    imageArray_ = std::move(names);
    if (pageControl_ && imageArray_ && imageArray_->size() > 1)
        pageControl_->setNumberOfPages(int(imageArray_->size()));
    resetViewState();
}

void Carousel::resetViewState() {
    if (cycleCollectionView_) {
        cycleCollectionView_->reloadData();
        startAutoCarousel();
    }
    if (pageControl_ && pictureCount() >= 2) pageControl_->setHidden(!needPageControl_);
}

void Carousel::setPageControlPositionType(int type) {
    pageControlPositionType_ = type;
    resetPageControlFrame();
}

void Carousel::resetPageControlFrame() {
    if (!pageControl_ || !cycleCollectionView_) return;
    const double width = frame().width();
    // The dots' box is 60 wide: on a strip 320 wide, x becomes 20, 130 or 240.
    double x = 0;
    switch (pageControlPositionType_) {
        case 0:
            x = 20;
            break;
        case 1:
            x = (width - 60) / 2;
            break;
        case 2:
            x = width - 80;
            break;
        default:
            return;
    }
    pageControl_->setFrame(ui::Rect(x, cycleCollectionView_->frame().maxY() - 30, 60, 30));
}

void Carousel::startAutoCarousel() {
    if (!infiniteLoop_) {
        stopAutoCarousel();
        return;
    }
    // A running timer is left alone, so repeated calls do not put off the next step.
    if (pictureCount() < 2 || timer_.isActive()) return;
    // The roll goes on while another list is being dragged.
    timer_.setKeepsFiringWhileTracking(true);
    timer_.every(kRollInterval, [this] { roll(); });
}

void Carousel::stopAutoCarousel() {
    timer_.stop();
}

bool Carousel::isAutoCarouseling() const {
    return cycleCollectionView_ && pictureCount() >= 2 && timer_.isActive();
}

void Carousel::roll() {
    if (!cycleCollectionView_) return;
    const size_t count = pictureCount();
    if (count == 0) return;
    const auto visible = cycleCollectionView_->indexPathsForVisibleItems();
    const int items = cycleCollectionView_->numberOfItems(0);
    int last = visible.empty() ? 0 : visible.back().item();
    // With 5 pictures the last item, 32766, shows 32766 % 5 = picture 1. The view jumps to item 1
    // without animation, and the step below then moves on to item 2.
    if (last + 1 >= items) {
        // The end of the strip: go back, unseen, to the low item that shows the same picture.
        last = int(indexWithOffset(size_t(last)));
        cycleCollectionView_->scrollToItem(ui::IndexPath::forItem(last, 0),
                                           ui::CollectionViewScrollPosition::CenteredHorizontally, false);
        // A strip of one item has nowhere to go even after the jump.
        if (last + 1 >= items) return;
    }
    cycleCollectionView_->scrollToItem(ui::IndexPath::forItem(last + 1, 0),
                                       ui::CollectionViewScrollPosition::CenteredHorizontally, true);
    pendingSettle_ = base::DelayedCall(kSettleDelay, [this] { settle(); });
}

void Carousel::settle() {
    const size_t count = pictureCount();
    const double width = cycleCollectionView_ ? cycleCollectionView_->bounds().width() : 0;
    if (count == 0 || width <= 0) return;  // nothing settles without pictures
    // A bounce at the left end can give a negative offset, which must not reach the conversion to
    // size_t.
    const double offset = std::max(0.0, cycleCollectionView_->contentOffset().x);
    // Offset 2240 at width 320 is item 7, which is picture 2 of 5. Partway through a step the
    // truncation gives the item being left, and the end of the animation settles again.
    currentIndex_ = size_t(std::trunc(offset / width)) % count;
    pageControl_->setCurrentPage(int(currentIndex_));
}

int Carousel::numberOfItems(ui::CollectionView&, int) {
    if (!pictures()) return 0;
    const size_t count = pictureCount();
    // One picture gets one item, so there is nothing to swipe to; from two on the count is fixed
    // and cellForItem repeats the list.
    return count < 2 ? int(count) : kManyItems;
}

ui::CollectionViewCellPtr Carousel::cellForItem(ui::CollectionView& view, const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<CycleImageCell>(
        view.dequeueReusableCell(CycleImageCell::kReuseIdentifier, indexPath));
    cell->setPlaceHolderImageName(placeHolderImageName_);
    const size_t count = pictureCount();
    if (count == 0) return cell;
    const size_t picture = size_t(indexPath.item()) % count;
    if (imageArray_) {
        cell->setImageName((*imageArray_)[picture]);
    } else if (imageUrlArray_) {
        cell->setImageURL((*imageUrlArray_)[picture]);
    }
    return cell;
}

void Carousel::scrollViewWillBeginDragging(ui::ScrollView&) {
    stopAutoCarousel();
}

void Carousel::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    startAutoCarousel();
}

void Carousel::scrollViewDidEndDecelerating(ui::ScrollView&) {
    settle();
}

void Carousel::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
    settle();
}

void Carousel::willMoveToSuperview(ui::View* newSuperview) {
    ui::View::willMoveToSuperview(newSuperview);
    // Coming back into a superview does not restart the roll here: startAutoCarousel, a list
    // setter or the end of a drag does.
    if (!newSuperview) stopAutoCarousel();
}
