/*
 * Keeps the process's one session state: the service configuration and the current id in memory,
 * the member in memory with an archive in the settings, and the branch site in the settings alone.
 * Start-up builds the configuration from defaults and the file, lays the override on top and then
 * installs the network probe. The override may arrive before or after that and takes effect either
 * way. One lock guards the memory, and a second one puts member stores in a queue.
 */
#include "state/Session.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "base/Json.h"
#include "base/Paths.h"
#include "base/Reachability.h"
#include "base/Settings.h"
#include "state/ServiceConfig.h"

namespace {

constexpr const char* kUserKey = "user";
constexpr const char* kSubsiteKey = "subsite_id";

struct State {
    std::mutex mutex;
    std::mutex storeMutex;  // held by setUser across its write to the settings, never with `mutex`
    ServiceConfig config;
    std::string serviceOverride;  // the --service option, when given
    bool started = false;
    std::optional<T_User> user;
    int32_t pid = 0;
};

State& state() {
    static State* const instance = new State();  // request threads may outlive static destruction
    return *instance;
}

// The probe is built from the host name alone, so a new address needs a new probe. Both callers
// work from their own copy of the configuration, after the state's lock is released.
void installProbe(const ServiceConfig& config) {
    base::setReachability(std::make_shared<base::HostReachability>(config.host()));
}

}  // namespace

// ---- The service

void Session::start() {
    ServiceConfig config;
    std::vector<std::string> problems;
    config.applyFile(base::paths::dataFolder(), problems);
    for (const std::string& problem : problems) std::fprintf(stderr, "kelvaro: %s\n", problem.c_str());

    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        // An override given before start is kept apart from the configuration, so replacing the
        // whole configuration here does not lose it and it wins over the file.
        if (!s.serviceOverride.empty()) config.service = s.serviceOverride;
        s.config = config;
        s.started = true;
    }
    installProbe(config);
}

bool Session::setServiceUrl(std::string_view url) {
    std::string service = ServiceConfig::normaliseServiceUrl(url);
    if (service.empty()) return false;
    State& s = state();
    ServiceConfig config;
    bool started = false;
    {
        std::lock_guard lock(s.mutex);
        s.serviceOverride = service;
        s.config.service = service;
        config = s.config;
        started = s.started;
    }
    // Before start, the override is only remembered: start picks it up and installs the probe
    // itself.
    if (started) installProbe(config);
    return true;
}

std::string Session::Path() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.config.scriptUrl();
}

std::string Session::phonekey() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.config.phonekey;
}

// ---- Member, branch site and current id

std::optional<T_User> Session::getUser() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.user) {
        // The null that setUser stores at logout is no object, so it reads as nobody logged in.
        if (auto archived = base::settings().get(kUserKey); archived && archived->is_object()) {
            s.user = T_User::unarchive(*archived);
        }
    }
    return s.user;
}

std::optional<T_User> Session::setUser(std::optional<T_User> user) {
    State& s = state();
    // Stores of the member go one at a time and in order, without holding the state's lock while
    // the settings reach the disk: request threads asking for the path or the key never wait.
    std::lock_guard storing(s.storeMutex);
    {
        // Taken inside storeMutex and released before the write. Code that needs both locks must
        // keep this order, or two threads could block each other.
        std::lock_guard lock(s.mutex);
        s.user = user;
    }
    // A member without user name skips the write, so whatever was archived earlier stays in the
    // settings.
    if (!user || !user->username.empty()) {
        if (!base::settings().set(kUserKey, user ? user->archive() : base::Json(nullptr))) {
            std::fprintf(stderr, "kelvaro: the member could not be stored in the settings\n");
        }
    }
    return user;
}

int32_t Session::getPid() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.pid;
}

int32_t Session::setPid(int32_t pid) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.pid = pid;
    return pid;
}

std::optional<T_Subsite> Session::getSubsite() {
    auto archived = base::settings().get(kSubsiteKey);
    if (!archived || !archived->is_object()) return std::nullopt;
    return T_Subsite::unarchive(*archived);
}

T_Subsite Session::setSubsite(const T_Subsite& site) {
    if (!base::settings().set(kSubsiteKey, site.archive())) {
        std::fprintf(stderr, "kelvaro: the branch site could not be stored in the settings\n");
    }
    return site;
}

// ---- Tests

void Session::reset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The settings, the configuration and the override are left alone, so the next getUser reads
    // the archived member again.
    s.user.reset();
    s.pid = 0;
}
