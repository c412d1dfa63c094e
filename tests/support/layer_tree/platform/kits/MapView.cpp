/*
 * Passes host::windowBackground on, so kits reaches ui through host.
 */
#include "kits/MapView.h"

#include "host/WindowHost.h"

unsigned kits::mapBackground() {
    return host::windowBackground();
}
