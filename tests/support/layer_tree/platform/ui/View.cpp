#include "ui/View.h"

#include "gfx/Color.h"
#include "ui/Types.h"
