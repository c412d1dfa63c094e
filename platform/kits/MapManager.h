#pragma once
#include <string>
#include <vector>

namespace kits {

// The map kit's manager: the application starts it once with its key and holds it while maps are
// used. Main thread.
class MapManager {
  public:
    // Whether the kit started: the configured answer (true unless told otherwise), false for an empty
    // key. Every start is recorded.
    bool start(const std::string& key);
    bool isStarted() const { return started_; }

    // ---- for tests
    static void setStartResult(bool started);
    // The keys of every start, in order.
    static const std::vector<std::string>& startedKeys();
    // Starts succeed again and nothing is recorded.
    static void reset();

  private:
    bool started_ = false;
};

}  // namespace kits
