#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace resgen {

// The shake chime: a short glassy "ding" of three decaying sine partials (1568, 2350 and 3136 Hz at
// amplitudes 1, 0.5 and 0.25), 2 ms attack, exponential decay (time constant 0.15 s), 0.6 s long,
// peak at -6 dBFS. Mono 16-bit samples at 44.1 kHz.
std::vector<int16_t> glassSamples();
// The samples as a PCM WAV file (RIFF, little-endian). False when the file cannot be written.
bool writeWav(const std::filesystem::path& file, const std::vector<int16_t>& samples, int sampleRate);

inline constexpr int kSampleRate = 44100;

}  // namespace resgen
