#pragma once
#include <memory>
#include <string>
#include <vector>

#include "base/OwnedTimer.h"
#include "ui/Button.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"

// Hears which picture of a banner was tapped (index from 0).
class ValueClickDelegate {
  public:
    virtual ~ValueClickDelegate() = default;
    virtual void buttonClick(int index) = 0;
};

// Hears the tap on one banner page (the page's tag).
class UrLImageButtonDelegate {
  public:
    virtual ~UrLImageButtonDelegate() = default;
    virtual void click(int tag) = 0;
};

// A button that never shows a pressed look.
class BMButton : public ui::Button {
  public:
    using ui::Button::Button;
    std::string className() const override { return "BMButton"; }
    void setHighlighted(bool) override {}
};

// One page of a banner: a button carrying the picture (an address, one holding ":", is read through
// the image file cache on the picture queue and shown when it comes; any other name is a resource
// picture), and a title strip when the title shows. Its tag is its picture's index.
class BMImageView : public ui::View {
  public:
    BMImageView(const std::string& imageName, const std::string& title, double x, const ui::Rect& tFrame,
                double iHeight, bool titleHidden);
    std::string className() const override { return "BMImageView"; }

    // Held weakly: the banner.
    void setUBdelegate(std::weak_ptr<UrLImageButtonDelegate> delegate) { uBdelegate_ = std::move(delegate); }
    std::shared_ptr<UrLImageButtonDelegate> uBdelegate() const { return uBdelegate_.lock(); }
    // The button's action: tells the delegate this page's tag.
    void click();
    BMButton& button() { return *button_; }

  protected:
    void didMake() override;

  private:
    std::string imageName_;
    std::string title_;
    ui::Rect tFrame_;
    bool titleHidden_;
    std::weak_ptr<UrLImageButtonDelegate> uBdelegate_;
    std::shared_ptr<BMButton> button_;
};

// A banner that pages by itself: n pictures on n + 2 screen-wide pages (the first and the last are
// empty landing places, from which a swipe jumps to the other end), dots, and a page turn every 8 s
// from construction on. A tap on a picture tells the delegate its index. The timer holds the banner
// weakly and stops when the banner goes (or by timer().stop()). Main thread.
class BMAdScrollView : public ui::View, public ui::ScrollViewDelegate, public UrLImageButtonDelegate {
  public:
    static constexpr double kPageInterval = 8.0;

    BMAdScrollView(std::vector<std::string> imageNameArr, std::vector<std::string> titleStrArr, float height,
                   double offsetY);
    std::string className() const override { return "BMAdScrollView"; }

    // Moves the dots' centre (the stored pageCenter stays as built).
    void setPageCenter(ui::Point center);
    ui::Point pageCenter() const { return pageCenter_; }
    // Held weakly: the screen that shows the banner.
    void setVDelegate(std::weak_ptr<ValueClickDelegate> delegate) { vDelegate_ = std::move(delegate); }
    std::shared_ptr<ValueClickDelegate> vDelegate() const { return vDelegate_.lock(); }
    const ui::Rect& titleFrame() const { return titleFrame_; }
    void setTitleFrame(const ui::Rect& frame) { titleFrame_ = frame; }
    const ui::Color& titleBackColor() const { return titleBackColor_; }
    void setTitleBackColor(const ui::Color& color) { titleBackColor_ = color; }
    base::OwnedTimer& timer() { return timer_; }

    const std::vector<std::string>& imageNameArr() const { return imageNameArr_; }
    const std::vector<std::string>& titleStrArr() const { return titleStrArr_; }
    ui::ScrollView& imageSV() { return *imageSV_; }
    ui::PageControl& pageControl() { return *pageControl_; }

    // The timer's step: the next picture, the last wrapping to the first, without animation.
    void runTimePage();
    void click(int tag) override;

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  protected:
    void didMake() override;

  private:
    void turnPage(int picture);
    // The page number under the strip's offset, shifted by w / (n + 2) as the dots follow it.
    int pageUnderOffset() const;

    std::vector<std::string> imageNameArr_;
    std::vector<std::string> titleStrArr_;
    float height_;
    double screenWidth_;
    std::shared_ptr<ui::ScrollView> imageSV_;
    std::shared_ptr<ui::PageControl> pageControl_;
    ui::Color titleBackColor_;
    base::OwnedTimer timer_;
    std::weak_ptr<ValueClickDelegate> vDelegate_;
    ui::Point pageCenter_;
    ui::Rect titleFrame_;
};
