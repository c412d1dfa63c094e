/*
 * Types on the simulated keyboard by finding a key by its caption and tapping the centre of its
 * frame. tapKeys settles between taps, so each caption is looked up on the keyboard as the last
 * tap left it.
 */
#include "support/KeyboardDriver.h"

#include <gtest/gtest.h>

#include <string>

#include "host/HeadlessHost.h"
#include "support/AppHarness.h"
#include "ui/Keyboard.h"

namespace testsupport {

std::optional<gfx::Rect> keyFrame(std::string_view caption) {
    for (const auto& key : ui::Keyboard::keys()) {
        // Captions must match exactly; the first such key wins.
        if (key.caption == caption) return key.frame;
    }
    return std::nullopt;
}

bool tapKey(host::HeadlessHost& device, std::string_view caption) {
    const auto frame = keyFrame(caption);
    if (!frame) {
        ADD_FAILURE() << "no key \"" << caption << "\" shows"
                      << (ui::Keyboard::isVisible() ? "" : " (the keyboard is hidden)");
        return false;
    }
    device.tap(frame->center());
    return true;
}

bool tapKeys(AppHarness& app, const std::vector<std::string_view>& captions) {
    for (std::string_view caption : captions) {
        // Keys tapped before a missing one stay typed.
        if (!tapKey(app.host(), caption)) return false;
        app.settle();
    }
    return true;
}

}  // namespace testsupport
