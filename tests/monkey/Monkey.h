#pragma once
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

// The monkey: a seeded random walk through the whole application, headless, against the stand-in
// service started in-process on its demo data. The walk is cut into episodes of a fixed number of
// steps; each episode launches the application afresh (first launch, guest, the demo person or the
// demo company, chosen by the episode's seed) on a fresh copy of the demo store, so any episode can be
// run again on its own. After every step the invariants are checked (see Monkey.cpp); the first
// violation stops the walk and is reported with the seed, the episode, the step and the last actions.
namespace monkey {

struct WalkOptions {
    uint64_t seed = 1;
    int64_t steps = 1000;          // in the whole walk
    int episodeSteps = 250;        // steps of one episode (the last one may be shorter)
    int64_t firstEpisode = 0;      // start here (to repeat a failure without its predecessors)
    bool progress = false;         // a line per episode on standard error
    std::filesystem::path pngDir;  // where a failure's picture goes; empty: none
};

struct WalkResult {
    bool passed = true;
    int64_t stepsRun = 0;
    int64_t episodesRun = 0;
    // Where and what failed, the recent actions, how to repeat it and the view tree.
    std::string report;
    // The classes of the screens that were on top after a step.
    std::set<std::string> screensSeen;
};

// Runs the walk inside the running test; failures are also reported to gtest.
WalkResult walk(const WalkOptions& options);

// The options from the environment over the defaults given: KELVARO_MONKEY_SEED,
// KELVARO_MONKEY_STEPS, KELVARO_MONKEY_EPISODE_STEPS, KELVARO_MONKEY_FROM (first episode),
// KELVARO_MONKEY_PROGRESS (1: a line per episode), KELVARO_MONKEY_PNG_DIR; and KELVARO_MONKEY_TRACE
// (1: every action on standard error as it happens).
WalkOptions optionsFromEnvironment(WalkOptions defaults);

}  // namespace monkey
