#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service/http/Http.h"

// Reading request bodies as the client writes them: "&&"-joined form bodies, GET queries and
// multipart bodies. Nothing here throws or trusts a length it did not check.
namespace service {

// The fields of one request, in the order they came. The first occurrence of a name counts.
class Fields {
  public:
    void add(std::string name, std::string value) { items_.emplace_back(std::move(name), std::move(value)); }
    // The raw value (possibly empty), none when the name is absent.
    const std::string* find(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& items() const { return items_; }

  private:
    std::vector<std::pair<std::string, std::string>> items_;
};

// A file part of a multipart body: its content is read where it stands in the body, which outlives it.
struct FilePart {
    std::string name, filename, contentType;
    std::string_view content;
};

struct Multipart {
    Fields fields;  // parts without a file name, values taken as they are
    std::vector<FilePart> files;
    // Its fields hold more than they may together (parseMultipart of a request's body): none are kept.
    bool overlong = false;
};

// A form body: items split on "&&", empty items skipped, name before the first "=", value the rest
// percent-decoded (http::percentDecode).
Fields parseFormBody(std::string_view body);
// A query: items split on "&" (so "&&" works too), otherwise as a form body.
Fields parseQuery(std::string_view query);

// The parts of a multipart body. None for a body that is not multipart with that boundary. With
// `partial`, a body cut short gives the parts that are complete (used to read the fields at the head
// of an oversized upload).
std::optional<Multipart> parseMultipart(std::string_view body, std::string_view boundary,
                                        bool partial = false);
// The parts of a request's body, as the above (whole). Its delimiters are looked for in the body's file
// where it has one, so that only what is read of its parts costs memory; fields (which are copied)
// holding more than `fieldBytes` together leave none kept, and `overlong` set.
std::optional<Multipart> parseMultipart(const http::Body& body, std::string_view boundary, size_t fieldBytes);

bool isUtf8(std::string_view text);
// The length of the UTF-8 sequence that begins at `at` (1 for ASCII), 0 when none does there.
size_t utf8Sequence(std::string_view text, size_t at);
// The number of code points of valid UTF-8 text (bytes otherwise).
size_t characters(std::string_view text);

}  // namespace service
