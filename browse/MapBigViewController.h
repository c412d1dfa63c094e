#pragma once
#include "frame/ScreenStub.h"

// Stand-in of the map of one place: given the place after it is made.
class MapBigViewController : public ScreenStub {
  public:
    MapBigViewController() : ScreenStub("地图") {}
    void setLat(double lat, double lon, bool isJob) {
        lat_ = lat;
        lon_ = lon;
        isJob_ = isJob;
        record("setLat");
    }
    double lat() const { return lat_; }
    double lon() const { return lon_; }
    bool isJob() const { return isJob_; }

  private:
    double lat_ = 0, lon_ = 0;
    bool isJob_ = false;
};
