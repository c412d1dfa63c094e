/*
 * Counts what each client or member uses, in table rows of ten minutes each, and refuses what
 * would go past a limit. spend asks used for the sum over the time span and, if the new amount
 * fits, has use add it to the current spell's row. clientNetwork gives the name under which a
 * client is counted.
 */
#include "service/Allowances.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "service/RequestContext.h"
#include "service/Store.h"

namespace service {

namespace {

constexpr int64_t kSpell = 600;
constexpr int64_t kDay = 86400;

int64_t spellOf(int64_t seconds) {
    // Rounds down to a multiple of 600: 1234 gives 1200. The second % keeps this true below zero,
    // where -1 gives -600.
    return seconds - ((seconds % kSpell) + kSpell) % kSpell;
}

}  // namespace

std::string clientNetwork(std::string_view address) {
    std::string text(address);
    in6_addr v6{};
    if (text.find(':') == std::string::npos || ::inet_pton(AF_INET6, text.c_str(), &v6) != 1) return text;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        char v4[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, v6.s6_addr + 12, v4, sizeof v4);
        return v4;
    }
    for (int i = 8; i < 16; ++i) v6.s6_addr[i] = 0;
    char network[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, &v6, network, sizeof network);
    return std::string(network) + "/64";
}

int64_t used(RequestContext& call, std::string_view what, std::string_view who, int64_t seconds) {
    Query query(call.db,
                "SELECT COALESCE(SUM(amount), 0) FROM allowance WHERE what = ? AND who = ? AND spell > ?");
    query.bind(1, std::string(what));
    query.bind(2, std::string(who));
    query.bind(3, call.now - std::min(seconds, kDay));
    query.executeStep();
    return query.getColumn(0).getInt64();
}

void use(RequestContext& call, std::string_view what, std::string_view who, int64_t amount) {
    // This cutoff is the widest one that used can ask for, so no row it could still count is
    // deleted.
    Query old(call.db, "DELETE FROM allowance WHERE spell <= ?");
    old.bind(1, call.now - kDay);
    old.exec();
    Query add(call.db,
              "INSERT INTO allowance (what, who, spell, amount) VALUES (?, ?, ?, ?) "
              "ON CONFLICT(what, who, spell) DO UPDATE SET amount = amount + excluded.amount");
    add.bind(1, std::string(what));
    add.bind(2, std::string(who));
    add.bind(3, spellOf(call.now));
    add.bind(4, amount);
    add.exec();
}

void spend(RequestContext& call, std::string_view what, std::string_view who, int64_t amount, int64_t limit,
           int64_t seconds, const std::string& message) {
    if (who.empty()) return;
    // Reaching the limit is allowed: with 8 used of 10, 2 more pass and 3 are refused.
    if (used(call, what, who, seconds) + amount > limit) refuse(message);
    use(call, what, who, amount);
}

}  // namespace service
