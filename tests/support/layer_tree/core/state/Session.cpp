#include "core/state/Session.h"

#include "records/Record.h"
