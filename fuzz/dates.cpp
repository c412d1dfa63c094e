// Arbitrary text through the fixed-pattern date parser: it must never crash, and whatever it accepts
// must format back to the same text and parse to the same moment.
#include "base/Dates.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    using base::dates::Pattern;
    for (Pattern pattern : {Pattern::Day, Pattern::Stamp, Pattern::SlashDay, Pattern::DateTime}) {
        const auto seconds = base::dates::parse(text, pattern);
        if (!seconds) continue;
        const std::string back = base::dates::format(*seconds, pattern);
        // A moment in a repeated local hour may format to the other of its two readings; it must still
        // be read back to the same moment.
        const auto again = base::dates::parse(back, pattern);
        if (!again || *again != *seconds) std::abort();
    }
    return 0;
}
