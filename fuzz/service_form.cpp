// The service's reading of "&&"-joined form bodies and GET queries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "service/RequestBody.h"
#include "service/http/HttpFraming.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const service::Fields form = service::parseFormBody(body);
    size_t total = 0;
    for (const auto& [name, value] : form.items()) {
        // Names never hold the separator; decoded values are never longer than their text.
        if (name.find("&&") != std::string::npos) std::abort();
        total += name.size() + value.size();
        service::isUtf8(value);
        service::characters(value);
    }
    if (total > size) std::abort();
    const service::Fields query = service::parseQuery(body);
    for (const auto& [name, value] : query.items()) {
        if (name.find('&') != std::string::npos) std::abort();
    }
    if (service::http::percentDecode(body).size() > size) std::abort();
    return 0;
}
