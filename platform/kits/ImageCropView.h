#pragma once
#include <memory>

#include "gfx/Image.h"
#include "ui/View.h"

namespace kits {

// Shows a picture, scaled down (proportions kept) to fit a maximum size, with a crop rectangle over
// it that a finger moves (from inside) and resizes (from a corner). A finger takes a corner from
// within kHandle of it, also where that lies past the edge of the picture (a corner on the edge is
// taken from either side). The cropped image is cut from the picture at its full resolution.
class ImageCropView : public ui::View {
  public:
    ImageCropView(const gfx::Image& image, ui::Size maxSize);
    static std::shared_ptr<ImageCropView> make(const gfx::Image& image, ui::Size maxSize);
    std::string className() const override { return "ImageCropView"; }

    const gfx::Image& image() const { return image_; }
    // In the view's coordinates. Starts centred, covering 80 % of each side.
    const ui::Rect& cropRect() const { return crop_; }
    // Kept inside the view and at least kMinSide on each side.
    void setCropRect(const ui::Rect& rect);
    // The crop rectangle in the picture's points.
    ui::Rect cropRectInImage() const;
    // The part of the picture under the crop rectangle, at the picture's resolution; empty without a
    // picture.
    gfx::Image croppedImage() const;

    static constexpr double kMinSide = 40;
    static constexpr double kHandle = 24;  // how near a corner a finger must land to resize

    bool pointInside(ui::Point point) const override;
    void draw(gfx::Painter& painter, const ui::Rect& rect) override;
    void touchesBegan(const ui::Touch& touch) override;
    void touchesMoved(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;
    void touchesCancelled(const ui::Touch& touch) override;

  private:
    enum class Grip { None, Move, TopLeft, TopRight, BottomLeft, BottomRight };
    // The corner a finger at `p` takes (None when it is near none).
    Grip cornerAt(ui::Point p) const;
    // The smallest sides a crop rectangle may have: kMinSide, or the picture's side when shorter.
    ui::Size minimumSize() const;
    gfx::Image image_;
    ui::Rect crop_;
    Grip grip_ = Grip::None;
    ui::Rect startCrop_;
    ui::Point startTouch_;
};

}  // namespace kits
