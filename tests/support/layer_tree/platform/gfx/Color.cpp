/*
 * Repeats a level in three bytes: 250 (0xFA) becomes 0xFAFAFA. Clamping first keeps each byte
 * within 255.
 */
#include "gfx/Color.h"

#include "base/Clock.h"

unsigned gfx::grey(int level) {
    return static_cast<unsigned>(base::clamped(level, 0, 255)) * 0x10101u;
}
