/*
 * Draws job pins or a single place pin around center_ and opens a job's page, or the list of jobs,
 * from them. setLat or setCenter picks the mode and the centre, and viewCanBeSee then either draws
 * at once or starts a search whose reply fills array_ and calls showPins. The bubble handler and
 * the list button read that same array_, so the pins and the jobs behind them change together.
 * Both setters may touch mapView_, which viewDidLoad creates, so the view has to be loaded before
 * they are called.
 */
#include "browse/MapBigViewController.h"

#include <cmath>

#include "browse/JobDetailViewController.h"
#include "browse/JobListViewController.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "kits/MapAnnotation.h"
#include "net/ITF_Apply.h"
#include "ui/Button.h"
#include "ui/Make.h"

MapBigViewController::~MapBigViewController() {
    // Null if viewDidLoad never ran. The accessor hands out shared ownership, so dropping the
    // member alone would not be sure to end the service.
    if (locationService_) locationService_->stopUserLocationService();
}

void MapBigViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    mapView_ = ui::make<kits::MapView>(ui::Rect(0, 0, InitData::Width(), InitData::Height()));
    mapView_->setDelegate(ui::weak(this));
    mapView_->setZoomLevel(15);
    view()->addSubview(mapView_);
    locationService_ = std::make_shared<kits::LocationService>();
    locationService_->setDelegate(ui::weak(this));
    locationService_->startUserLocationService();
    mapView_->setShowsUserLocation(true);
}

void MapBigViewController::setLat(float lat, float lon, bool isJob) {
    center_ = kits::Coordinate(lat, lon);
    isJob_ = isJob;
    // A longitude within 0.0001 of zero counts as no position and leaves the map where it is: 0 is
    // skipped, 116.4 moves the map. Latitude is not tested.
    if (std::fabs(center_.longitude) > 0.0001) mapView_->setCenterCoordinate(center_);
}

void MapBigViewController::setCenter(kits::Coordinate centre, const std::string& trade,
                                     const std::string& job, int settr) {
    center_ = centre;
    trade_ = trade;
    jobCategory_ = job;
    settr_ = settr;
    isJob_ = false;
    mapView_->setCenterCoordinate(center_);
}

void MapBigViewController::viewCanBeSee() {
    auto stack = myNavigationController();
    if (isJob_) {
        if (stack) stack->setBarTitle("地图定位");
        // No request in this mode: array_ stays unset, so showPins draws just the pin at center_.
        showPins();
        return;
    }
    if (stack) {
        stack->setBarTitle("地图搜索");
        listButton_ =
            ui::makeButton(ui::Rect(0, 0, 80, 40), "职位列表", {gfx::Font::system(14), gfx::Color::white()});
        listButton_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                               &MapBigViewController::listClick);
        stack->setRightBtn({listButton_});
    }
    // One request at a time: coming back to the top while one is running starts no second one, and
    // the running one still redraws the pins.
    if (searching_) return;
    searching_ = true;
    // The request works on copies of the centre and filters taken here, so it does not read the
    // screen's members while it runs.
    frame::load(
        this,
        [lat = float(center_.latitude), lon = float(center_.longitude), jobs = jobCategory_, trade = trade_,
         settr = settr_] { return ITF_Apply().mapSearchByLat(lat, lon, jobs, trade, settr, 0); },
        [](MapBigViewController& s, std::optional<std::vector<T_MapJob>> found) {
            // Cleared for a missing reply as well, or no later visit could search again.
            s.searching_ = false;
            // No reply, or refused: the jobs shown stay. Taken on this thread only, where the list
            // button and the bubbles read it.
            if (found) s.array_ = std::move(found);
            s.showPins();
        });
}

void MapBigViewController::viewCannotBeSee() {
    // The button sits in the stack's bar, not in this view, so it would stay over the next screen
    // if it were not removed here.
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

std::shared_ptr<kits::PointAnnotation> MapBigViewController::addPoint(const T_MapJob& job) {
    // Builds the pin and moves the map to it, but leaves adding it to the map and to pins_ to the
    // caller.
    auto pin = std::make_shared<kits::PointAnnotation>(kits::Coordinate(job.lat, job.lon), job.jobs_name);
    mapView_->setCenterCoordinate(pin->coordinate());
    return pin;
}

void MapBigViewController::showPins() {
    // The pins of an earlier visit go first.
    mapView_->removeAnnotations(pins_);
    pins_.clear();
    if (array_) {
        for (const T_MapJob& job : *array_) {
            auto pin = addPoint(job);
            mapView_->addAnnotation(pin);
            pins_.push_back(pin);
        }
    }
    // The centre goes last because addPoint moves the map each time: after three jobs and this
    // pin, the map rests on center_ and not on the third job. An unset or empty array_ leaves this
    // pin alone on the map.
    T_MapJob centre;
    centre.jobs_name = isJob_ ? kPlaceTitle : kCentreTitle;
    centre.lat = float(center_.latitude);
    centre.lon = float(center_.longitude);
    auto pin = addPoint(centre);
    mapView_->addAnnotation(pin);
    pins_.push_back(pin);
}

std::shared_ptr<kits::AnnotationView> MapBigViewController::viewForAnnotation(
    kits::MapView& map, const std::shared_ptr<kits::Annotation>& annotation) {
    (void)map;
    if (!std::dynamic_pointer_cast<kits::PointAnnotation>(annotation)) return nullptr;
    auto pin = ui::make<kits::PinAnnotationView>(annotation, "myAnnotation");
    // The title alone decides the colour, so the pin of the one-place mode is purple like the job
    // pins.
    pin->setPinColor(annotation->title() == kCentreTitle ? kits::PinColor::Red : kits::PinColor::Purple);
    pin->setAnimatesDrop(false);
    return pin;
}

void MapBigViewController::annotationViewForBubble(kits::MapView& map, kits::AnnotationView& view) {
    (void)map;
    const auto& pin = view.annotation();
    if (!pin || pin->title() == kCentreTitle) return;
    int jid = 0;
    if (array_) {
        const kits::Coordinate at = pin->coordinate();
        for (const T_MapJob& job : *array_) {
            // Exact comparison works because the pin was built from these same two floats: 39.9f
            // widens to the same double on both sides, while the literal 39.9 would not match it.
            if (double(job.lat) == at.latitude && double(job.lon) == at.longitude) {
                jid = job.ID;
                break;
            }
        }
    }
    // The one place's pin stands for no job: nothing to open.
    auto stack = myNavigationController();
    if (jid < 1 || !stack) return;
    auto page = ui::make<JobDetailViewController>();
    page->setJid(jid);
    stack->pushAndDisplayViewController(page);
}

void MapBigViewController::listClick() {
    auto stack = myNavigationController();
    if (!stack) return;
    // Before the search has answered there is no list to show, not an empty one.
    if (!array_) {
        InitData::netAlert(frame::kLoadFirstText);
        return;
    }
    auto list = ui::make<JobListViewController>();
    // An answered search that found nothing still gets here, with an empty list.
    list->setDataSource(array_);
    stack->pushAndDisplayViewController(list);
}

void MapBigViewController::didUpdateUserLocation(const kits::UserLocation& userLocation) {
    // Locating is not stopped after the first fix, so the user's own mark keeps following. The
    // map's centre is not set here.
    mapView_->updateLocationData(userLocation);
}

void MapBigViewController::didUpdateUserHeading(const kits::UserLocation& userLocation) {
    mapView_->updateLocationData(userLocation);
}
