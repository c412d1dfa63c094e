/*
 * Gives the service its time in whole seconds, from an injected clock when one is set, and picks a
 * per-user data folder from the environment or the user database.
 */
#include "service/Config.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace service {

int64_t Config::now() const {
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::filesystem::path Config::defaultDataDir() {
    // A relative or empty value is passed over, since it would tie the folder to the working
    // directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "kelvaro-service";
    }
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] == '/') {
        home = env;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        home = "/tmp";
    }
    return std::filesystem::path(home) / ".local/share/kelvaro-service";
}

}  // namespace service
