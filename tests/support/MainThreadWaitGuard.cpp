#include "support/MainThreadWaitGuard.h"

#include <gtest/gtest.h>

#include <vector>

namespace testsupport {

namespace {

// Waits on the main thread that the screens still make because their descriptions have them wait
// there, though not briefly (each may last the transport's 20 s): reported by the debug build, not
// failed here, until they move off the main thread. A report passes when it holds every part of one
// entry. Anything else on the main thread fails the test.
struct Pending {
    const char* what;
    std::vector<const char*> parts;
};
const std::vector<Pending>& pendingMoves() {
    static const std::vector<Pending> list = {
        {"the job page's and the positions tab's favourites check",
         {"mact=favorites&&", "&&start=0&&row=10"}},
        {"the job page's company lookup for the call button", {"mact=company_show&&"}},
        {"the job page's application with the chosen resume", {"mact=user_apply_jobs&&"}},
        {"the news list's categories for its menu", {"mact=classify&&", "categorytype=news&&"}},
        {"the basic information and education forms' code tables", {"mact=classify&&", "categorytype=QS_"}},
    };
    return list;
}

bool isPending(const std::string& message) {
    for (const Pending& p : pendingMoves()) {
        bool all = true;
        for (const char* part : p.parts) all = all && message.find(part) != std::string::npos;
        if (all) return true;
    }
    return false;
}

}  // namespace

MainThreadWaitGuard::MainThreadWaitGuard(bool failTest) {
    previous_ = base::setBlockingCallReporter([this, failTest](const std::string& message) {
        reports_.push_back(message);
        if (failTest && !isPending(message)) ADD_FAILURE() << message;
    });
}

MainThreadWaitGuard::~MainThreadWaitGuard() {
    base::setBlockingCallReporter(std::move(previous_));
}

}  // namespace testsupport
