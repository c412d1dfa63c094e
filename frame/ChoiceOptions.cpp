/*
 * Picks the message still owed for a read without rows, so that a failure an alert already told is
 * not repeated.
 */
#include "frame/ChoiceOptions.h"

#include "frame/LoadFailedNotice.h"

namespace frame {

std::string untoldFailure(const Outcome& outcome, bool networkAlerted, Refusals refusals) {
    if (networkAlerted) return {};
    if (outcome.kind == Outcome::Kind::Refused) {
        if (refusals == Refusals::Alerted) return {};
        if (!outcome.message.empty()) return outcome.message;
    }
    return kLoadFirstText;
}

}  // namespace frame
