#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace base::files {

// The whole file's bytes; none when it cannot be opened or read.
std::optional<std::string> read(const std::filesystem::path& file);

// The one way files are replaced: the bytes go to a sibling temporary file ".<name>.tmp-<pid>-<n>"
// (mode 0600), which is flushed to the disk and renamed over `file`; then the folder is flushed too.
// A reader finds either the old bytes or the new ones, and after a crash the file holds one of them.
// False (and the temporary file removed) on any failure. The folder must exist.
bool writeAtomically(const std::filesystem::path& file, std::string_view bytes);

// Removes the temporary files that writers killed mid-write left in `folder` (those of processes that
// no longer run, including the ".part-" files of earlier versions). Returns how many went.
int removeOrphans(const std::filesystem::path& folder);

// Tests: called by writeAtomically after the temporary file is complete and before it is renamed.
void setWriteHookForTesting(std::function<void(const std::filesystem::path& file)> hook);

}  // namespace base::files
