#include "base/Json.h"

namespace base {

namespace {

// Deeper nesting than any reply of ours is refused before parsing: the library's serialiser and
// copies recurse once per level, so a hostile reply of a million brackets would exhaust the stack.
constexpr int kMaxDepth = 512;

bool nestingWithinLimit(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text) {
    // A NUL byte is never valid JSON, but the parser takes it for the end of the input and would
    // accept whatever came before it.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    if (!nestingWithinLimit(text)) return std::nullopt;
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string dumpJson(const Json& value, int indent) {
    return value.dump(indent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

Presence presence(const Json& object, std::string_view key) {
    if (!object.is_object()) return Presence::Absent;
    const auto it = object.find(std::string(key));
    if (it == object.end()) return Presence::Absent;
    return it->is_null() ? Presence::Null : Presence::Present;
}

const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(std::string(key));
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

}  // namespace base
