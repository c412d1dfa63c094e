#pragma once

// Registers every screen that is made or recognised by its class name (tab roots, the stack's rules,
// screens opened by name). The one place where a screen's name meets its class: a screen built later
// replaces its stand-in here, in its line. A name registered before is kept (a test's own screen).
void registerScreens();
