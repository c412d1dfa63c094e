#pragma once
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

// The monkey: a seeded random walk through the whole application, headless, against the stand-in
// service started in-process on its demo data. The walk is cut into episodes of a fixed number of
// steps; each episode launches the application afresh (first launch, guest, the demo person or the
// demo company, chosen by the episode's seed) on a fresh copy of the demo store, so any episode can be
// run again on its own.
//
// A step is one of: a tap on something that takes taps (a control, a row, a field), a tap anywhere, a
// double tap, a tap followed at once by back, another tab, another tap or the background (after the
// replies came but before the main thread took them in), typing (Chinese, ASCII, empty, very long,
// emoji, "&=%", quotes, line breaks) or Return or Backspace, a drag on a list or anywhere, back, a tab,
// a long press, waiting, a shake, the background and back, the network off for some steps, the
// service answering status 0 or nothing for some steps.
//
// After every step: no crash or sanitizer report (a handler prints where the walk was and its last
// actions), no exception out of the step, no test failure, no "(null)" or "nil" on screen, no alert
// with an empty message (but on the screens that show the service's text as it is), the loading
// overlay down once everything settled (30 s later at the latest), and a way back: a tab, a back
// button, an alert's button or a screen's own closing button that can be tapped (30 s later at the
// latest, and once work on threads of its own, such as a take being re-encoded, has landed, within a
// minute of real time). The first violation stops the walk and is reported with the seed, the
// episode, the step and the last actions.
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
