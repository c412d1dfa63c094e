#include "net/Outcome.h"

#include "net/Reply.h"

Outcome Outcome::of(const Reply& reply, Test test) {
    if (!reply.received()) return noReply();
    if (reply.passes(test, Alert::Silent)) return done(reply.errormsg());
    return refused(reply.errormsg());
}
