#pragma once

// Registers every screen that is made or recognised by its class name (tab roots, the stack's rules,
// screens opened by name). The one place where a screen's name meets its class, so that the screen
// folders need not know each other's classes. A name registered before is kept (a test's own screen).
void registerScreens();
