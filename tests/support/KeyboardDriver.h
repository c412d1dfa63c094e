#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "gfx/Geometry.h"

namespace host {
class HeadlessHost;
}

// Typing on the simulated keyboard as a person does with a finger: each key is found by the caption
// drawn on it and tapped at its centre, through the window (so a key covered by an alert cannot be
// tapped either).
namespace testsupport {

class AppHarness;

// The frame in screen points of the key shown with this caption; none when the keyboard is hidden or
// shows no such key.
std::optional<gfx::Rect> keyFrame(std::string_view caption);
// Taps the key; false (and a test failure) when it does not show. The caller settles.
bool tapKey(host::HeadlessHost& device, std::string_view caption);
// Taps each key in turn, settling after each; false at the first key that does not show.
bool tapKeys(AppHarness& app, const std::vector<std::string_view>& captions);

}  // namespace testsupport
