/*
 * Spaces out failure announcements: with 10 quiet seconds, failures at 100, 105 and 114 announce
 * only the first.
 */
#include "base/Throttle.h"

namespace base {

bool FailureThrottle::failed(double now) {
    std::lock_guard lock(mutex_);
    const bool announce = now - last_ >= quietSeconds_;
    last_ = now;
    return announce;
}

void FailureThrottle::reset() {
    std::lock_guard lock(mutex_);
    last_ = 0;
}

}  // namespace base
