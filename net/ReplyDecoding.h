#pragma once
#include <string>
#include <string_view>
#include <variant>

#include "base/Json.h"
#include "net/Reply.h"

// Turning the bytes of a reply into the reply object every request method reads.
namespace replydecoding {

enum class Failure {
    NotUtf8,  // dropped without an alert
    NotJson,  // unreadable: also a reply that is no JSON object (an HTML error page, say)
};

// Raw CR, LF and TAB standing inside JSON strings become the escapes \r, \n and \t, so texts with real
// line breaks parse and keep them; everything outside strings is left as it is.
std::string escapeRawControls(std::string_view text);

// UTF-8 check, escaping, then parsing into a tree: the reply object, or why there is none.
std::variant<base::Json, Failure> decode(std::string_view bytes);

// The normalised reply the transport hands over, or why there is none: the same reply, the same
// failures as decode() and normalise(), read in place from a parsed document without a tree. The
// parser checks the UTF-8 and the nesting as it goes; the few texts that it refuses (raw line breaks
// inside strings, a byte-order mark, an integer past 64 bits) go through decode(): no text is parsed
// more than twice.
std::variant<Reply, Failure> decodeReply(std::string_view bytes);

// The reply as request methods read it: a reply without `data` gets an empty object as `data`;
// everything else is kept as it is.
base::Json normalise(base::Json reply);

}  // namespace replydecoding
