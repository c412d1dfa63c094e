// Arbitrary text as the service configuration file: reading it must never crash, and what it leaves
// must always be a usable configuration (an http address and a six-digit key).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "state/ServiceConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    ServiceConfig config;
    std::vector<std::string> problems;
    config.apply(text, problems);
    if (config.service.rfind("http", 0) != 0) std::abort();
    if (!ServiceConfig::isValidPhonekey(config.phonekey)) std::abort();
    if (ServiceConfig::normaliseServiceUrl(config.service) != config.service) std::abort();
    if (config.scriptUrl().find(std::string(ServiceConfig::kScriptPath)) == std::string::npos) std::abort();
    config.host();
    ServiceConfig::normaliseServiceUrl(text);
    return 0;
}
