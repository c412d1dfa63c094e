#include "kits/ImageCropView.h"

#include <algorithm>
#include <cmath>

#include "gfx/Painter.h"

namespace kits {

namespace {

ui::Size fitted(ui::Size image, ui::Size maxSize) {
    if (image.isEmpty()) return {};
    double factor = 1;
    if (maxSize.width > 0) factor = std::min(factor, maxSize.width / image.width);
    if (maxSize.height > 0) factor = std::min(factor, maxSize.height / image.height);
    return {std::floor(image.width * factor), std::floor(image.height * factor)};
}

}  // namespace

ImageCropView::ImageCropView(const gfx::Image& image, ui::Size maxSize)
    : View(ui::Rect(ui::Point(), fitted(image.size(), maxSize))), image_(image) {
    const ui::Size s = size();
    const ui::Size least = minimumSize();
    // 80 % of each side, centred; on a narrow picture no less than the smallest side.
    const double w = std::max(s.width * 0.8, least.width), h = std::max(s.height * 0.8, least.height);
    crop_ = ui::Rect((s.width - w) / 2, (s.height - h) / 2, w, h);
}

std::shared_ptr<ImageCropView> ImageCropView::make(const gfx::Image& image, ui::Size maxSize) {
    return ui::make<ImageCropView>(image, maxSize);
}

ui::Size ImageCropView::minimumSize() const {
    const ui::Size s = size();
    return {std::min(kMinSide, s.width), std::min(kMinSide, s.height)};
}

void ImageCropView::setCropRect(const ui::Rect& rect) {
    const ui::Size s = size();
    ui::Rect r = rect.standardized();
    const ui::Size least = minimumSize();
    r.size.width = std::clamp(r.size.width, least.width, s.width);
    r.size.height = std::clamp(r.size.height, least.height, s.height);
    r.origin.x = std::clamp(r.origin.x, 0.0, s.width - r.size.width);
    r.origin.y = std::clamp(r.origin.y, 0.0, s.height - r.size.height);
    if (r == crop_) return;
    crop_ = r;
    setNeedsDisplay();
}

ui::Rect ImageCropView::cropRectInImage() const {
    const ui::Size s = size();
    if (image_.empty() || s.isEmpty()) return {};
    // Whole pixels of the picture.
    const double px = image_.scale() * image_.size().width / s.width;
    const double py = image_.scale() * image_.size().height / s.height;
    const double x0 = std::round(crop_.minX() * px), x1 = std::round(crop_.maxX() * px);
    const double y0 = std::round(crop_.minY() * py), y1 = std::round(crop_.maxY() * py);
    const double scale = image_.scale();
    return ui::Rect(x0 / scale, y0 / scale, (x1 - x0) / scale, (y1 - y0) / scale);
}

gfx::Image ImageCropView::croppedImage() const {
    if (image_.empty()) return {};
    return image_.cropped(cropRectInImage());
}

void ImageCropView::draw(gfx::Painter& painter, const ui::Rect&) {
    const ui::Rect b = bounds();
    painter.drawImage(image_, b, gfx::ContentMode::ScaleToFill);
    // Dim what will be cut away.
    const gfx::Color shade = gfx::Color::gray(0, 0.5);
    painter.fillRect(ui::Rect(0, 0, b.width(), crop_.minY()), shade);
    painter.fillRect(ui::Rect(0, crop_.maxY(), b.width(), b.height() - crop_.maxY()), shade);
    painter.fillRect(ui::Rect(0, crop_.minY(), crop_.minX(), crop_.height()), shade);
    painter.fillRect(ui::Rect(crop_.maxX(), crop_.minY(), b.width() - crop_.maxX(), crop_.height()), shade);
    const gfx::Color white = gfx::Color::white();
    painter.strokeRect(crop_, 1.5, white);
    const double h = 10;
    for (const ui::Point corner :
         {crop_.origin, ui::Point(crop_.maxX(), crop_.minY()), ui::Point(crop_.minX(), crop_.maxY()),
          ui::Point(crop_.maxX(), crop_.maxY())}) {
        painter.fillRect(ui::Rect(corner.x - h / 2, corner.y - h / 2, h, h), white);
    }
}

ImageCropView::Grip ImageCropView::cornerAt(ui::Point p) const {
    // The nearest corner within reach: on a thin rectangle two corners may both be.
    const struct {
        Grip grip;
        ui::Point at;
    } corners[] = {{Grip::TopLeft, crop_.origin},
                   {Grip::TopRight, {crop_.maxX(), crop_.minY()}},
                   {Grip::BottomLeft, {crop_.minX(), crop_.maxY()}},
                   {Grip::BottomRight, {crop_.maxX(), crop_.maxY()}}};
    Grip found = Grip::None;
    double best = 0;
    for (const auto& c : corners) {
        const double dx = std::fabs(p.x - c.at.x), dy = std::fabs(p.y - c.at.y);
        if (dx > kHandle || dy > kHandle) continue;
        const double distance = std::hypot(dx, dy);
        if (found == Grip::None || distance < best) {
            found = c.grip;
            best = distance;
        }
    }
    return found;
}

bool ImageCropView::pointInside(ui::Point point) const {
    return View::pointInside(point) || cornerAt(point) != Grip::None;
}

void ImageCropView::touchesBegan(const ui::Touch& touch) {
    const ui::Point p = touch.locationIn(this);
    grip_ = cornerAt(p);
    if (grip_ == Grip::None && crop_.contains(p)) grip_ = Grip::Move;
    startCrop_ = crop_;
    startTouch_ = p;
}

void ImageCropView::touchesMoved(const ui::Touch& touch) {
    if (grip_ == Grip::None) return;
    const ui::Point p = touch.locationIn(this);
    const ui::Size s = size();
    const double dx = p.x - startTouch_.x, dy = p.y - startTouch_.y;
    const ui::Rect r = startCrop_;
    if (grip_ == Grip::Move) {
        setCropRect(r.offset(dx, dy));
        return;
    }
    // The corner under the finger moves; the opposite one stays (unless the picture is too thin to
    // keep the smallest side, when the rectangle is pushed back inside).
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    const ui::Size least = minimumSize();
    if (grip_ == Grip::TopLeft || grip_ == Grip::BottomLeft) {
        x0 = std::clamp(x0 + dx, 0.0, std::max(0.0, x1 - least.width));
    } else {
        x1 = std::clamp(x1 + dx, std::min(x0 + least.width, s.width), s.width);
    }
    if (grip_ == Grip::TopLeft || grip_ == Grip::TopRight) {
        y0 = std::clamp(y0 + dy, 0.0, std::max(0.0, y1 - least.height));
    } else {
        y1 = std::clamp(y1 + dy, std::min(y0 + least.height, s.height), s.height);
    }
    setCropRect(ui::Rect(x0, y0, x1 - x0, y1 - y0));
}

void ImageCropView::touchesEnded(const ui::Touch&) {
    grip_ = Grip::None;
}

void ImageCropView::touchesCancelled(const ui::Touch&) {
    grip_ = Grip::None;
}

}  // namespace kits
