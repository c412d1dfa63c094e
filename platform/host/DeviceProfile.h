#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "gfx/Geometry.h"

namespace host {

// The phone a host pretends to be: screen size in points, pixels per point, the status bar and the
// system version text the application reads.
struct DeviceProfile {
    gfx::Size screenSize{320, 568};
    double scale = 2;
    double statusBarHeight = 20;
    std::string systemVersion = "8.1";

    // 320 x 568 points at scale 2 (the default).
    static DeviceProfile fourInch();
    // 375 x 667 points at scale 2.
    static DeviceProfile fourPointSevenInch();
    // A profile by its size, "320x568" or "375x667"; nullopt for anything else.
    static std::optional<DeviceProfile> named(std::string_view name);

    // Configures ui::Screen::main() with this profile.
    void apply() const;
};

}  // namespace host
