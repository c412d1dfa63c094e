#pragma once
#include <functional>
#include <vector>

namespace testsupport {

// The resets of the kit and media stand-ins (location, map, login kits, push, image loader, capture,
// player, ...): each puts its stand-in back as at process start (scripts, recorded calls, caches).
// ScreenFixture calls every one before and after each test. A new stand-in adds its reset to the
// list in StandInResets.cpp.
const std::vector<std::function<void()>>& standInResets();
void resetStandIns();

}  // namespace testsupport
