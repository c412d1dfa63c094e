#include "net/Reply.h"

#include "core/state/Session.h"
#include "net/Form.h"

long replyStamp() {
    return sessionStamp();
}
