#include "net/ReplyDecoding.h"

#include "base/Text.h"

namespace replydecoding {

std::string escapeRawControls(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inString) {
            if (c == '"') inString = true;
            out += c;
            continue;
        }
        switch (c) {
            case '\\':
                out += c;
                if (i + 1 < text.size()) out += text[++i];
                break;
            case '"':
                inString = false;
                out += c;
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::variant<base::Json, Failure> decode(std::string_view bytes) {
    if (!base::text::isValidUtf8(bytes)) return Failure::NotUtf8;
    // A NUL byte has no place in JSON text; the parser would take it for the end of the input.
    if (bytes.find('\0') != std::string_view::npos) return Failure::NotJson;
    auto parsed = base::parseJson(escapeRawControls(bytes));
    if (!parsed || !parsed->is_object()) return Failure::NotJson;
    return std::move(*parsed);
}

base::Json normalise(base::Json reply) {
    if (reply.is_object() && !reply.contains("data")) reply["data"] = base::Json::object();
    return reply;
}

}  // namespace replydecoding
