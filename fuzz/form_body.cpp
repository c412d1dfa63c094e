// Fields made from arbitrary bytes, built into a form body: the body must split back, at "&&" and at
// the first "=", into exactly the fields given, each value decoded as the service decodes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/Form.h"

namespace {

std::string decode(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            const std::string_view code = value.substr(i, 3);
            const char c = code == "%25"   ? '%'
                           : code == "%26" ? '&'
                           : code == "%2B" ? '+'
                           : code == "%3D" ? '='
                                           : 0;
            if (c == 0) std::abort();  // only the four separators are encoded
            out += c;
            i += 2;
        } else if (value[i] == '%') {
            std::abort();
        } else {
            out += value[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // The input is split at 0x00 bytes into values; field names are fixed, as request methods write
    // them.
    std::vector<std::string> values(1);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] == 0) {
            values.emplace_back();
        } else {
            values.back() += static_cast<char>(bytes[i]);
        }
    }
    Form form = Form::phonekeyFirst("fuzz");
    for (size_t i = 0; i < values.size(); ++i) form.add("f" + std::to_string(i), values[i]);

    const std::string body = form.body();
    std::vector<std::pair<std::string, std::string>> parsed;
    for (size_t start = 0;;) {
        const size_t end = body.find("&&", start);
        const std::string_view piece = std::string_view(body).substr(start, end - start);
        const size_t equals = piece.find('=');
        if (equals == std::string_view::npos) std::abort();
        parsed.emplace_back(std::string(piece.substr(0, equals)), decode(piece.substr(equals + 1)));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    if (parsed != form.fields()) std::abort();
    return 0;
}
