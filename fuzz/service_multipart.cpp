// The service's reading of multipart bodies, whole and cut short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "service/RequestBody.h"
#include "service/http/HttpFraming.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line, when short, names the boundary; the rest is the body.
    const size_t line = input.find('\n');
    // Used when the input has no newline, starts with one, or has its first newline at index 40 or
    // later; the whole input is then the body.
    std::string boundary = "0xKhTmLbOuNdArY";
    std::string_view body = input;
    if (line != std::string_view::npos && line > 0 && line < 40) {
        boundary = std::string(input.substr(0, line));
        body = input.substr(line + 1);
    }
    // The result is dropped: the call only runs the boundary reader on arbitrary header text. For
    // inputs under 60 bytes, substr simply takes what there is.
    service::http::multipartBoundary(std::string("multipart/form-data; boundary=") +
                                     std::string(input.substr(0, 60)));
    for (const bool partial : {false, true}) {
        const auto parts = service::parseMultipart(body, boundary, partial);
        // Refusing a body is a valid answer, so only accepted ones are measured: names, values and
        // file contents together may not outgrow it.
        if (!parts) continue;
        size_t total = 0;
        for (const auto& [name, value] : parts->fields.items()) total += name.size() + value.size();
        for (const auto& file : parts->files) total += file.content.size();
        if (total > body.size()) std::abort();
    }
    return 0;
}
