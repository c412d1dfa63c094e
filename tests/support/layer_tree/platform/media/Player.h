/*
 * Declares media::playerBackground, which FormRows.cpp adds to the map's.
 */
#pragma once

struct Player {};

namespace media {
unsigned playerBackground();
}
