// Arbitrary bytes as an uploaded picture or video: the checks must never crash or read outside the
// bytes, and a picture they take must be one whose size the client's picture code reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gfx/Image.h"
#include "service/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const service::PictureCheck picture = service::checkPicture(bytes);
    const bool taken = picture == service::PictureCheck::Png || picture == service::PictureCheck::Jpeg;
    if (taken && !gfx::Image::declaredPixelSize(bytes)) std::abort();
    service::isMovie(bytes);
    return 0;
}
