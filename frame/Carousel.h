#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/OwnedTimer.h"
#include "ui/CollectionView.h"
#include "ui/ImageView.h"
#include "ui/PageControl.h"

// One picture of a carousel: a resource picture by name, or a picture from an address that shows the
// placeholder until it has come (and keeps it when the address is bad or the download fails).
class CycleImageCell : public ui::CollectionViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "CycleImageCell";

    CycleImageCell();
    std::string className() const override { return "CycleImageCell"; }

    // Set it before setImageURL.
    void setPlaceHolderImageName(std::string name) { placeHolderImageName_ = std::move(name); }
    const std::string& placeHolderImageName() const { return placeHolderImageName_; }
    void setImageURL(const std::string& url);
    const std::string& imageURL() const { return imageURL_; }
    void setImageName(const std::string& name);
    const std::string& imageName() const { return imageName_; }
    ui::ImageView& imageView() { return *imageView_; }

    void layoutSubviews() override;

  private:
    std::string placeHolderImageName_;
    std::string imageURL_;
    std::string imageName_;
    std::shared_ptr<ui::ImageView> imageView_;
};

// An endless strip of pictures, one page at a time: a paging collection view that repeats the list
// (32767 items from two pictures on), a roll of one picture every 3 s while `infiniteLoop` is on, and
// dots under the pictures. The pictures are resource names (`setImageArray`, which wins when both are
// given) or addresses (`setImageUrlArray`); no address list at all shows the placeholder by name. The
// roll goes on while another list is dragged; a drag on the strip holds it until the finger lifts;
// leaving the superview stops it. Give the list once, before the carousel is first laid out. Main
// thread.
class Carousel : public ui::View, public ui::CollectionViewDataSource, public ui::ScrollViewDelegate {
  public:
    static constexpr int kManyItems = 32767;
    static constexpr double kRollInterval = 3.0;
    static constexpr double kSettleDelay = 0.3;

    explicit Carousel(const ui::Rect& frame);
    ~Carousel() override;
    std::string className() const override { return "Carousel"; }

    void setPlaceHolderImageName(std::string name) { placeHolderImageName_ = std::move(name); }
    const std::string& placeHolderImageName() const { return placeHolderImageName_; }
    void setNeedPageControl(bool need);
    bool needPageControl() const { return needPageControl_; }
    void setInfiniteLoop(bool loop);
    bool infiniteLoop() const { return infiniteLoop_; }
    // None (absent) differs from an empty list: none shows the placeholder as the only picture.
    void setImageUrlArray(std::optional<std::vector<std::string>> urls);
    void setImageArray(std::optional<std::vector<std::string>> names);
    const std::optional<std::vector<std::string>>& imageUrlArray() const { return imageUrlArray_; }
    const std::optional<std::vector<std::string>>& imageArray() const { return imageArray_; }
    // 0 left, 1 centre, 2 right; other values leave the dots where they are.
    void setPageControlPositionType(int type);
    int pageControlPositionType() const { return pageControlPositionType_; }

    void startAutoCarousel();
    void stopAutoCarousel();
    bool isAutoCarouseling() const;
    size_t currentIndex() const { return currentIndex_; }
    size_t pictureCount() const;
    // The picture an item shows (the item itself when there are no pictures).
    size_t indexWithOffset(size_t item) const;

    ui::CollectionView& cycleCollectionView() { return *cycleCollectionView_; }
    ui::PageControl& pageControl() { return *pageControl_; }

    // One step of the roll (the timer's action).
    void roll();

    int numberOfItems(ui::CollectionView& view, int section) override;
    ui::CollectionViewCellPtr cellForItem(ui::CollectionView& view, const ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    // A roll step's animation landed: settle now too, so the dots never keep the picture before.
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

    void willMoveToSuperview(ui::View* newSuperview) override;

  protected:
    void didMake() override;

  private:
    const std::vector<std::string>* pictures() const;
    void resetViewState();
    void resetPageControlFrame();
    void settle();

    bool needPageControl_ = true;
    bool infiniteLoop_ = false;
    int pageControlPositionType_ = 0;
    std::shared_ptr<ui::CollectionView> cycleCollectionView_;
    std::optional<std::vector<std::string>> imageArray_;
    std::optional<std::vector<std::string>> imageUrlArray_;
    std::string placeHolderImageName_;
    size_t currentIndex_ = 0;
    std::shared_ptr<ui::PageControl> pageControl_;
    base::OwnedTimer timer_;
    base::DelayedCall pendingSettle_;
};
