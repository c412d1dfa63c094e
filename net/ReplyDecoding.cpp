#include "net/ReplyDecoding.h"

#include "base/Text.h"

namespace replydecoding {

std::string escapeRawControls(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    bool inString = false;
    size_t copied = 0;  // text before this is in `out`
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inString) {
            inString = c == '"';
            continue;
        }
        const char* escape = nullptr;
        switch (c) {
            case '\\':
                ++i;  // the escaped character stays as it is
                continue;
            case '"':
                inString = false;
                continue;
            case '\r':
                escape = "\\r";
                break;
            case '\n':
                escape = "\\n";
                break;
            case '\t':
                escape = "\\t";
                break;
            default:
                continue;
        }
        out.append(text.substr(copied, i - copied));
        out += escape;
        copied = i + 1;
    }
    out.append(text.substr(copied));
    return out;
}

std::variant<base::Json, Failure> decode(std::string_view bytes) {
    if (!base::text::isValidUtf8(bytes)) return Failure::NotUtf8;
    // A NUL byte has no place in JSON text; the parser would take it for the end of the input.
    if (bytes.find('\0') != std::string_view::npos) return Failure::NotJson;
    // Most replies hold no raw control character at all: those are parsed as they came, uncopied.
    const bool raw = bytes.find_first_of("\r\n\t") != std::string_view::npos;
    auto parsed = raw ? base::parseJson(escapeRawControls(bytes)) : base::parseJson(bytes);
    if (!parsed || !parsed->is_object()) return Failure::NotJson;
    return std::move(*parsed);
}

namespace {

std::shared_ptr<const base::JsonDocument> parsedObject(std::string_view text) {
    auto document = base::JsonDocument::parse(text);
    if (document && !document->root().isObject()) document.reset();
    return document;
}

}  // namespace

std::variant<Reply, Failure> decodeReply(std::string_view bytes) {
    // Nearly every reply parses as it came: valid UTF-8, no raw control character inside a string.
    if (auto document = parsedObject(bytes)) return Reply(std::move(document));
    // Refused: the one further parse is the tree's. decode() tells which failure it is, and takes the
    // texts with raw line breaks inside strings (escaped first) and what only the tree reads.
    auto decoded = decode(bytes);
    if (auto* failure = std::get_if<Failure>(&decoded)) return *failure;
    return Reply(normalise(std::get<base::Json>(std::move(decoded))));
}

base::Json normalise(base::Json reply) {
    if (reply.is_object() && !reply.contains("data")) reply["data"] = base::Json::object();
    return reply;
}

}  // namespace replydecoding
