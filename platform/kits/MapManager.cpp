/*
 * Records every key a start is given and answers from a process-wide switch; each manager keeps
 * only its own result.
 */
#include "kits/MapManager.h"

namespace kits {

namespace {

bool gStartResult = true;

std::vector<std::string>& keys() {
    static std::vector<std::string> k;
    return k;
}

}  // namespace

bool MapManager::start(const std::string& key) {
    keys().push_back(key);
    started_ = gStartResult && !key.empty();
    return started_;
}

void MapManager::setStartResult(bool started) {
    gStartResult = started;
}

const std::vector<std::string>& MapManager::startedKeys() {
    return keys();
}

// Managers that already started keep their result.
void MapManager::reset() {
    gStartResult = true;
    keys().clear();
}

}  // namespace kits
