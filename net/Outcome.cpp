/*
 * Checks for a missing reply first, because passes() returns false for that and for a refusal
 * alike.
 */
#include "net/Outcome.h"

#include "net/Reply.h"

Outcome Outcome::of(const Reply& reply, Reply::Test test) {
    if (!reply.received()) return noReply();
    if (reply.passes(test, Reply::Alert::Silent)) return done(reply.errormsg());
    return refused(reply.errormsg());
}
