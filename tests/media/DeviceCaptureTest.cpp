#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "base/Clock.h"
#include "media/Capture.h"

// A camera and a microphone read through the device layer (libavdevice). Its lavfi input stands in for
// the hardware: a test picture and a sine go through the same opening, decoding, scaling, resampling
// and time stamping as a V4L2 camera and an ALSA or PulseAudio microphone do.
namespace {

using media::CaptureSetup;
using media::DeviceInput;
using mediatest::TempDir;

const DeviceInput kCamera{"lavfi", "testsrc2=size=640x480:rate=25"};
const DeviceInput kMicrophone{"lavfi", "sine=frequency=440:sample_rate=48000"};

class DeviceCaptureTest : public ::testing::Test {
  protected:
    DeviceCaptureTest() {
        base::setClock(std::make_shared<base::SystemClock>());
        media::resetCaptureStandIn();
    }
    ~DeviceCaptureTest() override { media::resetCaptureStandIn(); }
    testsupport::MainLoop loop;
    TempDir dir;
};

double brightness(const mediatest::Rgb& frame) {
    double sum = 0;
    for (uint8_t v : frame.data) sum += v;
    return sum / double(frame.data.size());
}

TEST_F(DeviceCaptureTest, TakesFromTheDeviceLayerAreAsLongAsHeldWithItsPictureAndSound) {
    media::configureCaptureDevices(CaptureSetup::devices(kCamera, kMicrophone));
    const auto camera = media::CaptureDevice::defaultDevice(media::MediaType::Video);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->deviceInput(), kCamera);
    auto rig = mediatest::makeRig(media::DevicePosition::Unspecified, true);

    // The preview shows the device's picture, at the capture size, once the first one is read.
    ASSERT_TRUE(mediatest::runUntil(
        loop, [&] { return !rig.session->currentPicture().empty(); }, 20))
        << rig.session->deviceError();
    EXPECT_EQ(rig.session->currentPicture().pixelWidth(), 480);
    EXPECT_EQ(rig.session->currentPicture().pixelHeight(), 360);
    EXPECT_EQ(rig.session->deviceError(), "");

    for (double wanted : {1.5, 3.2}) {
        SCOPED_TRACE(wanted);
        auto log = std::make_shared<mediatest::RecordingLog>();
        const auto file = dir / ("device" + std::to_string(int(wanted * 10)) + ".mp4");
        const double start = base::now();
        rig.output->startRecording(file, log);
        mediatest::runUntil(
            loop, [&] { return base::now() - start >= wanted; }, wanted + 5);
        const double held = base::now() - start;
        rig.output->stopRecording();
        ASSERT_TRUE(mediatest::runUntil(
            loop, [&] { return log->finished(); }, 60));
        ASSERT_EQ(log->events, (std::vector<std::string>{"start", "finish"}));
        const auto info = mediatest::inspect(file);
        ASSERT_TRUE(info.opened);
        EXPECT_EQ(info.videoCodec, "h264");
        EXPECT_EQ(info.audioCodec, "aac");
        EXPECT_EQ(info.width, 480);
        EXPECT_EQ(info.height, 360);
        EXPECT_NEAR(info.duration, held, 0.1);
        EXPECT_NEAR(info.videoDuration, held, 0.1);
        EXPECT_NEAR(info.audioDuration, held, 0.1);
        // The test picture, not the simulator's (whose top-left 60 x 60 corner is red) nor black. The
        // points lie in that corner where the test picture is far from red at every moment (at 10, 10
        // it is an orange that the encoder can push over the line).
        const auto frame = mediatest::decodeFrame(file, held / 2);
        ASSERT_TRUE(frame);
        EXPECT_GT(brightness(*frame), 30);
        EXPECT_FALSE(frame->isRed(30, 20) && frame->isRed(50, 15));
    }
}

// A camera that falls behind (a busy phone) gives its pictures late or not at all while a take runs:
// the take shows the newest picture it has, however old, and is never black. Here, on the manual
// clock, the camera gives one picture a minute: the one before the take, taken two seconds before its
// start, and then none until long after the take is finished.
TEST(DeviceCaptureLateCameraTest, ATakeThatGetsNoNewPictureShowsTheCamerasLastOneThroughout) {
    testsupport::MainLoop loop;
    TempDir dir;
    media::resetCaptureStandIn();
    media::configureCaptureDevices(CaptureSetup::devices({"lavfi", "testsrc2=size=640x480:rate=1/60"}, {}));
    {
        auto rig = mediatest::makeRig(media::DevicePosition::Unspecified, false);
        ASSERT_TRUE(mediatest::runUntil(
            loop, [&] { return !rig.session->currentPicture().empty(); }, 20))
            << rig.session->deviceError();
        loop.advance(2.0);
        const auto file = dir / "late.mp4";
        auto log = std::make_shared<mediatest::RecordingLog>();
        rig.output->startRecording(file, log);
        loop.advance(1.5);
        rig.output->stopRecording();
        ASSERT_TRUE(mediatest::runUntil(
            loop, [&] { return log->finished(); }, 60));
        ASSERT_EQ(log->events, (std::vector<std::string>{"start", "finish"}));
        const auto info = mediatest::inspect(file);
        EXPECT_NEAR(info.videoDuration, 1.5, 1e-6);
        for (double at : {0.0, 0.75, 1.45}) {
            SCOPED_TRACE(at);
            const auto frame = mediatest::decodeFrame(file, at);
            ASSERT_TRUE(frame);
            EXPECT_GT(brightness(*frame), 30);
        }
    }
    media::resetCaptureStandIn();
}

TEST_F(DeviceCaptureTest, ADeviceThatDoesNotOpenLeavesTheSimulator) {
    std::string note;
    const CaptureSetup none = CaptureSetup::forCamera("/dev/no-such-camera", &note);
    EXPECT_NE(note.find("/dev/no-such-camera"), std::string::npos) << note;
    ASSERT_EQ(none.cameras.size(), CaptureSetup::standard().cameras.size());
    EXPECT_FALSE(none.cameras.front().device);

    const CaptureSetup synthetic = CaptureSetup::forCamera("synthetic", &note);
    EXPECT_EQ(note, "");
    EXPECT_FALSE(synthetic.cameras.front().device);

    const CaptureSetup lavfi = CaptureSetup::forCamera("lavfi:" + kCamera.name, &note);
    ASSERT_EQ(lavfi.cameras.size(), 1u);
    EXPECT_EQ(lavfi.cameras.front().device, kCamera);
}

}  // namespace
