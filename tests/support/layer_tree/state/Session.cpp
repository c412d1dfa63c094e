/*
 * Passes recordStamp on, linking the net layer above to records below.
 */
#include "state/Session.h"

#include "records/Record.h"

long sessionStamp() {
    return recordStamp();
}
