// The monkey's short walks, one test per fixed seed so that ctest runs them side by side, and the
// walk the environment asks for (scripts/monkey.sh).
#include "Monkey.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Steps of each short walk: a few thousand in all, each test within a few minutes under the
// sanitizers on a loaded machine.
constexpr int64_t kShortWalkSteps = 1500;

void shortWalk(uint64_t seed) {
    monkey::WalkOptions options;
    options.seed = seed;
    options.steps = kShortWalkSteps;
    const monkey::WalkResult result = monkey::walk(options);
    EXPECT_TRUE(result.passed);
    EXPECT_EQ(result.stepsRun, kShortWalkSteps);
}

TEST(MonkeyShortWalk, Seed1) {
    shortWalk(1);
}

TEST(MonkeyShortWalk, Seed2) {
    shortWalk(20240601);
}

TEST(MonkeyShortWalk, Seed3) {
    shortWalk(987654321);
}

// The walk of KELVARO_MONKEY_SEED and KELVARO_MONKEY_STEPS (see Monkey.h); skipped without a seed.
TEST(MonkeyWalk, FromTheEnvironment) {
    if (!std::getenv("KELVARO_MONKEY_SEED")) GTEST_SKIP() << "KELVARO_MONKEY_SEED is not set";
    monkey::WalkOptions defaults;
    defaults.progress = true;
    const monkey::WalkOptions options = monkey::optionsFromEnvironment(defaults);
    const monkey::WalkResult result = monkey::walk(options);
    EXPECT_TRUE(result.passed);
    std::printf("monkey: seed %llu, %lld steps in %lld episodes%s\n",
                static_cast<unsigned long long>(options.seed), static_cast<long long>(result.stepsRun),
                static_cast<long long>(result.episodesRun), result.passed ? ", passed" : ", FAILED");
}

}  // namespace
