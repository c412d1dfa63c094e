/*
 * Runs one location service and one address search at a time for a screen, with active_ pairing
 * the overlay's coming and going. A later start() replaces the service but leaves the overlay
 * alone, so one end() is enough. Stopping the service and ending the locating are separate calls:
 * neither does the other's work.
 */
#include "frame/Locating.h"

#include "core/InitData.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace frame {

void Locating::start(ui::ViewController& screen, std::weak_ptr<kits::LocationServiceDelegate> delegate) {
    if (!active_) {
        InitData::isLoading(screen.view());
        active_ = true;
    }
    permission_ = std::make_shared<kits::LocationManager>();
    permission_->requestAlwaysAuthorization();
    permission_->requestWhenInUseAuthorization();
    // The earlier service loses its delegate before service_ lets go of it, so only the new one
    // reports.
    stopService();
    service_ = std::make_shared<kits::LocationService>();
    service_->setDelegate(std::move(delegate));
    service_->startUserLocationService();
}

void Locating::stopService() {
    if (!service_) return;
    service_->stopUserLocationService();
    service_->setDelegate({});
}

bool Locating::reverseGeoCode(const kits::Coordinate& where,
                              std::weak_ptr<kits::GeoCodeSearchDelegate> delegate) {
    kits::ReverseGeoCodeOption option;
    option.reverseGeoPoint = where;
    // A new search replaces the one held before.
    search_ = std::make_unique<kits::GeoCodeSearch>();
    search_->setDelegate(std::move(delegate));
    return search_->reverseGeoCode(option);
}

void Locating::end(ui::ViewController& screen) {
    if (!active_) return;
    active_ = false;
    // Only the overlay this locating put up: another load may have taken it meanwhile.
    const auto overlay = InitData::loadingView();
    if (overlay && overlay->superview() == screen.view().get()) {
        InitData::haveLoaded(screen.view().get());
    } else {
        screen.view()->setUserInteractionEnabled(true);
    }
}

}  // namespace frame
