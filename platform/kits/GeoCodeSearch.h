#pragma once
#include <memory>
#include <string>

#include "kits/Geo.h"

namespace kits {

// Error codes of a reverse geocoding answer.
enum SearchErrorCode : int {
    SearchNoError = 0,
    SearchResultNotFound = 1,  // no known place near the position
    SearchNetworkError = 2,    // the geocoding service could not be reached
};

// The parts of an address.
struct AddressComponent {
    std::string province;  // "北京市"
    std::string city;
    std::string district;  // "海淀区"; empty when the position lies in no known district
    std::string streetName;
    std::string streetNumber;
};

struct ReverseGeoCodeResult {
    Coordinate location;  // the position asked about
    std::string address;  // the whole address text: "北京市海淀区建设路18号"
    AddressComponent addressDetail;
};

// What to turn into an address.
struct ReverseGeoCodeOption {
    Coordinate reverseGeoPoint;
};

class GeoCodeSearch;

class GeoCodeSearchDelegate {
  public:
    virtual ~GeoCodeSearchDelegate() = default;
    // The answer to reverseGeoCode: the result is meaningful only with SearchNoError.
    virtual void onGetReverseGeoCodeResult(GeoCodeSearch& search, const ReverseGeoCodeResult& result,
                                           int errorCode) {
        (void)search;
        (void)result;
        (void)errorCode;
    }
};

// Turns positions into addresses from the location simulator's table of places. Main thread. The
// answer reaches the delegate (held weakly) on the main queue one turn later; a search object that is
// gone by then answers nobody.
class GeoCodeSearch {
  public:
    GeoCodeSearch();
    ~GeoCodeSearch();
    GeoCodeSearch(const GeoCodeSearch&) = delete;
    GeoCodeSearch& operator=(const GeoCodeSearch&) = delete;

    void setDelegate(std::weak_ptr<GeoCodeSearchDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<GeoCodeSearchDelegate> delegate() const { return delegate_.lock(); }

    // Sends the search: true when it was sent (the delegate will hear), false when it was refused
    // (a search of this object still under way, an invalid position, or a refusal the simulator was
    // told to give) and nothing will follow.
    bool reverseGeoCode(const ReverseGeoCodeOption& option);

  private:
    std::weak_ptr<GeoCodeSearchDelegate> delegate_;
    std::shared_ptr<GeoCodeSearch*> self_;
    bool busy_ = false;
};

}  // namespace kits
