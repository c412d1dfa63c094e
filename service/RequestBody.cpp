/*
 * Splits form bodies and query strings into Fields and multipart bodies into fields and files, and
 * measures and checks UTF-8 text. parseFormBody and parseQuery differ only in their separator and
 * share addItem. Both parseMultipart overloads run one parser template over a thin wrapper that
 * supplies substr and find.
 */
#include "service/RequestBody.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "service/http/HttpFraming.h"

namespace service {

namespace {

// Splits at the first '=', so "a=b=c" gives a the value "b=c". Only the value is percent-decoded,
// and an item without '=' becomes a name with an empty value.
void addItem(Fields& fields, std::string_view item) {
    if (item.empty()) return;
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
        fields.add(std::string(item), std::string());
    } else {
        fields.add(std::string(item.substr(0, eq)), http::percentDecode(item.substr(eq + 1)));
    }
}

std::string lower(std::string_view text) {
    std::string out(text);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which bytes above 0x7F may be as plain char.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

// The first of several equal names wins. Null means the name is absent, while a field sent empty
// gives a pointer to an empty string.
const std::string* Fields::find(std::string_view name) const {
    for (const auto& [key, value] : items_) {
        if (key == name) return &value;
    }
    return nullptr;
}

// A single '&' does not separate here: "a=1&b=2" is one field a with the value "1&b=2", while
// "a=1&&b=2" is two.
Fields parseFormBody(std::string_view body) {
    Fields fields;
    size_t pos = 0;
    // After a trailing separator pos equals the size; the last pass then sees an empty item, which
    // addItem ignores.
    while (pos <= body.size()) {
        const size_t sep = body.find("&&", pos);
        if (sep == std::string_view::npos) {
            addItem(fields, body.substr(pos));
            break;
        }
        addItem(fields, body.substr(pos, sep - pos));
        pos = sep + 2;
    }
    return fields;
}

Fields parseQuery(std::string_view query) {
    Fields fields;
    size_t pos = 0;
    while (pos <= query.size()) {
        const size_t sep = query.find('&', pos);
        if (sep == std::string_view::npos) {
            addItem(fields, query.substr(pos));
            break;
        }
        addItem(fields, query.substr(pos, sep - pos));
        pos = sep + 1;
    }
    return fields;
}

namespace {

// A body as the parser reads it: its bytes, and where a text stands in them.
struct TextBody {
    std::string_view bytes;
    size_t size() const { return bytes.size(); }
    std::string_view substr(size_t at, size_t count = std::string_view::npos) const {
        return bytes.substr(at, count);
    }
    size_t find(std::string_view needle, size_t from = 0) const { return bytes.find(needle, from); }
};

// Keeps a reference, so the body must outlive the wrapper.
struct RequestBodyText {
    const http::Body& body;
    size_t size() const { return body.size(); }
    std::string_view substr(size_t at, size_t count = std::string_view::npos) const {
        return body.view().substr(at, count);
    }
    size_t find(std::string_view needle, size_t from = 0) const { return body.find(needle, from); }
};

// The longest head of a part: a part whose head runs on is no part.
constexpr size_t kPartHeadLimit = 64 * 1024;

// Walks from boundary to boundary, with pos just past the latest one at the top of the loop. With
// partial set, a body that breaks off gives the parts completed so far; otherwise a malformed or
// unfinished body gives nothing.
template <typename Text>
std::optional<Multipart> parseParts(const Text& body, std::string_view boundary, bool partial,
                                    size_t fieldBytes) {
    if (boundary.empty()) return std::nullopt;
    const std::string dash = "--" + std::string(boundary);
    const std::string delimiter = "\r\n" + dash;
    // The first boundary line may stand at the very start or after a preamble.
    size_t pos;
    // A boundary at the very start has no line end before it, so it is compared without the CRLF
    // that delimiter carries.
    if (body.substr(0, dash.size()) == dash) {
        pos = dash.size();
    } else {
        pos = body.find(delimiter);
        if (pos == std::string_view::npos) return std::nullopt;
        pos += delimiter.size();
    }
    Multipart result;
    size_t fieldsHeld = 0;
    while (true) {
        // After a boundary: "--" ends the body, CRLF starts a part.
        if (body.substr(pos, 2) == "--") return result;
        if (body.substr(pos, 2) != "\r\n") {
            if (partial) return result;
            return std::nullopt;
        }
        pos += 2;
        // A part without headers starts with its blank line right away.
        std::string_view headers;
        size_t contentStart;
        // The search below would miss this blank line, as its first CRLF is already consumed, and
        // would run on into the content.
        if (body.substr(pos, 2) == "\r\n") {
            contentStart = pos + 2;
        } else {
            const size_t headersEnd = body.find("\r\n\r\n", pos);
            if (headersEnd == std::string_view::npos || headersEnd - pos > kPartHeadLimit) {
                if (partial) return result;
                return std::nullopt;
            }
            headers = body.substr(pos, headersEnd - pos);
            contentStart = headersEnd + 4;
        }
        // A delimiter is only one when a line end or the closing "--" follows it.
        size_t contentEnd = body.find(delimiter, contentStart);
        while (contentEnd != std::string_view::npos) {
            const std::string_view after = body.substr(contentEnd + delimiter.size(), 2);
            if (after == "\r\n" || after == "--") break;
            // Boundary "b" and content holding "\r\n--bc" meet here: the match is followed by
            // neither a line end nor "--", so it stays content and the search goes on.
            contentEnd = body.find(delimiter, contentEnd + 1);
        }
        if (contentEnd == std::string_view::npos) {
            if (partial) return result;
            return std::nullopt;
        }
        std::optional<std::string> name, filename;
        std::string contentType;
        size_t line = 0;
        while (line <= headers.size()) {
            size_t end = headers.find("\r\n", line);
            // The last header line has no CRLF of its own; end + 2 then lies past the size and
            // ends the loop.
            if (end == std::string_view::npos) end = headers.size();
            const std::string_view header = headers.substr(line, end - line);
            const size_t colon = header.find(':');
            if (colon != std::string_view::npos) {
                const std::string key = lower(trim(header.substr(0, colon)));
                const std::string_view value = trim(header.substr(colon + 1));
                if (key == "content-disposition") {
                    const size_t semi = value.find(';');
                    if (semi != std::string_view::npos) {
                        name = http::headerParameter(value.substr(semi + 1), "name");
                        filename = http::headerParameter(value.substr(semi + 1), "filename");
                    }
                } else if (key == "content-type") {
                    contentType = std::string(value);
                }
            }
            line = end + 2;
        }
        const std::string_view content = body.substr(contentStart, contentEnd - contentStart);
        // A part without a name is dropped, and a filename, even an empty one, makes it a file.
        if (name) {
            if (filename) {
                // The limit covers the content of all fields together, not that of files. With a
                // limit of 10, fields of 6 and 5 bytes reach 11, so both are dropped and overlong
                // is set; files are still collected.
                result.files.push_back(FilePart{*name, *filename, contentType, content});
            } else if ((fieldsHeld += content.size()) > fieldBytes) {
                result.fields = Fields();
                result.overlong = true;
            } else if (!result.overlong) {
                result.fields.add(*name, std::string(content));
            }
        }
        // The two bytes after this delimiter were checked above, so the next pass finds either the
        // end or a new part.
        pos = contentEnd + delimiter.size();
    }
}

}  // namespace

// Sets no limit on the fields' total size.
std::optional<Multipart> parseMultipart(std::string_view body, std::string_view boundary, bool partial) {
    return parseParts(TextBody{body}, boundary, partial, std::numeric_limits<size_t>::max());
}

// An unfinished body gives no result here, as partial is false.
std::optional<Multipart> parseMultipart(const http::Body& body, std::string_view boundary,
                                        size_t fieldBytes) {
    return parseParts(RequestBodyText{body}, boundary, false, fieldBytes);
}

// Gives the length of the sequence starting at a byte, or 0 when it is not valid; at must be below
// the size. E6 B5 B7 starts with 6, grows to 0x1B5 and then 0x6D77, and gives 3.
size_t utf8Sequence(std::string_view text, size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) return 1;
    size_t extra;
    uint32_t point;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        point = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        point = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        point = c & 0x07;
    } else {
        return 0;
    }
    // The last continuation byte stands at at + extra, so a sequence cut off by the end of the
    // text is rejected before it is read.
    if (at + extra >= text.size()) return 0;
    for (size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        point = (point << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and points past U+10FFFF are no UTF-8.
    if ((extra == 1 && point < 0x80) || (extra == 2 && point < 0x800) || (extra == 3 && point < 0x10000) ||
        point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return extra + 1;
}

// Steps by whole sequences, so a stray continuation byte is met as a first byte and fails. Empty
// text passes.
bool isUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8Sequence(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Counts the bytes that are not continuation bytes, so six bytes of two Chinese characters give 2.
// The number is one of code points only when the text is valid UTF-8, which is not checked here.
size_t characters(std::string_view text) {
    size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace service
