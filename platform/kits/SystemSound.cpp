/*
 * Decodes a WAV resource into memory once and queues its bytes on one process-wide SDL device each
 * time it is played. The device opens lazily, on the first play with a window, and reopens when a
 * sound has another format. Every play goes into a shared log, whether or not it could be heard. A
 * failure to open audio sticks until the reset, which clears the log and the device together.
 */
#include "kits/SystemSound.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "base/Files.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "host/WindowHost.h"

namespace kits {

struct SystemSound::Pcm {
    SDL_AudioSpec spec{};
    std::vector<uint8_t> bytes;
};

namespace {

struct Output {
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec spec{};
    bool subsystem = false;
    bool failed = false;  // no audio here: stop trying until a reset
};

Output& output() {
    static Output state;
    return state;
}

std::vector<SystemSound::Played>& log() {
    static std::vector<SystemSound::Played> played;
    return played;
}

// The buffer size is left out on purpose: openOutput always asks for 1024 samples, whatever the
// sound says.
bool sameFormat(const SDL_AudioSpec& a, const SDL_AudioSpec& b) {
    return a.freq == b.freq && a.format == b.format && a.channels == b.channels;
}

void closeOutput() {
    Output& out = output();
    if (out.device != 0) SDL_CloseAudioDevice(out.device);
    if (out.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    out = Output();
}

// Opens (or reopens for another format) the audio device; false when there is none.
bool openOutput(const SDL_AudioSpec& format) {
    Output& out = output();
    if (out.failed) return false;
    if (out.device != 0 && sameFormat(out.spec, format)) return true;
    // Queued bytes carry no format of their own, so another format needs a new device; closing the
    // old one drops what it still had queued.
    if (out.device != 0) {
        SDL_CloseAudioDevice(out.device);
        out.device = 0;
    }
    if (!out.subsystem) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "kelvaro: no audio: %s\n", SDL_GetError());
            out.failed = true;
            return false;
        }
        out.subsystem = true;
    }
    SDL_AudioSpec wanted = format;
    wanted.samples = 1024;
    wanted.callback = nullptr;  // sounds are queued
    // With 0 as the allowed changes SDL converts for the hardware itself, so out.spec keeps the
    // format asked for and the next sameFormat check can match.
    out.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &out.spec, 0);
    if (out.device == 0) {
        std::fprintf(stderr, "kelvaro: no audio device: %s\n", SDL_GetError());
        out.failed = true;
        return false;
    }
    // SDL opens a device paused; without this call queued sounds would stay silent.
    SDL_PauseAudioDevice(out.device, 0);
    return true;
}

// A window shows: the sound is for a person to hear.
bool hasWindow() {
    return dynamic_cast<host::WindowHost*>(base::RunLoop::main().host()) != nullptr;
}

bool safeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

SystemSound::SystemSound(std::string name, std::shared_ptr<const Pcm> pcm)
    : name_(std::move(name)), pcm_(std::move(pcm)) {}

std::shared_ptr<SystemSound> SystemSound::create(std::string_view name, std::string_view type) {
    std::string file(name);
    if (!type.empty()) file += "." + std::string(type);
    if (!safeName(file)) return nullptr;
    const auto bytes = base::files::read(base::paths::resources() / file);
    if (!bytes) return nullptr;
    // The stream reads from `bytes` in place, so `bytes` has to live until the load is done.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    if (!rw) return nullptr;
    auto pcm = std::make_shared<Pcm>();
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &pcm->spec, &buffer, &length)) return nullptr;
    pcm->bytes.assign(buffer, buffer + length);
    SDL_FreeWAV(buffer);
    return std::shared_ptr<SystemSound>(new SystemSound(std::move(file), std::move(pcm)));
}

double SystemSound::duration() const {
    const SDL_AudioSpec& s = pcm_->spec;
    const double frameBytes = double(SDL_AUDIO_BITSIZE(s.format) / 8) * s.channels;
    if (frameBytes <= 0 || s.freq <= 0) return 0;
    // For example, 88200 bytes of 16-bit mono at 44100 Hz: 88200 / 2 / 44100 = 1 second.
    return double(pcm_->bytes.size()) / frameBytes / s.freq;
}

void SystemSound::play() {
    bool audible = false;
    if (hasWindow() && openOutput(pcm_->spec)) {
        // SDL copies the bytes and returns at once; a sound in the same format as one still queued
        // plays after it, not over it.
        audible = SDL_QueueAudio(output().device, pcm_->bytes.data(), Uint32(pcm_->bytes.size())) == 0;
    }
    log().push_back({name_, audible});
}

const std::vector<SystemSound::Played>& SystemSound::played() {
    return log();
}

void SystemSound::reset() {
    log().clear();
    closeOutput();
}

void resetSystemSound() {
    SystemSound::reset();
}

}  // namespace kits
