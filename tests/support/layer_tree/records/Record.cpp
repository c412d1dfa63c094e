/*
 * Passes base::nowMs on, so the stamp is 4 on each call.
 */
#include "records/Record.h"

#include "base/Clock.h"

long recordStamp() {
    return base::nowMs();
}
