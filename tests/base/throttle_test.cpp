#include "base/Throttle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Failures at 0 s (the first since launch), 5 s and 12 s are announced once; at 30 s again. Each
// failure moves the time on, announced or not.
TEST(FailureThrottle, AnnouncesOnlyAfterQuietSeconds) {
    base::FailureThrottle throttle(10);
    const double launch = 1'700'000'000;
    struct Step {
        double at;
        bool announced;
    };
    for (const Step& step :
         std::vector<Step>{{0, true}, {5, false}, {12, false}, {30, true}, {39.9, false}, {50, true}}) {
        EXPECT_EQ(throttle.failed(launch + step.at), step.announced) << step.at;
    }
    throttle.reset();
    EXPECT_TRUE(throttle.failed(launch + 51));
}

}  // namespace
