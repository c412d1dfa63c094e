#include "records/Record.h"

#include "base/Clock.h"
