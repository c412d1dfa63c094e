/*
 * Synthesises a short chime and stores it as a WAV file. The sound is first built in floating
 * point, where its loudest point is found, and only then scaled to 16-bit samples. The writer
 * assembles the header and samples in memory, low byte first whatever the host's byte order, and
 * writes them in one go. It takes the sample rate from the caller, which must pass the rate the
 * samples were made at.
 */
#include "Sound.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace resgen {

std::vector<int16_t> glassSamples() {
    constexpr double kLength = 0.6, kAttack = 0.002, kDecay = 0.15, kFadeOut = 0.02;
    constexpr double kPeak = 0.5;  // -6 dBFS
    struct Partial {
        double frequency, amplitude;
    };
    constexpr Partial partials[] = {{1568, 1.0}, {2350, 0.5}, {3136, 0.25}};
    // 0.6 s at 44100 Hz gives 26460 samples.
    const size_t count = static_cast<size_t>(kLength * kSampleRate);
    std::vector<double> wave(count);
    double top = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        double v = 0;
        for (const Partial& p : partials) v += p.amplitude * std::sin(2 * M_PI * p.frequency * t);
        // The linear attack ends at 1, just where the decay starts, so there is no step between
        // them.
        double envelope = t < kAttack ? t / kAttack : std::exp(-(t - kAttack) / kDecay);
        // A short fade at the very end so the last sample is silence (no click).
        if (t > kLength - kFadeOut) envelope *= (kLength - t) / kFadeOut;
        wave[i] = v * envelope;
        top = std::max(top, std::fabs(wave[i]));
    }
    std::vector<int16_t> samples(count);
    // The partials could add up to 1.75 but need not peak together, so the gain uses the measured
    // top. The loudest sample lands near 16384, well within int16_t. An all-zero wave gets gain 0
    // instead of a division by zero.
    const double gain = top > 0 ? kPeak * 32767 / top : 0;
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(std::lround(wave[i] * gain));
    return samples;
}

namespace {
void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
}  // namespace

bool writeWav(const std::filesystem::path& file, const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 44 - 8 = 36, plus the samples.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<uint32_t>(sampleRate));
    put32(out, static_cast<uint32_t>(sampleRate) * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

}  // namespace resgen
