#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "service/http/Http.h"

// How the HTTP layer reads a request's head and writes a reply's: the bytes alone, no socket.
namespace service::http {

// The longest request head (request line and headers); a longer one is refused (431).
inline constexpr size_t kHeadLimit = 64 * 1024;

// The longest body a request may declare: a multipart/form-data one (an upload), any other.
struct BodyLimits {
    int64_t form = 0;
    int64_t upload = 0;
};

// What a request's head says of its body, or why it is refused.
struct Framing {
    int refusal = 0;  // the status to refuse the request with; 0: none
    std::string why;  // for the log
    int64_t length = 0;
    std::string boundary;  // of a multipart/form-data body; "" any other kind
    bool expectContinue = false;
};

// "%" followed by two hexadecimal digits becomes that byte; anything else stays as it is ("+" too).
std::string percentDecode(std::string_view text);
// The value of `key` among a header's parameters ("form-data; name=\"a\"; filename=\"b\""): quoted or
// bare; none when absent. `key` is lower case; names compare without case.
std::optional<std::string> headerParameter(std::string_view parameters, std::string_view key);
// The boundary named by a multipart Content-Type header, none when it names none.
std::optional<std::string> multipartBoundary(std::string_view contentType);

// Where the head at the start of `bytes` ends (after its blank line), looking from `from` on (bytes
// before it were looked at already); npos while it has not come whole.
size_t headEnd(std::string_view bytes, size_t from = 0);

// Reads a whole head (ending with its blank line) strictly: every line ends with CR LF, every header
// is "name: value" with no space in the name, one Content-Length of digits only within its limit, no
// Transfer-Encoding (a body must declare its length, so it can be read before it is answered) and no
// Content-Encoding (the body is what is read).
Framing framingOf(std::string_view head, BodyLimits limits);

// The request line and headers of a head that passed framingOf, as the HTTP parser reads them, into
// the request (method, target, path, query, headers); whether the connection may stay open after it.
// The parser's complaint when it does not read them.
struct ParsedHead {
    std::optional<std::string> complaint;
    bool keepAlive = false;
};
ParsedHead parseHead(std::string_view head, Request& request);

// The head of a reply: its status line, the headers as set (but Content-Length and Connection, which
// are the layer's), the body's length and whether the connection stays open.
std::string replyHead(int status, const Headers& headers, uint64_t length, bool keepAlive);

// The interim reply that tells a client waiting for it to send its body.
inline constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

}  // namespace service::http
