/*
 * Passes sessionStamp on, one step in the chain down to base::nowMs.
 */
#include "net/Reply.h"

#include "net/Form.h"
#include "state/Session.h"

long replyStamp() {
    return sessionStamp();
}
