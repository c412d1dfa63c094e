// Arbitrary bytes as a downloaded picture: decoding must never crash or take more than a bounded
// amount of memory, and what it keeps must be a JPEG that decodes again.
#include "gfx/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/DealCacheController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const auto jpeg = DealCacheController::pictureAsJpeg(data);
    if (!jpeg) return 0;
    const gfx::Image again = gfx::Image::fromData(*jpeg);
    if (again.empty()) std::abort();
    return 0;
}
