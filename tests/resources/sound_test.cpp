/*
 * Reads glass.wav from the generated resources and checks it as sound rather than byte by byte.
 * readWav fills a Wav with the format fields and samples; the tests then measure length, peak, the
 * strength of single frequencies and the fall in level. Positions and window lengths are sample
 * counts, worked out for the 44100 rate the first test demands.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/Paths.h"

namespace {

struct Wav {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples;
};

// The uint8_t casts stop a byte of 0x80 or more from being sign-extended where char is signed.
// Bytes 44 AC 00 00 give 0xAC44, 44100. The caller makes sure four bytes are there.
uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Reads a RIFF WAVE file chunk by chunk; false when it is not one.
bool readWav(const std::filesystem::path& file, Wav& wav) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string b = s.str();
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
    // The RIFF size leaves out the first 8 bytes, so a cut-off file or one with extra bytes is
    // refused.
    if (le32(b, 4) != b.size() - 8) return false;
    bool gotFormat = false, gotData = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const uint32_t size = le32(b, at + 4);
        // Refusing a chunk that runs past the end keeps the reads below inside the buffer.
        if (at + 8 + size > b.size()) return false;
        if (id == "fmt " && size >= 16) {
            wav.format = le16(b, at + 8);
            wav.channels = le16(b, at + 10);
            wav.rate = le32(b, at + 12);
            wav.bits = le16(b, at + 22);
            gotFormat = true;
        } else if (id == "data") {
            wav.samples.resize(size / 2);
            std::memcpy(wav.samples.data(), b.data() + at + 8, wav.samples.size() * 2);
            gotData = true;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return gotFormat && gotData;
}

// The strength of one frequency over a stretch of samples (Goertzel).
double power(const std::vector<int16_t>& s, size_t from, size_t count, double frequency, double rate) {
    const double k = 2 * std::cos(2 * M_PI * frequency / rate);
    double a = 0, b = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i) {
        const double c = s[i] / 32768.0 + k * a - b;
        b = a;
        a = c;
    }
    // Dividing by the squared count makes stretches of different length comparable; a steady sine
    // of amplitude A gives about A * A / 4.
    return (a * a + b * b - k * a * b) / (double(count) * count);
}

// Unlike power, this does not stop at the end of the samples: from + count must not exceed their
// number.
double rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / count) / 32768.0;
}

TEST(GlassSound, IsAShortMonoChimeAtMinusSixDecibels) {
    Wav wav;
    ASSERT_TRUE(readWav(base::paths::resources() / "glass.wav", wav))
        << "glass.wav is missing or not a WAV file";
    EXPECT_EQ(wav.format, 1);  // PCM
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bits, 16);
    ASSERT_EQ(wav.rate, 44100u);
    const double seconds = double(wav.samples.size()) / wav.rate;
    EXPECT_NEAR(seconds, 0.6, 0.05);

    // An int holds the magnitude of -32768, which int16_t cannot. A level of -6 dB is a peak near
    // 16423.
    int peak = 0;
    for (int16_t s : wav.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_NEAR(20 * std::log10(peak / 32768.0), -6.0, 0.2);
    // Starts and ends in silence: no click at either end.
    EXPECT_LT(std::abs(int(wav.samples.front())), 100);
    EXPECT_LT(std::abs(int(wav.samples.back())), 100);
}

TEST(GlassSound, RingsAtItsThreePartialsAndDiesAway) {
    Wav wav;
    ASSERT_TRUE(readWav(base::paths::resources() / "glass.wav", wav));
    // The last stretch measured ends at 220 + 13230 + 4410 = 17860, inside this length.
    ASSERT_GT(wav.samples.size(), 22050u);
    const size_t window = 4410;  // 0.1 s, from 5 ms in (past the attack)
    const size_t start = 220;
    const double fundamental = power(wav.samples, start, window, 1568, wav.rate);
    const double second = power(wav.samples, start, window, 2350, wav.rate);
    const double third = power(wav.samples, start, window, 3136, wav.rate);
    const double off = power(wav.samples, start, window, 1000, wav.rate);
    // Amplitudes 1 : 0.5 : 0.25 give powers 1 : 0.25 : 0.0625.
    EXPECT_NEAR(second / fundamental, 0.25, 0.05);
    EXPECT_NEAR(third / fundamental, 0.0625, 0.02);
    EXPECT_LT(off, fundamental / 1000);
    // Exponential decay, time constant about 0.15 s: 0.3 s later the level is about e^-2 of before.
    const double early = rms(wav.samples, start, window);
    const double late = rms(wav.samples, start + 13230, window);
    EXPECT_NEAR(late / early, std::exp(-2.0), 0.03);
}

}  // namespace
