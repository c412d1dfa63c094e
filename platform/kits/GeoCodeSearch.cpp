/*
 * Answers a position from the simulator, with a scripted outcome taking precedence, and delivers
 * the answer later through the main queue. The queued block reaches the object through the shared
 * cell self_, which the destructor nulls.
 */
#include "kits/GeoCodeSearch.h"

#include "base/Queue.h"
#include "kits/LocationSimulator.h"

namespace kits {

GeoCodeSearch::GeoCodeSearch() : self_(std::make_shared<GeoCodeSearch*>(this)) {}

GeoCodeSearch::~GeoCodeSearch() {
    *self_ = nullptr;
}

bool GeoCodeSearch::reverseGeoCode(const ReverseGeoCodeOption& option) {
    // Checked before the script is taken, so a call refused here does not use one up.
    if (busy_ || !option.reverseGeoPoint.isValid()) return false;
    auto& simulator = LocationSimulator::shared();
    const std::optional<int> scripted = simulator.takeGeoCodeScript();
    if (scripted && *scripted < 0) return false;
    ReverseGeoCodeResult result;
    int error = simulator.reverseGeoCode(option.reverseGeoPoint, result);
    if (scripted) {
        error = *scripted;
        // A scripted failure keeps only the position asked about.
        if (error != SearchNoError) result = ReverseGeoCodeResult{option.reverseGeoPoint, {}, {}};
    }
    busy_ = true;
    base::mainQueue().async([weak = std::weak_ptr<GeoCodeSearch*>(self_), result, error] {
        const auto self = weak.lock();
        if (!self || !*self) return;
        GeoCodeSearch& search = **self;
        // Cleared before the delegate runs, so the delegate can start the next search from its
        // callback.
        search.busy_ = false;
        if (const auto d = search.delegate_.lock()) d->onGetReverseGeoCodeResult(search, result, error);
    });
    return true;
}

}  // namespace kits
