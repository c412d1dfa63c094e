#pragma once
#include <memory>

#include "kits/GeoCodeSearch.h"
#include "kits/LocationManager.h"
#include "kits/LocationService.h"

namespace ui {
class ViewController;
}  // namespace ui

namespace frame {

// A screen's locating of the phone, then the naming of the place found: the loading overlay over the
// screen's view while it looks, the location permission asked, a fresh location service reporting to
// the screen, and a fix reverse-geocoded with the answer going to the screen. What a fix, a failure or
// an address mean, and when the locating ends, stay the screen's.
class Locating {
  public:
    // Puts the overlay over the screen's view (once while locating), asks for the permission, stops the
    // location service of an earlier start and starts a new one reporting to `delegate`.
    void start(ui::ViewController& screen, std::weak_ptr<kits::LocationServiceDelegate> delegate);
    // Stops the location service: no further fix or failure reports.
    void stopService();
    // Asks for the address at `where`, answered to `delegate`; false when the search was not sent.
    bool reverseGeoCode(const kits::Coordinate& where, std::weak_ptr<kits::GeoCodeSearchDelegate> delegate);
    // The locating ends: the overlay it put up over the screen's view goes, or, where another load took
    // that overlay meanwhile, the view takes touches again. Nothing when it is not locating.
    void end(ui::ViewController& screen);

  private:
    std::shared_ptr<kits::LocationService> service_;
    std::shared_ptr<kits::LocationManager> permission_;
    std::unique_ptr<kits::GeoCodeSearch> search_;
    bool active_ = false;
};

}  // namespace frame
