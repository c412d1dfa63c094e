#include "service/Service.h"

#include "gfx/Color.h"
