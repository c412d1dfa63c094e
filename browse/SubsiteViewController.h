#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/LoadFailedNotice.h"
#include "frame/Locating.h"
#include "frame/SuperViewController.h"
#include "kits/GeoCodeSearch.h"
#include "kits/LocationService.h"
#include "records/T_Subsite.h"

namespace ui {
class GestureRecognizer;
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

// "选择分站": the service's branch sites, loaded each time the screen comes to the top (a load that
// brings none keeps the sites shown; before any, the failed notice). A tap on a site, or locating the
// phone and finding the site named after its province, stores the site and goes back one screen.
class SubsiteViewController : public SuperViewController,
                              public kits::LocationServiceDelegate,
                              public kits::GeoCodeSearchDelegate {
  public:
    ~SubsiteViewController() override;
    void viewDidLoad() override;
    void viewCanBeSee() override;

    // Chooses the site named after the province (less its last character), as the located address
    // gives it; tests give it provinces the simulated places do not have.
    void getCity(const std::string& province);

    void didUpdateUserLocation(const kits::UserLocation& userLocation) override;
    void didFailToLocateUserWithError(const kits::LocationError& error) override;
    void onGetReverseGeoCodeResult(kits::GeoCodeSearch& search, const kits::ReverseGeoCodeResult& result,
                                   int errorCode) override;

  private:
    // The locate button: locates the phone under the loading overlay.
    void locButClick();
    // A row's tap.
    void selectedThis(ui::GestureRecognizer& tap);

    void loadSites();
    void showList();
    void choose(const T_Subsite& site);
    // A locating that found no place: the overlay goes and the location row says so.
    void locatingFailed();

    std::vector<T_Subsite> array_;
    int selectedIndex_ = -1;
    std::shared_ptr<ui::ImageView> selected_;
    std::shared_ptr<ui::Label> locLabel_;
    std::shared_ptr<ui::ScrollView> scroll_;
    frame::Locating locating_;
    frame::LoadFailedNotice failed_{[this] { loadSites(); }};
};
