#pragma once
#include <optional>
#include <string>

#include "service/RequestBody.h"

namespace service {

// The refusal of a request that carries a text longer than its field may be ("学校名称不能超过50个字"),
// none when every text fits. Every field the service stores has a limit, counted in characters; fields
// without one of their own may hold 2000.
std::optional<std::string> overlongField(const std::string& mact, const Fields& fields);

// The refusal of a request that would store a text holding a NUL character ("职位描述含有非法字符"), none
// when no field holds one. No one types it, and much that reads a text stops at it (the text index among
// them); a search key is not stored, and a control character in it is read as a space instead.
std::optional<std::string> nulInField(const std::string& mact, const Fields& fields);

}  // namespace service
