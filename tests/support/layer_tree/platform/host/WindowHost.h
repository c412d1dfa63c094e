/*
 * Declares windowBackground in namespace host, while the empty WindowHost type is global.
 */
#pragma once

struct WindowHost {};

namespace host {
unsigned windowBackground();
}
