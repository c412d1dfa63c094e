/*
 * Turns the bytes of a request's head into a verdict and a filled request, and a reply's settings
 * into the bytes of its head. The work goes in steps: headEnd finds where the head stops,
 * framingOf checks those bytes and settles the body's length, boundary and limit, and parseHead
 * then lets Beast read the same bytes into the Request. framingOf has to come first, because
 * parseHead switches off the parser's own body limit and relies on the length having been checked.
 * Nothing is kept between calls: what one step learns travels in its result, and a refusal is a
 * returned status with a reason.
 */
#include "service/http/HttpFraming.h"

#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <cctype>
#include <cstring>
#include <limits>

namespace service::http {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The value of one hexadecimal digit in either case, or -1 for any other character, which
// percentDecode takes as the sign to leave the "%" as it stands.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
// char may hold for bytes above 127.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

Framing refused(int status, std::string why) {
    Framing framing;
    framing.refusal = status;
    framing.why = std::move(why);
    return framing;
}

// Caps what a client sent at 40 bytes, so that a long value cannot swell the reason of a refusal.
std::string shown(std::string_view value) {
    return std::string(value.substr(0, 40));
}

// Whether the text is an HTTP token (a method's characters).
bool isToken(std::string_view text) {
    // An empty text passes this loop, so framingOf tests for an empty method itself.
    constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
    for (const char c : text) {
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alphanumeric && kMarks.find(c) == std::string_view::npos) return false;
    }
    return true;
}

// The path and query of an absolute-form target ("http://host:port/path?query"), which a server takes
// as the request's own (RFC 9112 3.2.2); none for a target of any other form.
std::optional<std::string> originOf(std::string_view target) {
    size_t scheme = 0;
    if (target.size() >= 7 && sameName(target.substr(0, 7), "http://")) {
        scheme = 7;
    } else if (target.size() >= 8 && sameName(target.substr(0, 8), "https://")) {
        scheme = 8;
    } else {
        return std::nullopt;
    }
    const std::string_view rest = target.substr(scheme);
    const size_t path = rest.find_first_of("/?");
    if (path == std::string_view::npos) return std::string("/");
    return rest[path] == '/' ? std::string(rest.substr(path)) : "/" + std::string(rest.substr(path));
}

}  // namespace

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie within the text, so "%4" at its end is copied unchanged. Decoding
        // is a single pass: "%2541" becomes "%41", not "A", because the loop moves on past the
        // digits it used.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::optional<std::string> headerParameter(std::string_view parameters, std::string_view key) {
    size_t pos = 0;
    while (pos < parameters.size()) {
        size_t semi = parameters.find(';', pos);
        // A quoted value may hold ';': find the end of the quotes first.
        std::string_view rest = parameters.substr(pos);
        std::string_view item =
            trimmed(semi == std::string_view::npos ? rest : parameters.substr(pos, semi - pos));
        const size_t eq = item.find('=');
        if (eq != std::string_view::npos && lower(trimmed(item.substr(0, eq))) == key) {
            // The value is taken from the rest of the text, not from the item, which was cut at
            // the first ";" and would lose the end of a quoted value such as "a;b". A quote that
            // never closes yields everything after it.
            std::string_view valueStart = trimmed(rest.substr(rest.find('=') + 1));
            if (!valueStart.empty() && valueStart.front() == '"') {
                const size_t close = valueStart.find('"', 1);
                if (close == std::string_view::npos) return std::string(valueStart.substr(1));
                return std::string(valueStart.substr(1, close - 1));
            }
            return std::string(trimmed(item.substr(eq + 1)));
        }
        if (semi == std::string_view::npos) break;
        pos = semi + 1;
    }
    return std::nullopt;
}

std::optional<std::string> multipartBoundary(std::string_view contentType) {
    const size_t semi = contentType.find(';');
    if (lower(trimmed(contentType.substr(0, semi))) != "multipart/form-data" ||
        semi == std::string_view::npos) {
        return std::nullopt;
    }
    auto boundary = headerParameter(contentType.substr(semi + 1), "boundary");
    // A missing, empty or overlong boundary counts as none, so framingOf then holds the body to
    // the form limit rather than the upload one.
    if (!boundary || boundary->empty() || boundary->size() > 200) return std::nullopt;
    return boundary;
}

size_t headEnd(std::string_view bytes, size_t from) {
    // The blank line may have begun among the bytes already looked at, and the last of them may be a
    // CR whose LF comes now.
    const char* const data = bytes.data();
    // Stepping back three bytes is enough, since at most three of the blank line's four (CR LF CR
    // LF) can have been looked at without it being found.
    for (size_t at = std::min(from < 3 ? 0 : from - 3, bytes.size());;) {
        const void* lf = std::memchr(data + at, '\n', bytes.size() - at);
        const size_t stop = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : bytes.size();
        // A CR followed by anything but LF ends the head there: it is no line end, and no more bytes
        // make it one.
        if (const void* cr = std::memchr(data + at, '\r', stop - at)) {
            const size_t after = static_cast<size_t>(static_cast<const char*>(cr) - data) + 1;
            // A CR that is the last byte received is not judged here, as its LF may still come. A
            // head cut after a stray CR is one that framingOf refuses in its first loop.
            if (after < stop) return after;
        }
        if (!lf) return std::string_view::npos;
        // So does an LF without its CR: a head of LF line ends is refused as it comes, not waited for.
        if (stop == 0 || data[stop - 1] != '\r') return stop + 1;
        // For "GET / HTTP/1.1" and a blank line, the first LF is at 15 and the second at 17; with
        // CR at 16 and CR LF at 14 and 15, the head ends at 18.
        if (stop >= 3 && data[stop - 3] == '\r' && data[stop - 2] == '\n') return stop + 1;  // the blank line
        at = stop + 1;
    }
}

Framing framingOf(std::string_view head, BodyLimits limits) {
    for (size_t i = head.find_first_of("\r\n"); i != std::string_view::npos;
         i = head.find_first_of("\r\n", i + 2)) {
        // Checked over the whole head before anything is read from it, so that the searches for CR
        // LF below see the same lines as any other reader would.
        if (head[i] != '\r' || i + 1 >= head.size() || head[i + 1] != '\n')
            return refused(400, "a line of the head ends without CR LF");
    }
    // The method: a token, and one the service answers. The rest of the request line is the parser's.
    const std::string_view requestLine = head.substr(0, head.find("\r\n"));
    const size_t space = requestLine.find(' ');
    const std::string_view method = requestLine.substr(0, space);
    if (space == std::string_view::npos || method.empty() || !isToken(method))
        return refused(400, "a malformed request line: " + shown(requestLine));
    // The comparison is exact, so "get" is a valid token and still answered with 501.
    if (method != "GET" && method != "HEAD" && method != "POST")
        return refused(501, "the method " + shown(method));
    Framing framing;
    bool typeSeen = false;
    int lengths = 0;
    // Starts after the request line and relies on the head ending with its blank line, whose empty
    // line is what stops the loop.
    for (size_t at = head.find("\r\n") + 2; at < head.size();) {
        const size_t end = head.find("\r\n", at);
        if (end == at) break;  // the blank line
        const std::string_view line = head.substr(at, end - at);
        const size_t colon = line.find(':');
        // The blank test also turns away a space before the colon and a folded line, which begins
        // with a space or a tab; a folded line without a colon fails as well.
        if (colon == 0 || colon == std::string_view::npos ||
            line.substr(0, colon).find_first_of(" \t") != std::string_view::npos)
            return refused(400, "a malformed header line");
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (sameName(name, "Content-Length")) {
            // Refused even when both values agree, so that the body's end never depends on which
            // one is believed.
            if (++lengths > 1) return refused(400, "Content-Length given twice");
            if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos)
                return refused(400, "Content-Length " + shown(value));
            // Fifteen digits stay below 10^15, so the sum in the next line cannot overflow an
            // int64_t. Leading zeros count towards the fifteen.
            if (value.size() > 15) return refused(413, "Content-Length " + shown(value));
            for (const char digit : value) framing.length = framing.length * 10 + (digit - '0');
        } else if (sameName(name, "Transfer-Encoding")) {
            return refused(411, "Transfer-Encoding " + shown(value));
        } else if (sameName(name, "Content-Encoding") && !sameName(value, "identity")) {
            // A compressed body's length says nothing of what it unpacks to.
            return refused(415, "Content-Encoding " + shown(value));
        } else if (sameName(name, "Content-Type") && !typeSeen) {
            typeSeen = true;  // the first counts
            framing.boundary = multipartBoundary(value).value_or("");
        } else if (sameName(name, "Expect") && sameName(value, "100-continue")) {
            framing.expectContinue = true;
        }
        at = end + 2;
    }
    // Chosen only after the loop, because Content-Type may come after Content-Length. A body
    // exactly as long as the limit passes.
    const int64_t limit = framing.boundary.empty() ? limits.form : limits.upload;
    if (framing.length > limit)
        return refused(413, "a body of " + std::to_string(framing.length) + " bytes over the limit of " +
                                std::to_string(limit));
    return framing;
}

ParsedHead parseHead(std::string_view head, Request& request) {
    namespace beast = boost::beast;
    beast::http::request_parser<beast::http::empty_body> parser;
    // Makes the parser stop once the header is complete, since the body is not its to read: the
    // message type has an empty body.
    parser.eager(false);
    parser.header_limit(static_cast<std::uint32_t>(kHeadLimit + 4));
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());  // framingOf has checked the length
    ParsedHead parsed;
    boost::system::error_code error;
    parser.put(boost::asio::buffer(head.data(), head.size()), error);
    if (error) {
        parsed.complaint = error.message();
        return parsed;
    }
    // Like a parse error, this returns before the request is written to, so a complaint leaves it
    // unchanged.
    if (!parser.is_header_done()) {
        parsed.complaint = "an incomplete head";
        return parsed;
    }
    const auto& message = parser.get();
    request.method = std::string(message.method_string());
    const std::string_view target(message.target().data(), message.target().size());
    request.target = originOf(target).value_or(std::string(target));
    const size_t question = request.target.find('?');
    // Split at the "?" before decoding, so an encoded one stays in the path: "/a%3Fb?c=1" gives
    // the path "/a?b" and the query "c=1". The query is left encoded.
    request.path = percentDecode(std::string_view(request.target).substr(0, question));
    request.query = question == std::string::npos ? std::string() : request.target.substr(question + 1);
    for (const auto& field : message)
        request.headers.add(std::string(field.name_string()), std::string(field.value()));
    parsed.keepAlive = parser.keep_alive();
    return parsed;
}

std::string replyHead(int status, const Headers& headers, uint64_t length, bool keepAlive) {
    std::string head = "HTTP/1.1 ";
    head += std::to_string(status);
    head += ' ';
    head += reason(status);
    head += "\r\n";
    for (const auto& [name, value] : headers.lines()) {
        // Both are written below from the arguments; passing on the handler's own would send them
        // twice, perhaps with different values.
        if (sameName(name, "Content-Length") || sameName(name, "Connection")) continue;
        head += name;
        head += ": ";
        head += value;
        head += "\r\n";
    }
    head += "Content-Length: ";
    head += std::to_string(length);
    head += keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n";
    return head;
}

}  // namespace service::http
