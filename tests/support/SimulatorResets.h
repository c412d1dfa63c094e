#pragma once
#include <functional>
#include <vector>

namespace testsupport {

// The resets of the kit and media simulators (location, map, login kits, push, image loader, capture,
// player, ...): each puts its simulator back as at process start (scripts, recorded calls, caches).
// ScreenFixture calls every one before and after each test. A new simulator adds its reset to the
// list in SimulatorResets.cpp.
const std::vector<std::function<void()>>& simulatorResets();
void resetSimulators();

}  // namespace testsupport
