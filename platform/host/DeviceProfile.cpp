/*
 * Builds two phone profiles that differ only in screen size, finds one by its exact size text, and
 * copies a profile's size, scale, status bar height and system version into the main screen's
 * configuration.
 */
#include "host/DeviceProfile.h"

#include "ui/Screen.h"

namespace host {

DeviceProfile DeviceProfile::fourInch() {
    return DeviceProfile{};
}

DeviceProfile DeviceProfile::fourPointSevenInch() {
    DeviceProfile p;
    p.screenSize = {375, 667};
    return p;
}

std::optional<DeviceProfile> DeviceProfile::named(std::string_view name) {
    if (name == "320x568") return fourInch();
    if (name == "375x667") return fourPointSevenInch();
    return std::nullopt;
}

void DeviceProfile::apply() const {
    ui::Screen::Config config;
    config.size = screenSize;
    config.scale = scale;
    config.statusBarHeight = statusBarHeight;
    config.systemVersion = systemVersion;
    ui::Screen::main().configure(config);
}

}  // namespace host
