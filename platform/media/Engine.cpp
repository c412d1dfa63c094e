/*
 * Finds the FFmpeg module, opens it and keeps the outcome for the whole process. engine() first
 * looks for a simulated failure, then has loadEngine() try the candidate files once and answers
 * later calls from the stored result. A failed load is stored too, so a module installed
 * afterwards is not noticed until a restart.
 */
#include "media/Engine.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace media::detail {

namespace {

using Entry = Engine* (*)(int version);

// Written only inside the call_once in engine(), which also orders those writes before later
// reads, so no further lock is needed.
struct Loaded {
    std::once_flag once;
    Engine* engine = nullptr;
    std::string error;
};

Loaded& loaded() {
    static Loaded instance;
    return instance;
}

std::mutex& simulationMutex() {
    static std::mutex mutex;
    return mutex;
}

// Returns a reference to shared state, so callers hold simulationMutex() for as long as they use
// it.
std::optional<std::string>& simulatedMissing() {
    static std::optional<std::string> reason;
    return reason;
}

}  // namespace

std::vector<std::filesystem::path> engineModuleCandidates() {
    std::vector<std::filesystem::path> out;
    // An empty variable counts as unset. A set one is the sole candidate, with no fallback if it
    // fails to load.
    if (const char* chosen = std::getenv("KELVARO_MEDIA_MODULE"); chosen && *chosen) {
        out.emplace_back(chosen);
        return out;
    }
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) out.push_back(program.parent_path() / kEngineModuleName);
#ifdef KELVARO_MEDIA_MODULE_PATH
    const std::filesystem::path built = KELVARO_MEDIA_MODULE_PATH;
    // Skips the build path when it equals the first entry, which would otherwise be tried and
    // reported twice.
    if (out.empty() || out.front() != built) out.push_back(built);
#endif
    return out;
}

Engine* loadEngine(const std::vector<std::filesystem::path>& candidates, std::string* error) {
    std::string reasons;
    for (const auto& file : candidates) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            reasons += (reasons.empty() ? "" : "; ") + file.string() + ": no such file";
            continue;
        }
        // RTLD_LOCAL: FFmpeg's symbols stay the module's own.
        void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // Read right after the failed dlopen, since a later dl call could replace the message.
            const char* why = ::dlerror();
            reasons += (reasons.empty() ? "" : "; ") + std::string(why ? why : file.string());
            continue;
        }
        auto entry = reinterpret_cast<Entry>(::dlsym(handle, kEngineEntryName));
        Engine* engine = entry ? entry(kEngineVersion) : nullptr;
        if (engine) return engine;  // never closed: its threads and objects live as long as the process
        reasons += (reasons.empty() ? "" : "; ") + file.string() +
                   (entry ? ": a module of another version" : ": not a media module");
        ::dlclose(handle);
    }
    if (error) {
        *error = std::string("the media module ") + kEngineModuleName + " cannot be loaded (" +
                 (reasons.empty() ? "nowhere to look" : reasons) + ")";
    }
    return nullptr;
}

Engine* engine(std::string* error) {
    {
        // Checked before the once-only load, so a simulated failure neither triggers loading nor
        // disturbs a stored result, and clearing it restores the real answer.
        std::lock_guard lock(simulationMutex());
        if (const auto& reason = simulatedMissing()) {
            if (error) *error = *reason;
            return nullptr;
        }
    }
    Loaded& state = loaded();
    std::call_once(state.once, [&state] {
        state.engine = loadEngine(engineModuleCandidates(), &state.error);
        if (!state.engine)
            std::fprintf(stderr, "kelvaro: movies cannot be played or recorded: %s\n", state.error.c_str());
    });
    if (!state.engine && error) *error = state.error;
    return state.engine;
}

void simulateMissingEngine(std::optional<std::string> reason) {
    std::lock_guard lock(simulationMutex());
    simulatedMissing() = std::move(reason);
}

}  // namespace media::detail
