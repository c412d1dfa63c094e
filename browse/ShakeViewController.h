#pragma once
#include <memory>
#include <vector>

#include "base/NotificationCenter.h"
#include "frame/SuperViewController.h"
#include "kits/LocationManager.h"
#include "kits/SystemSound.h"

namespace ui {
class ImageView;
}

// "摇一摇": while the screen is the top of its stack, a shake (the "shake" notification) plays the
// chime, moves the two halves of the logo apart and back, locates the phone once and opens the plain
// job list with the jobs near it.
class ShakeViewController : public SuperViewController, public kits::LocationManagerDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void didUpdateLocations(kits::LocationManager& manager,
                            const std::vector<kits::Location>& locations) override;
    void didFailWithError(kits::LocationManager& manager, const kits::LocationError& error) override;

    // The location manager of the latest shake (none before one), for tests.
    const std::shared_ptr<kits::LocationManager>& locationMgr() const { return locationMgr_; }

  private:
    void shakeAction();
    // Asks for the jobs near the position and opens the list with what came back.
    void getDataByLat(double latitude, double longitude);
    void getValue();
    void addAnimations();

    bool run_ = false;
    std::shared_ptr<kits::SystemSound> sound_;
    std::shared_ptr<ui::ImageView> imgUp_, imgDown_;
    std::shared_ptr<kits::LocationManager> locationMgr_;
    base::NotificationCenter::Token shake_;
};
