/*
 * Tests short sounds loaded from the resource folder. The fixture writes a generated WAV and a
 * broken one into a temporary folder and makes that the resource path, so sounds can be created by
 * name. Plays are logged whether or not a device takes them, and the audible flag tells the two
 * apart: it is false without a window host and true with one. The log outlives a test's objects,
 * so it is cleared before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Files.h"
#include "base/Paths.h"
#include "host/WindowHost.h"
#include "kits/SystemSound.h"
#include "support/MainLoop.h"

namespace {

using kits::SystemSound;

// Writes the low byte first, as WAV requires, whatever the byte order of the machine: 0x1234
// becomes 34 12.
void put16(std::string& out, uint16_t v) {
    out += char(v & 0xff);
    out += char(v >> 8);
}
void put32(std::string& out, uint32_t v) {
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}

// A PCM WAV of a decaying tone: 16-bit mono at 44.1 kHz.
std::string toneWav(double seconds) {
    const uint32_t rate = 44100;
    // For 0.6 seconds this is 0.6 * 44100 = 26460 frames of one sample each, or 52920 bytes.
    const auto frames = uint32_t(seconds * rate);
    std::string samples;
    for (uint32_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double v = 0.5 * std::sin(2 * 3.14159265358979 * 1568 * t) * std::exp(-t / 0.15);
        // The value goes through int16_t first, because converting a negative double straight to
        // an unsigned type is undefined. The second cast keeps the bits of the signed sample.
        put16(samples, uint16_t(int16_t(v * 32767)));
    }
    std::string wav = "RIFF";
    // Counts the bytes after this field: 4 for "WAVE", 24 for the format chunk and 8 for the data
    // chunk's header make 36, plus the samples.
    put32(wav, uint32_t(36 + samples.size()));
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1);  // PCM
    put16(wav, 1);  // mono
    put32(wav, rate);
    // Bytes per second: one channel of 2 bytes at 44100 frames. The next two fields are the bytes
    // per frame and the bits per sample.
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, uint32_t(samples.size()));
    return wav + samples;
}

class SystemSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, since mkdtemp replaces the XXXXXX in place with the name it has
        // chosen.
        char pattern[] = "/tmp/kelvaro-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        resources_ = pattern;
        ASSERT_TRUE(base::files::writeAtomically(resources_ / "glass.wav", toneWav(0.6)));
        ASSERT_TRUE(base::files::writeAtomically(resources_ / "noise.wav", "RIFF but nothing more"));
        base::paths::setResources(resources_);
        kits::resetSystemSound();
    }
    void TearDown() override {
        kits::resetSystemSound();
        base::paths::setResources({});
        std::filesystem::remove_all(resources_);
    }

    testsupport::MainLoop loop_;
    std::filesystem::path resources_;
};

TEST_F(SystemSoundTest, MadeFromAWavResource) {
    struct Case {
        const char* name;
        const char* type;
        bool made;
    };
    // The extension may come as the type or as part of the name, and both forms find the same
    // file. A file that exists but holds no sound gives null, just as a missing one does.
    const Case cases[] = {
        {"glass", "wav", true},  {"glass.wav", "", true},    {"missing", "wav", false},
        {"noise", "wav", false}, {"../glass", "wav", false}, {"/etc/passwd", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.type);
        EXPECT_EQ(SystemSound::create(c.name, c.type) != nullptr, c.made);
    }
    const auto glass = SystemSound::create("glass", "wav");
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->name(), "glass.wav");
    EXPECT_NEAR(glass->duration(), 0.6, 0.001);
}

TEST_F(SystemSoundTest, PlaysAreRecordedHeadless) {
    const auto glass = SystemSound::create("glass", "wav");
    ASSERT_NE(glass, nullptr);
    glass->play();
    glass->play();
    ASSERT_EQ(SystemSound::played().size(), 2u);
    EXPECT_EQ(SystemSound::played()[0].name, "glass.wav");
    EXPECT_FALSE(SystemSound::played()[0].audible) << "no window: nothing goes to a device";
    kits::resetSystemSound();
    EXPECT_TRUE(SystemSound::played().empty());
}

TEST_F(SystemSoundTest, PlaysThroughTheWindowHostsAudio) {
    // The last argument of 0 keeps a driver already set in the environment. Both variables must be
    // set before the window host starts SDL.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto glass = SystemSound::create("glass", "wav");
    ASSERT_NE(glass, nullptr);
    {
        // The host lives only in this block, and the checks below read the log after it has gone.
        host::WindowHost window;
        glass->play();
        glass->play();  // the device stays open for the next sound
        loop_.runUntilIdle();
    }
    ASSERT_EQ(SystemSound::played().size(), 2u);
    EXPECT_TRUE(SystemSound::played()[0].audible) << "the dummy driver takes the samples";
    EXPECT_TRUE(SystemSound::played()[1].audible);
}

}  // namespace
