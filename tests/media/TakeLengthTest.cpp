#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "MediaTestSupport.h"
#include "base/Clock.h"
#include "media/Capture.h"

// A take is as long as it was held: start and stop are moments of the capture clock, and the file's
// picture and sound each last from one to the other, whatever the encoder was doing meanwhile.
namespace {

using mediatest::TempDir;

class TakeLengthTest : public ::testing::Test {
  protected:
    TakeLengthTest() { media::resetCaptureStandIn(); }
    ~TakeLengthTest() override { media::resetCaptureStandIn(); }
    testsupport::MainLoop loop;
    TempDir dir;
};

void expectLength(const std::filesystem::path& file, double held) {
    const auto info = mediatest::inspect(file);
    ASSERT_TRUE(info.opened) << file;
    EXPECT_NEAR(info.duration, held, 0.1) << "the file";
    EXPECT_NEAR(info.videoDuration, held, 0.1) << "the picture";
    EXPECT_NEAR(info.audioDuration, held, 0.1) << "the sound";
}

// On the manual clock the encoder is left far behind: the take is stopped, then the clock runs on
// for seconds before the encoder has caught up. Nothing after the stop is written.
TEST_F(TakeLengthTest, OnTheManualClockATakeLastsFromStartToStopWhateverComesAfter) {
    auto rig = mediatest::makeRig();
    for (double held : {0.7, 3.0, 6.1}) {
        SCOPED_TRACE(held);
        auto log = std::make_shared<mediatest::RecordingLog>();
        const auto file = dir / ("take" + std::to_string(int(held * 10)) + ".mp4");
        rig.output->startRecording(file, log);
        loop.advance(held);
        rig.output->stopRecording();
        loop.advance(4.0);  // the clock goes on while the encoder finishes
        ASSERT_TRUE(mediatest::runUntil(loop, [&] { return log->finished(); }));
        loop.advance(1.0);
        ASSERT_EQ(log->events, (std::vector<std::string>{"start", "finish"}));
        EXPECT_NEAR(rig.output->recordedDuration(), held, 1e-6);
        expectLength(file, held);
    }
}

// The real clock on a machine whose processors are all busy: several takes of 2 to 8 seconds, from the
// simulator and from the device layer.
TEST_F(TakeLengthTest, OnALoadedMachineEachTakeLastsAsLongAsItWasHeld) {
    base::setClock(std::make_shared<base::SystemClock>());
    std::atomic<bool> burning{true};
    std::vector<std::thread> burners;
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) {
        burners.emplace_back([&burning] {
            volatile double x = 1;
            while (burning.load(std::memory_order_relaxed)) {
                for (int k = 0; k < 100000; ++k) x = std::sqrt(x + k);
            }
        });
    }
    std::vector<std::pair<std::filesystem::path, double>> takes;
    struct Case {
        const char* name;
        media::CaptureSetup setup;
        media::DevicePosition position;
        std::vector<double> lengths;
    };
    // The simulator, and a camera and a microphone of the device layer (lavfi's test sources).
    const std::vector<Case> cases = {
        {"simulator", media::CaptureSetup::standard(), media::DevicePosition::Back, {2.0, 5.0, 8.0}},
        {"device layer",
         media::CaptureSetup::devices({"lavfi", "testsrc2=size=640x480:rate=30"},
                                      media::DeviceInput{"lavfi", "sine=sample_rate=48000"}),
         media::DevicePosition::Unspecified,
         {2.0, 7.0}},
    };
    for (const Case& c : cases) {
        media::configureCaptureDevices(c.setup);
        auto rig = mediatest::makeRig(c.position);
        for (double wanted : c.lengths) {
            auto log = std::make_shared<mediatest::RecordingLog>();
            const auto file = dir / (std::string(c.name) + std::to_string(int(wanted)) + ".mp4");
            const double start = base::now();
            rig.output->startRecording(file, log);
            mediatest::runUntil(
                loop, [&] { return base::now() - start >= wanted; }, wanted + 5);
            const double stop = base::now();
            rig.output->stopRecording();
            ASSERT_TRUE(mediatest::runUntil(
                loop, [&] { return log->finished(); }, 120));
            ASSERT_EQ(log->events, (std::vector<std::string>{"start", "finish"}));
            takes.emplace_back(file, stop - start);
        }
    }
    burning = false;
    for (auto& burner : burners) burner.join();
    for (const auto& [file, held] : takes) {
        SCOPED_TRACE(file.filename().string() + " held " + std::to_string(held));
        expectLength(file, held);
    }
}

}  // namespace
