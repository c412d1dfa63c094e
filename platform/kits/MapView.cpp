/*
 * Shows a draggable, zoomable map: generated ground tiles and the user's dot are painted in
 * draw(), while annotation views, the bubble and the zoom buttons are subviews placed in
 * layoutSubviews(). Both work from the zoom and the shown centre, so a change to either goes
 * through regionChanged(), which asks for both passes. Two centres are kept: centre_ is where the
 * map is meant to be, shownCentre_ what is on screen, and they differ only while an animation
 * runs. Touches either drag the centre or end as a tap, which selects an annotation, reports the
 * bubble to the delegate or clears the selection.
 */
#include "kits/MapView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Clock.h"
#include "base/Timer.h"
#include "gfx/Painter.h"
#include "kits/LocationSimulator.h"
#include "kits/MapGround.h"
#include "ui/Label.h"

namespace kits {

namespace {

// Finger travel in points at which a touch stops being a tap and becomes a drag.
constexpr double kTapSlop = 8;
constexpr double kPinHitMargin = 4;
constexpr double kZoomButtonSize = 32;
constexpr double kZoomButtonMargin = 10;
constexpr double kBubbleHeight = 32;
// Used as both the pointer's height and half its width; it is also added to the bubble's total
// height.
constexpr double kBubblePointer = 7;
constexpr double kBubblePadding = 10;
constexpr double kBubbleMaxWidth = 240;
constexpr double kBubbleFontSize = 14;
constexpr double kEarthCircumference = 2 * std::numbers::pi * 6378137.0;

// The shorter way from one x to another on a world that wraps.
double wrapDelta(double dx, double world) {
    // After fmod the distance is shorter than one world, so a single correction is enough. In a
    // world 256 wide, 200 to the right becomes 56 to the left.
    dx = std::fmod(dx, world);
    if (dx > world / 2) dx -= world;
    if (dx < -world / 2) dx += world;
    return dx;
}

// Brings a centre into the range the projection covers: latitude is clamped, longitude wraps into
// -180 up to but not including 180. So 190 becomes -170, and 180 itself becomes -180.
Coordinate normalised(Coordinate c) {
    c.latitude = std::clamp(c.latitude, -mercator::kMaxLatitude, mercator::kMaxLatitude);
    if (c.longitude >= -180 && c.longitude < 180) return c;
    double lon = std::fmod(c.longitude + 180.0, 360.0);
    if (lon < 0) lon += 360.0;
    c.longitude = lon - 180.0;
    return c;
}

// The bubble over the selected annotation: a white rounded box with the title and a pointer below.
class BubbleView : public ui::View {
  public:
    explicit BubbleView(const std::string& title) {
        setUserInteractionEnabled(false);
        const gfx::Font font = gfx::Font::system(kBubbleFontSize);
        label_ = ui::make<ui::Label>();
        label_->setText(title);
        label_->setFont(font);
        label_->setTextColor(gfx::Color::rgb(40, 40, 40));
        label_->setTextAlignment(ui::TextAlign::Center);
        label_->setLineBreakMode(ui::LineBreak::TruncateTail);
        label_->setNumberOfLines(1);
        const ui::Size fit =
            label_->sizeThatFits(ui::Size(kBubbleMaxWidth - 2 * kBubblePadding, kBubbleHeight));
        // The box grows with the text up to the maximum: a title 50.3 wide gives 51 + 20 = 71.
        // Longer titles are cut to the 220 points left between the paddings.
        const double width = std::min(kBubbleMaxWidth, std::ceil(fit.width) + 2 * kBubblePadding);
        setFrame(ui::Rect(0, 0, width, kBubbleHeight + kBubblePointer));
        label_->setFrame(ui::Rect(kBubblePadding, 0, width - 2 * kBubblePadding, kBubbleHeight));
    }
    std::string className() const override { return "MapBubble"; }

    void didMake() override { addSubview(label_); }

    void draw(gfx::Painter& painter, const ui::Rect& rect) override {
        (void)rect;
        const double w = bounds().width();
        gfx::Path shape;
        shape.addRoundedRect(ui::Rect(0.5, 0.5, w - 1, kBubbleHeight - 1), 6);
        gfx::Path pointer;
        pointer.moveTo({w / 2 - kBubblePointer, kBubbleHeight - 1.5})
            .lineTo({w / 2, kBubbleHeight + kBubblePointer - 0.5})
            .lineTo({w / 2 + kBubblePointer, kBubbleHeight - 1.5})
            .close();
        // Both rims are stroked before either fill. The fills then cover the inner halves of the
        // strokes and the line where box and pointer overlap, so the two read as one outline.
        const gfx::Color rim = faded(gfx::Color::rgb(170, 170, 170));
        painter.strokePath(shape, 1, rim);
        painter.strokePath(pointer, 1, rim);
        painter.fillPath(shape, faded(gfx::Color::white()));
        painter.fillPath(pointer, faded(gfx::Color::white()));
    }

  private:
    std::shared_ptr<ui::Label> label_;
};

std::shared_ptr<ui::Button> makeZoomButton(const std::string& title) {
    auto button = ui::Button::custom(ui::Rect(0, 0, kZoomButtonSize, kZoomButtonSize));
    button->setTitle(title);
    button->setTitleColor(gfx::Color::rgb(70, 70, 70));
    button->setTitleColor(gfx::Color::rgb(30, 120, 255), ui::StateHighlighted);
    button->setTitleFont(gfx::Font::system(22));
    button->setBackgroundColor(gfx::Color(1, 1, 1, 0.92));
    button->setBorderWidth(1);
    button->setBorderColor(gfx::Color::rgb(190, 190, 190));
    button->setCornerRadius(4);
    return button;
}

}  // namespace

MapView::MapView() : MapView(ui::Rect()) {}

MapView::MapView(const ui::Rect& frame) : ui::View(frame) {
    setClipsToBounds(true);
    setBackgroundColor(gfx::Color::rgb(226, 226, 226));
}

MapView::~MapView() {
    // The timer repeats, so it is stopped here rather than left to fire until its callback notices
    // that the map is gone.
    if (centreTimer_) centreTimer_->invalidate();
}

// This setup needs shared_from_this(), which works only once a shared_ptr owns the map, so it
// cannot be in the constructor. The order of adding sets the stacking: annotations at the bottom,
// zoom buttons above.
void MapView::didMake() {
    annotationLayer_ = ui::make<ui::View>(bounds());
    annotationLayer_->setUserInteractionEnabled(false);
    addSubview(annotationLayer_);
    zoomIn_ = makeZoomButton("+");
    zoomOut_ = makeZoomButton("−");
    // The map owns the buttons and they own these handlers; a strong pointer here would be a cycle
    // that keeps the map alive for good.
    const std::weak_ptr<MapView> weak = std::static_pointer_cast<MapView>(shared_from_this());
    // The buttons step to whole levels: from 12.4, plus goes to 13 and minus to 12; from 12 they
    // go to 13 and 11.
    zoomIn_->addTarget(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto map = weak.lock()) map->setZoomLevel(std::floor(map->zoomLevel()) + 1);
    });
    zoomOut_->addTarget(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto map = weak.lock()) map->setZoomLevel(std::ceil(map->zoomLevel()) - 1);
    });
    addSubview(zoomIn_);
    addSubview(zoomOut_);
}

// ---- region

void MapView::setZoomLevel(double zoom) {
    // NaN would pass through the clamp unchanged and spoil every later conversion.
    if (!std::isfinite(zoom)) return;
    zoom_ = std::clamp(zoom, kMinZoomLevel, kMaxZoomLevel);
    regionChanged();
}

void MapView::setCenterCoordinate(Coordinate centre, bool animated) {
    if (!centre.isValid()) return;
    centre = normalised(centre);
    // Must come before centre_ changes, because stopping jumps to centre_. An animation still
    // running is thereby finished at its old target, and a new one starts from there.
    stopCentreAnimation();
    if (!animated) {
        centre_ = shownCentre_ = centre;
        regionChanged();
        return;
    }
    // From here centre_ already holds the destination, while shownCentre_ catches up on each tick.
    animationFrom_ = shownCentre_;
    centre_ = centre;
    animationStart_ = base::now();
    const std::weak_ptr<MapView> weak = std::static_pointer_cast<MapView>(shared_from_this());
    centreTimer_ = base::Timer::scheduled(1.0 / 60, true, [weak](base::Timer& timer) {
        const auto map = weak.lock();
        if (!map) {
            timer.invalidate();
            return;
        }
        const double t = std::clamp((base::now() - map->animationStart_) / kCentreAnimationSeconds, 0.0, 1.0);
        // The last step is left to stopCentreAnimation(), which puts the shown centre exactly on
        // the target and ends the timer.
        if (t >= 1) {
            map->stopCentreAnimation();
            return;
        }
        const double e = ui::applyCurve(ui::Curve::EaseInOut, t);
        // World points are worked out anew on each tick, so a zoom change during the animation
        // does not throw it off. Interpolating them instead of degrees keeps the path straight on
        // screen, and wrapDelta takes the short way: from longitude 179 to -179 it crosses 2
        // degrees, not 358.
        const double z = map->zoom_;
        const ui::Point from = mercator::worldPoint(map->animationFrom_, z);
        const ui::Point to = mercator::worldPoint(map->centre_, z);
        const double dx = wrapDelta(to.x - from.x, mercator::worldSize(z));
        map->shownCentre_ = mercator::coordinate({from.x + dx * e, from.y + (to.y - from.y) * e}, z);
        map->regionChanged();
    });
    centreTimer_->setKeepsFiringWhileTracking(true);
}

void MapView::stopCentreAnimation() {
    if (centreTimer_) centreTimer_->invalidate();
    centreTimer_.reset();
    // Nothing is redrawn when no animation had moved the centres apart, which is the usual case
    // for a touch.
    if (!(shownCentre_ == centre_)) {
        shownCentre_ = centre_;
        regionChanged();
    }
}

void MapView::regionChanged() {
    setNeedsDisplay();
    setNeedsLayout();
}

// ---- conversions

ui::Point MapView::pointForCoordinate(Coordinate coordinate) const {
    const ui::Point centre = mercator::worldPoint(shownCentre_, zoom_);
    const ui::Point p = mercator::worldPoint(coordinate, zoom_);
    const ui::Rect b = bounds();
    return {b.midX() + wrapDelta(p.x - centre.x, mercator::worldSize(zoom_)), b.midY() + (p.y - centre.y)};
}

// The reverse of pointForCoordinate(), with the same shown centre and zoom.
Coordinate MapView::coordinateForPoint(ui::Point point) const {
    const ui::Point centre = mercator::worldPoint(shownCentre_, zoom_);
    const ui::Rect b = bounds();
    return mercator::coordinate({centre.x + (point.x - b.midX()), centre.y + (point.y - b.midY())}, zoom_);
}

// ---- user location

void MapView::setShowsUserLocation(bool shows) {
    showsUserLocation_ = shows;
    // The dot is painted, not a subview, so no layout is needed.
    setNeedsDisplay();
}

// Merges rather than replaces: an update with only a heading keeps the last location, and the
// other way round.
void MapView::updateLocationData(const UserLocation& userLocation) {
    if (userLocation.location) userLocation_.location = userLocation.location;
    if (userLocation.heading) userLocation_.heading = userLocation.heading;
    setNeedsDisplay();
}

// A location handed in through updateLocationData() wins, whatever the permission says. Without
// one the simulated position is used, provided permission is granted.
std::optional<Coordinate> MapView::userLocationCoordinate() const {
    if (!showsUserLocation_) return std::nullopt;
    if (userLocation_.location) return userLocation_.location->coordinate;
    const auto& simulator = LocationSimulator::shared();
    if (!simulator.permissionGranted()) return std::nullopt;
    return simulator.position();
}

// ---- annotations

void MapView::addAnnotation(const std::shared_ptr<Annotation>& annotation) {
    if (!annotation) return;
    // Duplicates are recognised by object, not by place: two annotations at the same coordinate
    // are both kept.
    for (const auto& e : entries_) {
        if (e.annotation == annotation) return;
    }
    std::shared_ptr<AnnotationView> view;
    // The delegate may supply the view; with no delegate, or a null answer, a standard pin is
    // used.
    if (const auto d = delegate_.lock()) view = d->viewForAnnotation(*this, annotation);
    if (!view) view = ui::make<PinAnnotationView>(annotation, "pin");
    view->setUserInteractionEnabled(false);
    annotationLayer_->addSubview(view);
    // Entries stay in the order in which their views were stacked; tapAt() relies on that to find
    // the topmost one.
    entries_.push_back({annotation, view});
    setNeedsLayout();
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    for (const auto& a : annotations) addAnnotation(a);
}

void MapView::removeAnnotation(const std::shared_ptr<Annotation>& annotation) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return e.annotation == annotation; });
    if (it == entries_.end()) return;
    // Deselecting comes first so that the bubble goes together with its annotation. The view is
    // then copied out because erasing destroys the entry that refers to it.
    if (selected_.lock() == annotation) deselectAnnotation();
    const auto view = it->view;
    entries_.erase(it);
    view->removeFromSuperview();
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    for (const auto& a : annotations) removeAnnotation(a);
}

// Returns a new list, so a caller can remove annotations while walking through it.
std::vector<std::shared_ptr<Annotation>> MapView::annotations() const {
    std::vector<std::shared_ptr<Annotation>> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.annotation);
    return out;
}

AnnotationView* MapView::viewForAnnotation(const Annotation& annotation) const {
    for (const auto& e : entries_) {
        if (e.annotation.get() == &annotation) return e.view.get();
    }
    return nullptr;
}

// ---- selection

void MapView::selectAnnotation(const std::shared_ptr<Annotation>& annotation) {
    // Only an annotation that is on the map can be selected.
    if (!annotation || !viewForAnnotation(*annotation)) return;
    deselectAnnotation();
    selected_ = annotation;
    // The title is read once, so a later change shows only after selecting again. An annotation
    // without a title still counts as selected, just without a bubble.
    const std::string title = annotation->title();
    if (title.empty()) return;  // nothing to show in a bubble
    bubble_ = ui::make<BubbleView>(title);
    // Directly above the annotation layer means over every pin but under the zoom buttons. The
    // bubble gets its position in the next layout.
    insertSubviewAbove(bubble_, annotationLayer_);
    setNeedsLayout();
}

void MapView::deselectAnnotation() {
    selected_.reset();
    if (bubble_) bubble_->removeFromSuperview();
    bubble_.reset();
}

std::shared_ptr<Annotation> MapView::selectedAnnotation() const {
    return selected_.lock();
}

ui::View* MapView::bubbleView() const {
    return bubble_.get();
}

// Runs after the annotation views have been placed, since it reads their frames. If the selected
// annotation is gone or no longer on the map, the selection is dropped instead.
void MapView::placeBubble() {
    if (!bubble_) return;
    const auto selected = selected_.lock();
    AnnotationView* view = selected ? viewForAnnotation(*selected) : nullptr;
    if (!view) {
        deselectAnnotation();
        return;
    }
    const ui::Rect frame = view->frame();
    // For a pin with its tip at (100, 200) the frame starts at (89, 166) and the anchor is (100,
    // 166). The bubble, 39 high, then starts at y = 166 - 39 - 2 = 125, leaving a gap of 2 points.
    const ui::Point anchor = frame.origin + view->calloutAnchor();
    const ui::Size size = bubble_->size();
    bubble_->setFrame(
        ui::Rect(anchor.x - size.width / 2, anchor.y - size.height - 2, size.width, size.height));
}

// ---- layout

void MapView::layoutSubviews() {
    const ui::Rect b = bounds();
    annotationLayer_->setFrame(b);
    for (const auto& e : entries_) {
        // Coordinates are read again on every layout, so a moved annotation is followed once a
        // layout is due. For a pin the offset is (0, -17): half its height up, which puts the tip
        // on the point.
        const ui::Point p = pointForCoordinate(e.annotation->coordinate());
        e.view->setCenter(p + e.view->centerOffset());
    }
    placeBubble();
    const double x = b.maxX() - kZoomButtonMargin - kZoomButtonSize;
    const double y = b.maxY() - kZoomButtonMargin - 2 * kZoomButtonSize;
    zoomIn_->setFrame(ui::Rect(x, y, kZoomButtonSize, kZoomButtonSize));
    // Overlaps the upper button by one point so that their borders share a line.
    zoomOut_->setFrame(ui::Rect(x, y + kZoomButtonSize - 1, kZoomButtonSize, kZoomButtonSize));
}

// ---- touches

void MapView::touchesBegan(const ui::Touch& touch) {
    // Only the first finger counts; others are ignored until it lifts or is cancelled.
    if (touchId_) return;
    touchId_ = touch.id;
    touchStart_ = touchLast_ = touch.locationIn(this);
    dragged_ = false;
    // Touching a moving map takes it straight to its destination, so that the drag starts with
    // both centres equal.
    stopCentreAnimation();
}

void MapView::touchesMoved(const ui::Touch& touch) {
    if (!touchId_ || *touchId_ != touch.id) return;
    const ui::Point p = touch.locationIn(this);
    if (!dragged_) {
        if (std::hypot(p.x - touchStart_.x, p.y - touchStart_.y) < kTapSlop) return;
        dragged_ = true;  // from here the map follows the finger, from where it came down
    }
    // touchLast_ stays at the starting point until the slop is passed, so the first step includes
    // that distance and the ground stays under the finger.
    const ui::Point delta = p - touchLast_;
    touchLast_ = p;
    ui::Point centre = mercator::worldPoint(centre_, zoom_);
    // The centre moves against the finger: dragging 10 points right shifts it 10 left, and the
    // ground goes right.
    centre = centre - delta;
    centre_ = shownCentre_ = normalised(mercator::coordinate(centre, zoom_));
    regionChanged();
}

void MapView::touchesEnded(const ui::Touch& touch) {
    if (!touchId_ || *touchId_ != touch.id) return;
    // Handles the last position while the id is still set, since touchesMoved() checks it. A
    // finger that lifts 8 or more points from its start therefore counts as a drag even if no move
    // was reported before.
    touchesMoved(touch);
    touchId_.reset();
    if (!dragged_) tapAt(touchStart_);
}

void MapView::touchesCancelled(const ui::Touch& touch) {
    // No tap follows, and a drag made so far stays in effect.
    if (touchId_ && *touchId_ == touch.id) touchId_.reset();
}

void MapView::tapAt(ui::Point point) {
    // Hit testing uses the views' frames, which may be out of date after a region change.
    layoutIfNeeded();
    // The bubble is tested first because it lies over the annotations.
    if (bubble_ && bubble_->frame().contains(point)) {
        const auto selected = selected_.lock();
        AnnotationView* view = selected ? viewForAnnotation(*selected) : nullptr;
        if (!view) return;
        // The delegate may remove the annotation or let go of the map during the call; these two
        // references keep both objects alive until it returns.
        const auto keep = std::static_pointer_cast<AnnotationView>(view->shared_from_this());
        const auto self = shared_from_this();
        if (const auto d = delegate_.lock()) d->annotationViewForBubble(*this, *keep);
        return;
    }
    // Goes from the last added to the first, so the topmost of overlapping views wins. The margin
    // makes a 22 by 34 pin answer within 30 by 42.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->view->frame().inset(-kPinHitMargin, -kPinHitMargin).contains(point)) {
            selectAnnotation(it->annotation);
            return;
        }
    }
    deselectAnnotation();
}

// ---- drawing

void MapView::draw(gfx::Painter& painter, const ui::Rect& rect) {
    (void)rect;
    const ui::Rect b = bounds();
    // Tiles exist for whole zooms only, so a level in between scales up the one below: at 12.5,
    // tiles of zoom 12 are drawn 1.41 times larger, 256 points becoming about 362. The half sizes
    // are divided by the same factor to find the tiles in view.
    const int tileZoom = int(std::floor(zoom_));
    const double scale = std::exp2(zoom_ - tileZoom);
    const ui::Point centre = mercator::worldPoint(shownCentre_, tileZoom);
    const long long tiles = 1LL << tileZoom;
    const double size = mercator::kTileSize;
    const double halfW = b.width() / 2 / scale, halfH = b.height() / 2 / scale;
    const long long x0 = (long long)std::floor((centre.x - halfW) / size);
    const long long x1 = (long long)std::floor((centre.x + halfW) / size);
    // Rows stop at the world's top and bottom edges, where the background shows. Columns have no
    // limit, as the world repeats sideways.
    const long long y0 = std::max(0LL, (long long)std::floor((centre.y - halfH) / size));
    const long long y1 = std::min(tiles - 1, (long long)std::floor((centre.y + halfH) / size));
    for (long long ty = y0; ty <= y1; ++ty) {
        for (long long tx = x0; tx <= x1; ++tx) {
            painter.save();
            painter.translate(b.midX() + (double(tx) * size - centre.x) * scale,
                              b.midY() + (double(ty) * size - centre.y) * scale);
            painter.scale(scale, scale);
            // Brings the column into the world, negative ones too: with 8 tiles across, -1 becomes
            // 7.
            ground::drawTile(painter, ((tx % tiles) + tiles) % tiles, ty, tileZoom);
            painter.restore();
        }
    }
    drawUserLocation(painter);
}

void MapView::drawUserLocation(gfx::Painter& painter) {
    const auto where = userLocationCoordinate();
    if (!where) return;
    const ui::Point p = pointForCoordinate(*where);
    const gfx::Color blue = gfx::Color::rgb(30, 120, 255);
    if (userLocation_.location) {
        // The projection stretches the ground away from the equator, so a point stands for fewer
        // metres there: at latitude 60, half as many.
        const double metresPerPoint = kEarthCircumference *
                                      std::cos(where->latitude * std::numbers::pi / 180) /
                                      mercator::worldSize(zoom_);
        // The halo is capped at 80 points so that a vague fix does not flood the map, and left out
        // up to 10, where it would hardly show around the dot of radius 8.
        const double radius = std::min(80.0, userLocation_.location->horizontalAccuracy / metresPerPoint);
        if (radius > 10) {
            const ui::Rect halo(p.x - radius, p.y - radius, 2 * radius, 2 * radius);
            painter.fillEllipse(halo, faded(blue.withAlpha(0.12)));
            painter.strokeEllipse(halo, 1, faded(blue.withAlpha(0.35)));
        }
    }
    if (userLocation_.heading) {
        const double a = userLocation_.heading->trueHeading * std::numbers::pi / 180;
        const auto at = [&](double r, double turn) {
            // Angles run clockwise from straight up; y is subtracted because it grows downwards.
            // Heading 0 points up, 90 to the right.
            return ui::Point(p.x + r * std::sin(a + turn), p.y - r * std::cos(a + turn));
        };
        gfx::Path cone;
        // The base lies at radius 9, just outside the dot painted next, and the tip at 17.
        cone.moveTo(at(9, -0.5)).lineTo(at(17, 0)).lineTo(at(9, 0.5)).close();
        painter.fillPath(cone, faded(blue.withAlpha(0.7)));
    }
    // The blue disc is 2 points smaller in radius, which leaves a white ring that sets it off from
    // the ground.
    painter.fillEllipse(ui::Rect(p.x - 8, p.y - 8, 16, 16), faded(gfx::Color::white()));
    painter.fillEllipse(ui::Rect(p.x - 6, p.y - 6, 12, 12), faded(blue));
}

}  // namespace kits
