#pragma once
#include <filesystem>

// Where the application keeps its files.
namespace base::paths {

// The data folder: the host's choice, else $XDG_DATA_HOME/kelvaro, else <home>/.local/share/kelvaro
// (home from $HOME or the password database), never a relative path.
std::filesystem::path dataFolder();
void setDataFolder(const std::filesystem::path& folder);
// <data>/Documents: image cache and videos; the application may delete everything below it.
std::filesystem::path documents();
// <data>/Caches.
std::filesystem::path caches();
// <data>/Preferences: the settings store (never below Documents).
std::filesystem::path preferences();

// Read-only resources (images, sounds). Defaults to the build's resources folder.
std::filesystem::path resources();
void setResources(const std::filesystem::path& folder);

}  // namespace base::paths
