#include "kits/MapView.h"

#include "host/WindowHost.h"
