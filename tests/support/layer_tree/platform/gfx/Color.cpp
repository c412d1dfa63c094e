#include "gfx/Color.h"

#include "base/Clock.h"
