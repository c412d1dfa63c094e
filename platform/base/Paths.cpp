/*
 * Works out where data and resources live and creates the writable subfolders on demand. A folder
 * chosen by the host is kept in one mutex-guarded state and wins over the default, which is worked
 * out again on each request. Changing the data folder moves nothing already on disk, so choose it
 * before asking for a subfolder.
 */
#include "base/Paths.h"

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace base::paths {

namespace fs = std::filesystem;

namespace {

// An empty optional means that no choice was made and the default applies.
struct State {
    std::mutex mutex;
    std::optional<fs::path> dataFolder;
    std::optional<fs::path> resources;
};

State& state() {
    // Never deleted, so paths can still be asked for while static objects are destroyed at exit.
    static State* const instance = new State();
    return *instance;
}

std::optional<fs::path> absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    fs::path path(value);
    if (!path.is_absolute()) return std::nullopt;  // a relative value would depend on the working folder
    return path;
}

std::optional<fs::path> homeFolder() {
    if (auto home = absoluteFromEnvironment("HOME")) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no size; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, so `found` is tested too. The strings
    // it points to live in `buffer`, hence the copy into a path before returning.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && fs::path(found->pw_dir).is_absolute()) {
        return fs::path(found->pw_dir);
    }
    return std::nullopt;
}

fs::path defaultDataFolder() {
    if (auto xdg = absoluteFromEnvironment("XDG_DATA_HOME")) return *xdg / "kelvaro";
    if (auto home = homeFolder()) return *home / ".local" / "share" / "kelvaro";
    // No usable home at all: a private folder under /tmp rather than a path relative to wherever the
    // process happens to run.
    return fs::path("/tmp") / ("kelvaro-" + std::to_string(::getuid()));
}

fs::path defaultResources() {
#ifdef KELVARO_RESOURCES_DIR
    return fs::path(KELVARO_RESOURCES_DIR);
#else
    // This file lives at <source>/platform/base/Paths.cpp.
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "resources";
#endif
}

fs::path subfolder(const char* name, fs::perms mode) {
    // dataFolder locks the state's mutex, which is not recursive, so this must not be called with
    // that lock held.
    fs::path folder = dataFolder() / name;
    std::error_code error;
    // True only when the folder was made now, so an existing folder keeps its mode. Errors are not
    // thrown: the returned path does not prove that the folder exists.
    if (fs::create_directories(folder, error)) {
        fs::permissions(folder, mode, fs::perm_options::replace, error);
    }
    return folder;
}

}  // namespace

fs::path dataFolder() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.dataFolder) return *s.dataFolder;
    return defaultDataFolder();
}

void setDataFolder(const fs::path& folder) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (folder.empty()) {
        s.dataFolder.reset();
        return;
    }
    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error);
    // Fixed against the working folder of this moment: in /srv, "data" becomes "/srv/data" and
    // stays so after a later chdir. If that fails, the path is kept as given.
    s.dataFolder = error ? folder : absolute;
}

fs::path documents() {
    return subfolder("Documents", fs::perms::owner_all);
}

fs::path caches() {
    return subfolder("Caches", fs::perms::owner_all);
}

fs::path preferences() {
    return subfolder("Preferences", fs::perms::owner_all);
}

fs::path resources() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.resources ? *s.resources : defaultResources();
}

void setResources(const fs::path& folder) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (folder.empty()) {
        s.resources.reset();
    } else {
        std::error_code error;
        const fs::path absolute = fs::absolute(folder, error);
        s.resources = error ? folder : absolute;
    }
}

}  // namespace base::paths
