/*
 * Declares kits::mapBackground, one of the three terms of formBackground.
 */
#pragma once

struct MapView {};

namespace kits {
unsigned mapBackground();
}
