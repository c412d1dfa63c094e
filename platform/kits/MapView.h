#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "kits/Geo.h"
#include "kits/MapAnnotation.h"
#include "ui/Button.h"
#include "ui/View.h"

namespace base {
class Timer;
}

namespace kits {

class MapView;

// What a map asks of and tells its delegate. Every method is optional.
class MapViewDelegate {
  public:
    virtual ~MapViewDelegate() = default;
    // The view for an annotation; nullptr: the map's own red pin.
    virtual std::shared_ptr<AnnotationView> viewForAnnotation(MapView& map,
                                                              const std::shared_ptr<Annotation>& annotation) {
        (void)map;
        (void)annotation;
        return nullptr;
    }
    // The bubble of an annotation's view was tapped.
    virtual void annotationViewForBubble(MapView& map, AnnotationView& view) {
        (void)map;
        (void)view;
    }
};

// A map of the world drawn from generated ground (streets, blocks, parks and water, the same picture
// for the same place every time, no network) in the Web-Mercator projection, with annotations shown
// by their views, a bubble with the title of the selected one, the user's position as a blue dot, and
// "+" / "−" buttons that zoom. A drag moves the map with the finger; a tap on a pin selects it and
// shows its bubble; a tap on the bubble reaches the delegate; a tap elsewhere closes the bubble.
//
// Points and coordinates convert exactly both ways through the centre and the zoom level (a fractional
// zoom scales the ground). While an animated centring runs, the conversions and the annotation views
// follow the centre drawn; centerCoordinate() is the destination at once. Main thread.
class MapView : public ui::View {
  public:
    static constexpr double kMinZoomLevel = 3;
    static constexpr double kMaxZoomLevel = 19;
    static constexpr double kCentreAnimationSeconds = 0.3;

    MapView();
    explicit MapView(const ui::Rect& frame);
    ~MapView() override;
    std::string className() const override { return "MapView"; }

    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }

    // ---- region
    double zoomLevel() const { return zoom_; }
    // Clamped to kMinZoomLevel..kMaxZoomLevel; the centre stays.
    void setZoomLevel(double zoom);
    Coordinate centerCoordinate() const { return centre_; }
    // Latitude is kept within the projection's range; longitude wraps. An invalid coordinate is
    // ignored.
    void setCenterCoordinate(Coordinate centre, bool animated = false);

    // ---- conversions, in the map's own coordinates (its bounds)
    ui::Point pointForCoordinate(Coordinate coordinate) const;
    Coordinate coordinateForPoint(ui::Point point) const;

    // ---- user location
    bool showsUserLocation() const { return showsUserLocation_; }
    // Shows the blue dot at the latest location given by updateLocationData, or, before any, at the
    // simulator's position (unless locating is denied).
    void setShowsUserLocation(bool shows);
    void updateLocationData(const UserLocation& userLocation);
    const UserLocation& userLocation() const { return userLocation_; }
    // Where the dot is (nullopt when none shows).
    std::optional<Coordinate> userLocationCoordinate() const;

    // ---- annotations (later ones lie above earlier ones)
    void addAnnotation(const std::shared_ptr<Annotation>& annotation);
    void addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
    void removeAnnotation(const std::shared_ptr<Annotation>& annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
    std::vector<std::shared_ptr<Annotation>> annotations() const;
    // The view shown for an annotation of this map, or nullptr.
    AnnotationView* viewForAnnotation(const Annotation& annotation) const;

    // ---- selection and bubble
    void selectAnnotation(const std::shared_ptr<Annotation>& annotation);
    void deselectAnnotation();
    std::shared_ptr<Annotation> selectedAnnotation() const;
    // The bubble on show, or nullptr.
    ui::View* bubbleView() const;

    // ---- zoom buttons
    ui::Button& zoomInButton() { return *zoomIn_; }
    ui::Button& zoomOutButton() { return *zoomOut_; }

    // ---- ui::View
    void draw(gfx::Painter& painter, const ui::Rect& rect) override;
    void layoutSubviews() override;
    void touchesBegan(const ui::Touch& touch) override;
    void touchesMoved(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;
    void touchesCancelled(const ui::Touch& touch) override;

  protected:
    void didMake() override;

  private:
    struct Entry {
        std::shared_ptr<Annotation> annotation;
        std::shared_ptr<AnnotationView> view;
    };

    // The centre drawn now (differs from centre_ while an animated centring runs).
    Coordinate shownCentre() const { return shownCentre_; }
    void stopCentreAnimation();
    void regionChanged();
    void tapAt(ui::Point point);
    void drawUserLocation(gfx::Painter& painter);
    void placeBubble();

    std::weak_ptr<MapViewDelegate> delegate_;
    double zoom_ = 15;
    Coordinate centre_ = {39.904030, 116.407526};
    Coordinate shownCentre_ = centre_;
    std::shared_ptr<base::Timer> centreTimer_;
    double animationStart_ = 0;
    Coordinate animationFrom_;

    bool showsUserLocation_ = false;
    UserLocation userLocation_;

    std::vector<Entry> entries_;
    std::weak_ptr<Annotation> selected_;
    ui::ViewPtr annotationLayer_;
    ui::ViewPtr bubble_;
    std::shared_ptr<ui::Button> zoomIn_;
    std::shared_ptr<ui::Button> zoomOut_;

    // The touch being followed.
    std::optional<int> touchId_;
    ui::Point touchStart_;
    ui::Point touchLast_;
    bool dragged_ = false;
};

}  // namespace kits
