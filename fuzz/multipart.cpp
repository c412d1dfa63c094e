// Fields and a file made from arbitrary bytes, built into a multipart body: the body must parse back,
// by the boundary its header names, into exactly the parts given, whatever the content holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/Form.h"
#include "net/PostController.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// name and content of each part, in order.
std::vector<std::pair<std::string, std::string>> parse(const std::string& body, const std::string& boundary) {
    const std::string opening = "--" + boundary + "\r\n";
    const std::string delimiter = "\r\n--" + boundary;
    check(body.compare(0, opening.size(), opening) == 0);
    std::vector<std::pair<std::string, std::string>> parts;
    size_t at = opening.size();
    for (;;) {
        const size_t headEnd = body.find("\r\n\r\n", at);
        check(headEnd != std::string::npos);
        const std::string head = body.substr(at, headEnd - at);
        const size_t nameAt = head.find("name=\"");
        check(nameAt != std::string::npos);
        const size_t nameEnd = head.find('"', nameAt + 6);
        check(nameEnd != std::string::npos);
        const size_t end = body.find(delimiter, headEnd + 4);
        check(end != std::string::npos);
        parts.emplace_back(head.substr(nameAt + 6, nameEnd - nameAt - 6),
                           body.substr(headEnd + 4, end - headEnd - 4));
        at = end + delimiter.size();
        if (body.compare(at, 2, "--") == 0) {
            check(at + 2 == body.size());  // nothing after the closing delimiter
            return parts;
        }
        check(body.compare(at, 2, "\r\n") == 0);
        at += 2;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // Pieces split at 0x00 bytes: the values of the fields, then the file's bytes.
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] == 0) {
            pieces.emplace_back();
        } else {
            pieces.back() += static_cast<char>(bytes[i]);
        }
    }
    const std::string file = pieces.back();
    pieces.pop_back();
    Form fields("upload_photo");
    for (size_t i = 0; i < pieces.size(); ++i) fields.add("f" + std::to_string(i), pieces[i]);

    const auto request = PostController::postRequestWithMethodImages("http://127.0.0.1/", fields, file);
    std::string type;
    for (const auto& [name, value] : request.headers) {
        if (name == "Content-Type") type = value;
    }
    const std::string prefix = "multipart/form-data; boundary=";
    check(type.compare(0, prefix.size(), prefix) == 0);
    const auto parts = parse(request.body, type.substr(prefix.size()));

    auto expected = fields.fields();
    expected.emplace_back("uploadedfile", file);
    check(parts == expected);
    return 0;
}
