/*
 * Declares appBackground, which is defined in AppDelegate.cpp, not in a ScreenRegistry.cpp.
 */
#pragma once

struct ScreenRegistry {};

unsigned appBackground();
