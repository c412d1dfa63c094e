#pragma once

class AppDelegate;

// Whether the application shows its tab bar on the home tab and the home tab has its page from the
// service: the moment start-up timing waits for.
bool homeTabShowsData(const AppDelegate& app);

// Set in the environment of a `--screenshot` run, this makes the program draw the screen and print
// "home ready" on standard output as soon as homeTabShowsData holds (it then settles and writes the
// picture as usual).
inline constexpr const char* kHomeReadyMarkVariable = "KELVARO_HOME_READY_MARK";
