#include "ui/ImageView.h"

#include <algorithm>

#include "gfx/Painter.h"

namespace ui {

ImageView::ImageView() {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Image& image) : View(Rect(Point(), image.size())), image_(image) {
    setUserInteractionEnabled(false);
}

void ImageView::setImage(const Image& image) {
    if (image == image_) return;
    image_ = image;
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(const Image& image) {
    highlightedImage_ = image;
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode) {
    mode_ = mode;
    setNeedsDisplay();
}

void ImageView::setImageAlpha(double alpha) {
    imageAlpha_ = std::clamp(alpha, 0.0, 1.0);
    setNeedsDisplay();
}

void ImageView::setDarkening(double amount) {
    darkening_ = std::clamp(amount, 0.0, 1.0);
    setNeedsDisplay();
}

Size ImageView::sizeThatFits(Size) const {
    return image_.size();
}

void ImageView::draw(gfx::Painter& painter, const Rect&) {
    const Image& shown = highlighted_ && !highlightedImage_.empty() ? highlightedImage_ : image_;
    drawImage(painter, shown, bounds(), mode_, imageAlpha_, darkening_);
}

void ImageView::drawImage(gfx::Painter& painter, const Image& image, const Rect& box, ContentMode mode,
                          double alpha, double darkening) {
    if (image.empty() || !(alpha > 0)) return;
    // A picture of a shape of its own (a photo, a logo the user cropped) stays in its proportions:
    // stretched to a frame of another shape, a round sun would be an oval.
    if (mode == ContentMode::ScaleToFill && !image.isResource()) mode = ContentMode::AspectFit;
    painter.drawImage(image, box, mode, alpha);
    if (!(darkening > 0)) return;
    // Black through the picture's own shape.
    painter.fillImageShape(image, box, mode,
                           Color::black().withAlpha(std::clamp(darkening, 0.0, 1.0) * alpha));
}

}  // namespace ui
