#include "support/SimulatorResets.h"

#include "frame/CustomNavigationController.h"
#include "gfx/Image.h"
#include "kits/APService.h"
#include "kits/ImageLoader.h"
#include "kits/ImagePicker.h"
#include "kits/LocationSimulator.h"
#include "kits/MapManager.h"
#include "kits/SystemSound.h"
#include "kits/TaeSDK.h"
#include "kits/TencentOAuth.h"
#include "kits/WebView.h"
#include "kits/WeiboSDK.h"
#include "media/Capture.h"

namespace testsupport {

const std::vector<std::function<void()>>& simulatorResets() {
    static const std::vector<std::function<void()>> resets = {
        // Named pictures are read again from the resources of this run.
        [] { gfx::Image::clearCache(); },
        // Outside kits: caches, scripted outcomes, recorded calls and the simulated position.
        [] { kits::resetImageLoader(); },
        [] { kits::resetImagePicker(); },
        [] { kits::resetSystemSound(); },
        [] { kits::resetWebViews(); },
        [] { kits::MapManager::reset(); },
        [] { kits::LocationSimulator::shared().reset(); },
        [] { kits::WeiboSDK::reset(); },
        [] { kits::TencentOAuth::reset(); },
        [] { kits::TaeSDK::reset(); },
        [] { kits::APService::reset(); },
        // The once-per-process "relogin" count of the navigation stacks.
        [] { CustomNavigationController::resetReloginCount(); },
        // Capture: the standard cameras and microphone, no injected faults.
        [] { media::resetCaptureStandIn(); },
    };
    return resets;
}

void resetSimulators() {
    for (const auto& reset : simulatorResets()) reset();
}

}  // namespace testsupport
