/*
 * Installs a reporter that records blocking calls and puts the previous one back at the end, so
 * nested guards must end in reverse order.
 */
#include "support/MainThreadWaitGuard.h"

#include <gtest/gtest.h>

#include <utility>

namespace testsupport {

MainThreadWaitGuard::MainThreadWaitGuard(bool failTest) {
    previous_ = base::setBlockingCallReporter([this, failTest](const std::string& message) {
        reports_.push_back(message);
        if (failTest) ADD_FAILURE() << message;
    });
}

MainThreadWaitGuard::~MainThreadWaitGuard() {
    base::setBlockingCallReporter(std::move(previous_));
}

}  // namespace testsupport
