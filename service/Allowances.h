#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace service {

class RequestContext;

// What one client address or one member may add to the store in a span of time (uploaded bytes a day,
// feedback and published jobs an hour), so that no one grows it without end. Uses are counted in the
// request's own transaction, so a refused request counts nothing, and kept in the store by ten-minute
// spells, so counts outlive a restart, a spent share comes back spell by spell and the rows kept are
// at most a day's spells of those who added something that day.

// The client a request counts against: its IPv4 address, or the /64 network of its IPv6 address
// ("2001:db8:1:2::/64"), where one host has the whole network to choose its address from; "" when
// not over the network (the service's own callers).
std::string clientNetwork(std::string_view address);

// What `who` has used of `what` in the last `seconds` (at most a day), counted by spells.
int64_t used(RequestContext& call, std::string_view what, std::string_view who, int64_t seconds);
// Counts `amount` more of `what` for `who` now, and drops the spells older than a day.
void use(RequestContext& call, std::string_view what, std::string_view who, int64_t amount);

// Refuses with `message` when `amount` more of `what` would take `who` past `limit` in the last
// `seconds`; otherwise counts it. A client "" (not over the network) is not counted.
void spend(RequestContext& call, std::string_view what, std::string_view who, int64_t amount, int64_t limit,
           int64_t seconds, const std::string& message);

}  // namespace service
