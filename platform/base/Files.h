#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace base::files {

// The whole file's bytes; none when it cannot be opened or read.
std::optional<std::string> read(const std::filesystem::path& file);

// Writes a sibling temporary file, flushes it and renames it over `file`, so a reader finds either
// the old bytes or the new ones. False (and the temporary file removed) on any failure.
bool writeAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace base::files
