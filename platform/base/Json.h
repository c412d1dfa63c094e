#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace base {

using Json = nlohmann::json;

// Parses without throwing: none for anything that is not one JSON value.
std::optional<Json> parseJson(std::string_view text);
// Serialises without throwing (invalid UTF-8 is replaced).
std::string dumpJson(const Json& value, int indent = -1);

enum class Presence { Absent, Null, Present };
// Whether `key` is a member of `object` (absent too when `object` is not an object).
Presence presence(const Json& object, std::string_view key);
// The member, or nullptr when absent, null or `object` is not an object.
const Json* member(const Json& object, std::string_view key);

}  // namespace base
