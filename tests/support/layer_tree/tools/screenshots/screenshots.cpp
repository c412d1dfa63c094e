#include "support/StandIn.h"
