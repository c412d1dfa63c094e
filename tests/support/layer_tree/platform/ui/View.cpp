/*
 * Gives the 0xFAFAFA that the window, map and player backgrounds pass on; 250 passes both clamps
 * unchanged.
 */
#include "ui/View.h"

#include "base/Clock.h"
#include "gfx/Color.h"
#include "ui/Types.h"

unsigned ui::viewBackground() {
    return gfx::grey(base::clamped(250, 0, 255));
}
