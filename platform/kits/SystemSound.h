#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kits {

// A short sound made from a WAV resource (PCM, as SDL reads it), played without waiting. In the
// window host it goes out through SDL audio; every play is also recorded, which is all that happens
// without a window (tests, headless runs). Main thread.
class SystemSound {
  public:
    // The resource `name`.`type` of the resource folder ("glass", "wav"); nullptr when the file is
    // missing, is outside the folder, or is no WAV that SDL can read.
    static std::shared_ptr<SystemSound> create(std::string_view name, std::string_view type = "wav");

    const std::string& name() const { return name_; }
    // Length in seconds.
    double duration() const;
    void play();

    struct Played {
        std::string name;  // "glass.wav"
        bool audible;      // it went to an audio device
    };
    // Every play since the last reset, in order.
    static const std::vector<Played>& played();

    // Tests: forgets the plays and closes the audio device.
    static void reset();

    struct Pcm;  // the decoded samples and their format

  private:
    SystemSound(std::string name, std::shared_ptr<const Pcm> pcm);
    std::string name_;
    std::shared_ptr<const Pcm> pcm_;
};

// Tests: SystemSound::reset().
void resetSystemSound();

}  // namespace kits
