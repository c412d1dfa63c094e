#pragma once
#include <filesystem>

// Where the application keeps its files.
namespace base::paths {

// The data folder: the host's choice, else $XDG_DATA_HOME/kelvaro, else <home>/.local/share/kelvaro
// (home from $HOME or the password database), never a relative path (relative variables are ignored).
std::filesystem::path dataFolder();
// An empty path returns to the default; a relative one is made absolute.
void setDataFolder(const std::filesystem::path& folder);
// The three folders below are created (mode 0700) when first asked for.
// <data>/Documents: image cache and videos; the application may delete everything below it.
std::filesystem::path documents();
// <data>/Caches.
std::filesystem::path caches();
// <data>/Preferences: the settings store (never below Documents).
std::filesystem::path preferences();

// Read-only resources (images, sounds). Defaults to the source tree's resources folder; an empty
// path given to setResources returns to it.
std::filesystem::path resources();
void setResources(const std::filesystem::path& folder);

}  // namespace base::paths
