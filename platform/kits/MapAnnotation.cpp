#include "kits/MapAnnotation.h"

#include "gfx/Painter.h"

namespace kits {

AnnotationView::AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {
    // The map handles the taps on its annotation views.
    setUserInteractionEnabled(false);
}

void AnnotationView::setCenterOffset(ui::Point offset) {
    centerOffset_ = offset;
    // The map (above the layer that holds its annotation views) places them.
    for (ui::View* v = superview(); v; v = v->superview()) v->setNeedsLayout();
}

ui::Point AnnotationView::calloutAnchor() const {
    return {bounds().width() / 2, 0};
}

PinAnnotationView::PinAnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
    setFrame(ui::Rect(0, 0, kWidth, kHeight));
    // The tip (bottom centre) stands on the annotation's point.
    setCenterOffset({0, -kHeight / 2});
}

void PinAnnotationView::setPinColor(PinColor color) {
    pinColor_ = color;
    setNeedsDisplay();
}

gfx::Color PinAnnotationView::colorOf(PinColor color) {
    switch (color) {
        case PinColor::Red:
            return gfx::Color::rgb(226, 48, 48);
        case PinColor::Green:
            return gfx::Color::rgb(52, 168, 83);
        case PinColor::Purple:
            return gfx::Color::rgb(142, 68, 173);
    }
    return gfx::Color::rgb(226, 48, 48);
}

void PinAnnotationView::draw(gfx::Painter& painter, const ui::Rect& rect) {
    (void)rect;
    const ui::Point head = headCenter();
    const gfx::Color body = colorOf(pinColor_);
    // The point: a thin dark needle from under the head to the tip, with a soft shadow spot.
    painter.fillEllipse(ui::Rect(head.x - 4, kHeight - 3, 8, 3), faded(gfx::Color(0, 0, 0, 0.25)));
    painter.strokeLine({head.x, head.y + kHeadRadius - 1}, {head.x, kHeight - 1}, 2,
                       faded(gfx::Color::rgb(90, 90, 90)));
    // The head: the pin's colour, a darker rim and a small highlight.
    const ui::Rect headRect(head.x - kHeadRadius, head.y - kHeadRadius, 2 * kHeadRadius, 2 * kHeadRadius);
    painter.fillEllipse(headRect, faded(body));
    painter.strokeEllipse(headRect.inset(0.5, 0.5), 1,
                          faded(gfx::Color(body.r() * 0.6, body.g() * 0.6, body.b() * 0.6, 1)));
    painter.fillEllipse(ui::Rect(head.x - 5.5, head.y - 5.5, 4, 4), faded(gfx::Color(1, 1, 1, 0.55)));
}

}  // namespace kits
