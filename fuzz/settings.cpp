// Arbitrary bytes as the settings file: opening it must never crash; a file that is no JSON object is
// moved aside and the store starts empty; every typed getter answers for every stored key; and a value
// written is read back as written.
#include "base/Settings.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/Json.h"
#include "base/Text.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const fs::path folder =
        fs::temp_directory_path() / ("kelvaro-fuzz-settings-" + std::to_string(::getpid()));
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder);
    const fs::path file = folder / "settings.json";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));

    base::Settings settings(file);
    const auto parsed = base::parseJson(std::string_view(reinterpret_cast<const char*>(bytes), size));
    if (parsed && parsed->is_object()) {
        for (const auto& [key, value] : parsed->items()) {
            if (!settings.contains(key)) std::abort();
            settings.getString(key);
            settings.getInt(key);
            settings.getBool(key);
            if (settings.get(key) != value) std::abort();
        }
    }
    for (const char* key : {"user", "registerID", "skinColor", "subsite_id", ""}) {
        settings.getString(key);
        settings.getInt(key);
        settings.getBool(key);
    }
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    if (base::text::isValidUtf8(text)) {  // a text the store can hold
        if (!settings.set("fuzz", text)) std::abort();
        if (base::Settings(file).getString("fuzz") != text) std::abort();
    }
    fs::remove_all(folder, error);
    return 0;
}
