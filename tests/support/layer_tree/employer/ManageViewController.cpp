#include "employer/JobRows.h"
#include "frame/ScreenEntries.h"
