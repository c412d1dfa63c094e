#pragma once
#include <optional>
#include <string>

#include "service/RequestBody.h"

namespace service {

// The refusal of a request that carries a text longer than its field may be ("学校名称不能超过50个字"),
// none when every text fits. Every field the service stores has a limit, counted in characters; fields
// without one of their own may hold 2000.
std::optional<std::string> overlongField(const std::string& mact, const Fields& fields);

}  // namespace service
