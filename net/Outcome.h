#pragma once
#include <string>
#include <utility>

#include "net/Reply.h"

// The result of an action whose caller must tell success, a refusal and a missing reply apart:
// done (with the service's message), refused (with the service's or our own message, to show), or no
// reply (the transport has already alerted).
struct Outcome {
    enum class Kind { Done, Refused, NoReply };

    Kind kind = Kind::NoReply;
    std::string message;

    explicit operator bool() const { return kind == Kind::Done; }

    static Outcome done(std::string message = {}) { return {Kind::Done, std::move(message)}; }
    static Outcome refused(std::string message) { return {Kind::Refused, std::move(message)}; }
    static Outcome noReply() { return {Kind::NoReply, {}}; }
    // No reply: NoReply. A reply that passes `test`: Done, else Refused; both with its errormsg.
    // Shows nothing itself.
    static Outcome of(const Reply& reply, Reply::Test test);
};
