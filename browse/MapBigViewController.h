#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/SuperViewController.h"
#include "kits/LocationService.h"
#include "kits/MapView.h"
#include "records/T_MapJob.h"

// A map with the user's own position, in one of two modes. One place ("地图定位"): one pin titled
// "所在位置" at the place given with setLat. Search ("地图搜索"): every time the screen comes to the
// top, the jobs around the centre given with setCenter, a purple pin each, then a red pin "您的位置"
// at the centre, and a bar button "职位列表" that lists the jobs found. A tap on a job pin's bubble
// opens the company page of that job.
class MapBigViewController : public SuperViewController,
                             public kits::MapViewDelegate,
                             public kits::LocationServiceDelegate {
  public:
    static constexpr const char* kPlaceTitle = "所在位置";
    static constexpr const char* kCentreTitle = "您的位置";

    ~MapBigViewController() override;

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // One-place mode (isJob true) at that place; before the push.
    void setLat(float lat, float lon, bool isJob);
    // Search mode around the centre, with the industry ids and job-function ids (joined by ",", may
    // be empty) and the publication range in days (0: any); before the push.
    void setCenter(kits::Coordinate centre, const std::string& trade, const std::string& job, int settr);

    // ---- map and location service
    std::shared_ptr<kits::AnnotationView> viewForAnnotation(
        kits::MapView& map, const std::shared_ptr<kits::Annotation>& annotation) override;
    void annotationViewForBubble(kits::MapView& map, kits::AnnotationView& view) override;
    void didUpdateUserLocation(const kits::UserLocation& userLocation) override;
    void didUpdateUserHeading(const kits::UserLocation& userLocation) override;

    // What it was set up with: the one-place mode and the place or centre.
    bool isJob() const { return isJob_; }
    kits::Coordinate center() const { return center_; }
    // Its location service, which runs while the screen is on its stack.
    const std::shared_ptr<kits::LocationService>& locationService() const { return locationService_; }

  private:
    // The bar button: the jobs found, in a plain list.
    void listClick();

    void showPins();
    std::shared_ptr<kits::PointAnnotation> addPoint(const T_MapJob& job);

    kits::Coordinate center_;
    bool isJob_ = false;
    std::string trade_, jobCategory_;
    int settr_ = 0;
    std::optional<std::vector<T_MapJob>> array_;
    std::shared_ptr<kits::MapView> mapView_;
    std::shared_ptr<kits::LocationService> locationService_;
    std::vector<std::shared_ptr<kits::Annotation>> pins_;
    std::shared_ptr<ui::Button> listButton_;
    bool searching_ = false;
};
