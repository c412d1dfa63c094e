#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "frame/ChoiceIndustryViewController.h"
#include "frame/EduViewController.h"
#include "frame/SuperViewController.h"
#include "kits/GeoCodeSearch.h"
#include "kits/LocationManager.h"
#include "kits/LocationService.h"
#include "kits/MapView.h"

namespace ui {
class Label;
class View;
}  // namespace ui

// "地图搜索": a map centred on the phone's position (with its address once known) over three filter
// rows, industry, job function and publication date, and "搜索", which opens the map of jobs around
// the map's centre with those filters. The map and the locating end when the screen leaves its
// stack; screens pushed over it leave both in place.
class MapSearchViewController : public SuperViewController,
                                public MutableChoiceDelegate,
                                public EduDelegate,
                                public kits::LocationServiceDelegate,
                                public kits::GeoCodeSearchDelegate {
  public:
    static constexpr const char* kDates[4] = {"近三天", "近一周", "近半月", "近一月"};
    static constexpr int kDays[4] = {3, 7, 15, 30};

    ~MapSearchViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewCanBeSee() override;

    void mutableChoiceByContent(const std::optional<std::string>& content,
                                const std::optional<std::string>& ids) override;
    void selectIndex(int index) override;

    void didUpdateUserLocation(const kits::UserLocation& userLocation) override;
    void didUpdateUserHeading(const kits::UserLocation& userLocation) override { (void)userLocation; }
    void didFailToLocateUserWithError(const kits::LocationError& error) override;
    void onGetReverseGeoCodeResult(kits::GeoCodeSearch& search, const kits::ReverseGeoCodeResult& result,
                                   int errorCode) override;

    // Its location service while it has one (the screen ends it when it leaves its stack).
    const std::shared_ptr<kits::LocationService>& locService() const { return locService_; }

  private:
    // A filter row's tap: 0 industry, 1 job function, 2 date.
    void selectThis(int row);
    void searchButClicked();
    void stopLocating();
    // Ends the map, the locating and any address search for good.
    void tearDown();

    void baseView();

    std::shared_ptr<kits::MapView> mapView_;
    std::shared_ptr<kits::LocationService> locService_;
    std::shared_ptr<kits::LocationManager> permission_;
    std::unique_ptr<kits::GeoCodeSearch> search_;
    std::shared_ptr<ui::Label> centreLabel_;
    std::array<std::shared_ptr<ui::View>, 3> rows_;
    std::array<std::shared_ptr<ui::Label>, 3> values_;
    std::shared_ptr<ui::Button> searchButton_;
    int selected_ = 0;
    std::optional<std::string> trade_, jobCategory_;
    int settr_ = 0;
};
