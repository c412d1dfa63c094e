/*
 * Gives grey at the top of its range, 0xFFFFFF, using gfx alone.
 */
#include "service/Service.h"

#include "gfx/Color.h"

unsigned serviceBackground() {
    return gfx::grey(255);
}
