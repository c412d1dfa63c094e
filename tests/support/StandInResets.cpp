#include "support/StandInResets.h"

#include "gfx/Image.h"

namespace testsupport {

const std::vector<std::function<void()>>& standInResets() {
    static const std::vector<std::function<void()>> resets = {
        // Named pictures are read again from the resources of this run.
        [] { gfx::Image::clearCache(); },
        // Kit and media stand-ins add theirs here, e.g. `[] { kits::LocationManager::resetStandIn(); }`.
    };
    return resets;
}

void resetStandIns() {
    for (const auto& reset : standInResets()) reset();
}

}  // namespace testsupport
