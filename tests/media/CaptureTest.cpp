/*
 * Records takes with a simulated camera and microphone and checks the movie files, the callbacks
 * and the preview, then checks the device list, inputs and settings on their own. A rig joins a
 * session to a movie output; starting it with a RecordingLog writes a file into the temporary
 * folder, and the log collects "start" and "finish" strings as the loop advances. Finishing takes
 * further turns of the loop after stopRecording(), so files are read only after the log has
 * finished or the loop has settled. The device set-up and the recording fault are shared by the
 * whole process, so tests that change them put them back.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>

#include "MediaTestSupport.h"
#include "base/Queue.h"
#include "gfx/Painter.h"
#include "media/Capture.h"
#include "media/Player.h"

namespace {

using media::DevicePosition;
using media::ErrorCode;
using mediatest::TempDir;

class CaptureTest : public ::testing::Test {
  protected:
    // The body runs after loop and dir are built, and the destructor's body before they go.
    // Resetting at both ends keeps a device set-up from leaking in from an earlier test or out to
    // a later one.
    CaptureTest() { media::resetCaptureStandIn(); }
    ~CaptureTest() override { media::resetCaptureStandIn(); }
    testsupport::MainLoop loop;
    TempDir dir;
};

TEST_F(CaptureTest, AThreeSecondTakeIsAnMp4OfThreeSecondsWithH264AndAac) {
    auto rig = mediatest::makeRig();
    const auto file = dir / "take.mp4";
    auto log = recordTake(loop, rig, file, 3.0);

    // Comparing the whole vector checks the order as well as the number of calls: a second
    // "finish" or a late "start" would fail here too.
    EXPECT_EQ(log->events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_FALSE(log->offMainThread);
    EXPECT_FALSE(rig.output->isRecording());
    // The output still reports the length of the take after it has ended, and to full double
    // precision, while the file below is allowed some slack.
    EXPECT_DOUBLE_EQ(rig.output->recordedDuration(), 3.0);
    const auto info = mediatest::inspect(file);
    ASSERT_TRUE(info.opened);
    EXPECT_EQ(info.brand, "isom");
    EXPECT_EQ(info.videoCodec, "h264");
    EXPECT_EQ(info.audioCodec, "aac");
    EXPECT_EQ(info.width, 480);
    EXPECT_EQ(info.height, 360);
    // A thirtieth of a second is allowed either way, so a file of about 2.967 to 3.033 s passes.
    EXPECT_NEAR(info.duration, 3.0, 1.0 / 30);

    // The player reads the same length.
    auto item = media::PlayerItem::make(media::Asset::withFile(file));
    // The item is made before its file has been read: the duration stays an empty optional until
    // the loop has run, and is filled by the time the status is ReadyToPlay.
    EXPECT_FALSE(item->duration().has_value());
    loop.settle();
    ASSERT_EQ(item->status(), media::PlayerItemStatus::ReadyToPlay);
    ASSERT_TRUE(item->duration().has_value());
    EXPECT_NEAR(*item->duration(), 3.0, 1.0 / 30);
}

// The red mark sits in the picture's top-left corner as the camera sees it; the front camera's
// picture is mirrored.
TEST_F(CaptureTest, TheFrontCamerasPictureIsMirrored) {
    struct Case {
        DevicePosition position;
        bool markOnTheLeft;
    };
    // Both probes are checked for each camera, so a picture with a mark in both corners, or in
    // neither, fails as well. In a frame 480 wide the probes are at x = 10 and x = 470, both at y
    // = 10.
    for (const Case& c : {Case{DevicePosition::Back, true}, Case{DevicePosition::Front, false}}) {
        SCOPED_TRACE(c.markOnTheLeft ? "back" : "front");
        auto rig = mediatest::makeRig(c.position, false);
        // Each case needs its own file name, because a take refuses to start on a file that
        // already exists.
        const auto file = dir / (c.markOnTheLeft ? "back.mp4" : "front.mp4");
        auto log = recordTake(loop, rig, file, 0.5);
        ASSERT_EQ(log->events, (std::vector<std::string>{"start", "finish"}));
        EXPECT_EQ(mediatest::inspect(file).audioCodec, "") << "no microphone, no sound";
        const auto frame = mediatest::decodeFrame(file, 0.2);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->isRed(10, 10), c.markOnTheLeft);
        EXPECT_EQ(frame->isRed(frame->width - 10, 10), !c.markOnTheLeft);
    }
}

// The simulator's captions (its clock, "Back Camera", "Torch off") describe the simulator, not the
// person: a take holds the picture without them, while the preview shows them whole.
TEST_F(CaptureTest, ATakeHoldsNoCaptionsAndThePreviewShowsThemWhole) {
    auto rig = mediatest::makeRig();
    const auto file = dir / "plain.mp4";
    recordTake(loop, rig, file, 1.0);
    // Three instants spread over the one-second take, so a caption that appears in only part of it
    // is still likely to be caught.
    for (double at : {0.1, 0.5, 0.9}) {
        const auto frame = mediatest::decodeFrame(file, at);
        ASSERT_TRUE(frame);
        int white = 0;
        for (int y = 0; y < frame->height; ++y) {
            for (int x = 0; x < frame->width; ++x) {
                // Three bytes per pixel and no padding between rows: at width 480, pixel x = 2, y
                // = 1 starts at byte (480 + 2) * 3 = 1446. The casts make the product size_t
                // rather than int.
                const uint8_t* p = &frame->data[(size_t(y) * size_t(frame->width) + size_t(x)) * 3];
                // Near white counts as white, since lossy coding shifts values a little: 225 of
                // 255 is about 0.88 of full brightness in each channel.
                if (p[0] > 225 && p[1] > 225 && p[2] > 225) ++white;
            }
        }
        EXPECT_EQ(white, 0) << "white text in the take at " << at << " s";
    }

    // A phone-sized preview: the picture filled and centred, the three caption lines in full at its
    // top left, below the screen's top row of buttons.
    auto preview = ui::make<media::CaptureVideoPreviewView>(rig.session);
    preview->setFrame(gfx::Rect(0, 0, 320, 568));
    // A new cairo image surface starts fully transparent, so a pixel the view leaves unpainted
    // reads as 0 in each channel and is not counted as white.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 568);
    cairo_t* cr = cairo_create(surface);
    {
        // The inner scope ends the painter before the cairo context it draws with is destroyed.
        gfx::Painter painter(cr);
        preview->draw(painter, preview->bounds());
    }
    cairo_destroy(cr);
    const gfx::Image drawn = gfx::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    // Counts near-white pixels in the rows from top up to, but not including, bottom. Only columns
    // 12 to 99 are looked at, the strip where the captions begin; white elsewhere in the preview
    // does not matter.
    auto whiteIn = [&](double top, double bottom) {
        int count = 0;
        for (double y = top; y < bottom; ++y) {
            for (double x = 12; x < 100; ++x) {
                const gfx::Color c = drawn.pixel({x, y});
                if (c.r() > 0.9 && c.g() > 0.9 && c.b() > 0.9) ++count;
            }
        }
        return count;
    };
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        // Lines are 14 * 1.3 = 18.2 apart and start below 80, so the baselines are 98.2, 116.4 and
        // 134.6. Each check covers the ten units above a baseline, such as 88.2 to 98.2, which is
        // where the letters stand.
        const double baseline = 80 + 14 * 1.3 * (line + 1);
        EXPECT_GT(whiteIn(baseline - 10, baseline), 5) << "the caption line is drawn";
    }
    EXPECT_EQ(whiteIn(0, 70), 0) << "nothing under the top row of buttons";
}

TEST_F(CaptureTest, SwitchingTheCameraDuringATakeChangesThePictureFromThenOn) {
    auto rig = mediatest::makeRig(DevicePosition::Back, false);
    auto log = std::make_shared<mediatest::RecordingLog>();
    const auto file = dir / "switch.mp4";
    rig.output->startRecording(file, log);
    loop.advance(0.5);
    // The swap happens between begin and commit while the output goes on recording. The old input
    // has to go first, because a session holds one input per media type and would refuse the
    // second camera.
    rig.session->beginConfiguration();
    // The rig was made without a microphone, so the first input is the camera's.
    rig.session->removeInput(rig.session->inputs().front());
    // In the standard set-up the back camera is listed first and the front one second, hence index
    // 1.
    rig.session->addInput(
        media::CaptureDeviceInput::make(media::CaptureDevice::devices(media::MediaType::Video)[1]));
    rig.session->commitConfiguration();
    loop.advance(0.5);
    rig.output->stopRecording();
    ASSERT_TRUE(mediatest::runUntil(loop, [&] { return log->finished(); }));
    EXPECT_EQ(log->events, (std::vector<std::string>{"start", "finish"}));
    // The switch comes 0.5 s into a take of 1.0 s, so 0.2 s falls in the back camera's part and
    // 0.8 s in the front camera's. The mark moves from the left corner to the right one within a
    // single file.
    const auto before = mediatest::decodeFrame(file, 0.2);
    const auto after = mediatest::decodeFrame(file, 0.8);
    ASSERT_TRUE(before && after);
    EXPECT_TRUE(before->isRed(10, 10));
    EXPECT_TRUE(after->isRed(after->width - 10, 10)) << "the front camera's mirrored picture";
}

TEST_F(CaptureTest, AFailedStartGivesOneFinishWithAnErrorAndNoStart) {
    struct Case {
        const char* name;
        // Brings about the failure, on disk or through the recording fault, and returns the path
        // to record to. It has to run after the fault is cleared and before the take starts.
        std::function<std::filesystem::path(TempDir&)> prepare;
        ErrorCode code;
        std::vector<std::string> events;
    };
    // Only the fault during the take lets a "start" through; the other cases fail before it and
    // give a lone "finish" with the reason. The refused name has 300 + 4 = 304 characters, more
    // than the 255 that common file systems allow for one name.
    const std::vector<Case> cases = {
        {"existing file",
         [](TempDir& d) {
             std::ofstream(d / "taken.mp4") << "keep me";
             return d / "taken.mp4";
         },
         ErrorCode::FileExists,
         {"finish:file exists"}},
        {"missing folder",
         [](TempDir& d) { return d / "nowhere" / "take.mp4"; },
         ErrorCode::FolderMissing,
         {"finish:folder missing"}},
        {"a name the file system refuses",
         [](TempDir& d) { return d / (std::string(300, 'n') + ".mp4"); },
         ErrorCode::WriteFailed,
         {"finish:write failed"}},
        {"fault at start",
         [](TempDir& d) {
             media::setRecordingFault(media::RecordingFault::FailToStart);
             return d / "fault.mp4";
         },
         ErrorCode::RecordingFailed,
         {"finish:recording failed"}},
        {"fault during the take",
         [](TempDir& d) {
             media::setRecordingFault(media::RecordingFault::FailDuringTake);
             return d / "broken.mp4";
         },
         ErrorCode::RecordingFailed,
         {"start", "finish:recording failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault is a global switch, so it is cleared before each case; otherwise a fault from
        // one case could decide the result of the next.
        media::setRecordingFault(media::RecordingFault::None);
        auto rig = mediatest::makeRig();
        const auto file = c.prepare(dir);
        auto log = recordTake(loop, rig, file, 1.0);
        EXPECT_EQ(log->events, c.events);
        ASSERT_TRUE(log->error);
        EXPECT_EQ(log->error->code, c.code);
        EXPECT_FALSE(rig.output->isRecording());
        // A refused start must leave the user's existing file as it was. In the other cases
        // nothing may remain at the path, not even the beginning of a take that broke off.
        if (c.code == ErrorCode::FileExists) {
            std::ifstream in(file);
            std::string kept;
            std::getline(in, kept);
            EXPECT_EQ(kept, "keep me");
        } else {
            // The overload with an error code is needed for the overlong name: the file system
            // reports an error for it rather than "not found", and the plain overload would throw.
            std::error_code ec;
            EXPECT_FALSE(std::filesystem::exists(file, ec));
        }
        // The output is free again: a good take follows.
        media::setRecordingFault(media::RecordingFault::None);
        // The same rig is used again, so this shows that a failure leaves the output usable. The
        // case's name goes into the file name to keep the paths of the cases apart.
        auto next = recordTake(loop, rig, dir / (std::string(c.name) + " next.mp4"), 0.2);
        EXPECT_EQ(next->events, (std::vector<std::string>{"start", "finish"}));
    }
}

TEST_F(CaptureTest, AnOutputWithoutARunningCameraFailsAndASecondStartIsRefused) {
    auto log = std::make_shared<mediatest::RecordingLog>();
    // This output was never added to a session, so it has no camera to record from and the
    // receiver gets a single finish with the reason.
    auto lone = media::CaptureMovieFileOutput::make();
    lone->startRecording(dir / "lone.mp4", log);
    loop.settle();
    EXPECT_EQ(log->events, (std::vector<std::string>{"finish:no running camera"}));

    auto rig = mediatest::makeRig();
    auto first = std::make_shared<mediatest::RecordingLog>();
    auto second = std::make_shared<mediatest::RecordingLog>();
    rig.output->startRecording(dir / "first.mp4", first);
    // The refusal goes to the second receiver alone. The first take keeps its own file and log and
    // ends normally, and no file is made for the second.
    rig.output->startRecording(dir / "second.mp4", second);
    loop.advance(0.3);
    rig.output->stopRecording();
    ASSERT_TRUE(mediatest::runUntil(loop, [&] { return first->finished(); }));
    EXPECT_EQ(first->events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(second->events, (std::vector<std::string>{"finish:busy"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "second.mp4"));
}

TEST_F(CaptureTest, NoCallbackReachesAReceiverThatIsGoneOrAnOutputReleasedDuringATake) {
    {
        auto rig = mediatest::makeRig();
        auto log = std::make_shared<mediatest::RecordingLog>();
        // A weak pointer sees whether anything still owns the log without keeping it alive itself.
        // If the output kept a strong reference, expired() would be false at the end.
        std::weak_ptr<mediatest::RecordingLog> watch = log;
        rig.output->startRecording(dir / "a.mp4", log);
        log.reset();  // the receiver goes before any callback
        loop.advance(0.5);
        rig.output->stopRecording();
        loop.settle();
        EXPECT_TRUE(watch.expired());
        // The take is completed even though nobody is left to hear of it.
        EXPECT_TRUE(std::filesystem::exists(dir / "a.mp4"));
    }
    {
        auto rig = mediatest::makeRig();
        auto log = std::make_shared<mediatest::RecordingLog>();
        rig.output->startRecording(dir / "b.mp4", log);
        // Waits for the "start" first, so the log's final content is exact: that one event, and no
        // finish after the release.
        mediatest::runUntil(loop, [&] { return !log->events.empty(); });
        loop.advance(0.5);
        // Both the session and the rig hold the output, so it has to be dropped from both before
        // it is really released.
        rig.session->removeOutput(rig.output);
        rig.output.reset();  // released in the middle of the take
        loop.settle();
        EXPECT_EQ(log->events, (std::vector<std::string>{"start"}));
    }
    {
        // The whole set-up dropped during a take: the take ends, nothing is called, nothing leaks.
        auto log = std::make_shared<mediatest::RecordingLog>();
        {
            auto rig = mediatest::makeRig();
            rig.output->startRecording(dir / "c.mp4", log);
            loop.advance(0.4);
        }
        loop.settle();
        // Unlike the block above, this one does not wait for a start before letting go, so the
        // log, alive all along, must stay empty.
        EXPECT_TRUE(log->events.empty());
    }
}

TEST_F(CaptureTest, StoppingTheSessionEndsTheTake) {
    auto rig = mediatest::makeRig();
    auto log = std::make_shared<mediatest::RecordingLog>();
    rig.output->startRecording(dir / "take.mp4", log);
    loop.advance(1.0);
    // stopRecording() is not called: stopping the session alone has to close the file properly and
    // give a finish without an error, at the length reached by then.
    rig.session->stopRunning();
    ASSERT_TRUE(mediatest::runUntil(loop, [&] { return log->finished(); }));
    EXPECT_EQ(log->events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_NEAR(mediatest::inspect(dir / "take.mp4").duration, 1.0, 1.0 / 30);
}

TEST(CaptureDevices, SetUpsListCamerasInOrderWithTheirPositionsAndTorches) {
    struct Case {
        const char* name;
        media::CaptureSetup setup;
        std::vector<std::pair<DevicePosition, bool>> cameras;  // position, torch
        const char* defaultCamera;                             // nullptr: none
        bool microphone;
    };
    const std::vector<Case> cases = {
        {"standard",
         media::CaptureSetup::standard(),
         {{DevicePosition::Back, true}, {DevicePosition::Front, false}},
         "Back Camera",
         true},
        {"none", media::CaptureSetup::none(), {}, nullptr, false},
        {"no front",
         media::CaptureSetup::withoutFront(),
         {{DevicePosition::Back, true}},
         "Back Camera",
         true},
        {"no torch",
         media::CaptureSetup::withoutTorch(),
         {{DevicePosition::Back, false}, {DevicePosition::Front, false}},
         "Back Camera",
         true},
        {"extra",
         media::CaptureSetup::withExternalCamera(),
         {{DevicePosition::Back, true}, {DevicePosition::Front, false}, {DevicePosition::Unspecified, false}},
         "Back Camera",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        media::configureCaptureDevices(c.setup);
        const auto cameras = media::CaptureDevice::devices(media::MediaType::Video);
        // An assertion that returns on failure, because the loop below indexes the expected list
        // by the cameras found.
        ASSERT_EQ(cameras.size(), c.cameras.size());
        for (size_t i = 0; i < cameras.size(); ++i) {
            EXPECT_EQ(cameras[i]->position(), c.cameras[i].first);
            EXPECT_EQ(cameras[i]->hasTorch(), c.cameras[i].second);
            EXPECT_EQ(cameras[i]->isTorchModeSupported(media::TorchMode::On), c.cameras[i].second);
        }
        EXPECT_EQ(media::CaptureDevice::devices(media::MediaType::Video), cameras) << "stable order";
        const auto camera = media::CaptureDevice::defaultDevice(media::MediaType::Video);
        // A missing default camera is turned into the word "none" on both sides, so the null case
        // is compared as text and no null pointer is dereferenced.
        EXPECT_EQ(camera ? camera->localizedName() : std::string("none"),
                  c.defaultCamera ? c.defaultCamera : "none");
        EXPECT_EQ(media::CaptureDevice::defaultDevice(media::MediaType::Audio) != nullptr, c.microphone);
    }
    // These tests have no fixture to reset the devices for them, so each has to do it itself.
    media::resetCaptureStandIn();
}

// The application's set-up is chosen (a real camera probed) when the devices are first listed, once.
TEST(CaptureDevices, ASetUpChosenOnFirstUseIsMadeOnceWhenTheDevicesAreFirstListed) {
    // Counts the calls of the set-up functions. They hold a reference to this local, so none may
    // still be pending when the test returns; the configure and reset calls below displace the
    // later two.
    int made = 0;
    media::configureCaptureDevicesOnFirstUse([&made] {
        ++made;
        return media::CaptureSetup::withoutFront();
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(media::CaptureDevice::devices(media::MediaType::Video).size(), 1u);
    EXPECT_EQ(media::CaptureDevice::defaultDevice(media::MediaType::Video)->position(), DevicePosition::Back);
    // The devices have been asked for twice by now, yet the function ran once, at the first
    // listing.
    EXPECT_EQ(made, 1);

    // A set-up installed meanwhile, or the reset, wins over a pending one.
    media::configureCaptureDevicesOnFirstUse([&made] {
        ++made;
        return media::CaptureSetup::none();
    });
    media::configureCaptureDevices(media::CaptureSetup::withExternalCamera());
    EXPECT_EQ(media::CaptureDevice::devices(media::MediaType::Video).size(), 3u);
    media::configureCaptureDevicesOnFirstUse([&made] {
        ++made;
        return media::CaptureSetup::none();
    });
    media::resetCaptureStandIn();
    // Two cameras are the standard set-up, not the empty one that was pending; the count of 1
    // below confirms that neither displaced function ran.
    EXPECT_EQ(media::CaptureDevice::devices(media::MediaType::Video).size(), 2u);
    EXPECT_EQ(made, 1);
}

TEST(CaptureDevices, InputsFailOnDemandAndACameraInputHasTheMediumAperture) {
    media::resetCaptureStandIn();
    const auto camera = media::CaptureDevice::defaultDevice(media::MediaType::Video);
    for (ErrorCode failure : {ErrorCode::AccessRefused, ErrorCode::DeviceBusy}) {
        // The failure stays set on the device until it is cleared with nullopt. While it is set,
        // make() returns null and hands the same code back through the optional error.
        camera->setInputFailure(failure);
        std::optional<media::Error> error;
        EXPECT_EQ(media::CaptureDeviceInput::make(camera, &error), nullptr);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, failure);
    }
    camera->setInputFailure(std::nullopt);
    std::optional<media::Error> error;
    const auto input = media::CaptureDeviceInput::make(camera, &error);
    ASSERT_NE(input, nullptr);
    EXPECT_FALSE(error);
    ASSERT_EQ(input->ports().size(), 1u);
    EXPECT_EQ(input->ports()[0].mediaType, media::MediaType::Video);
    EXPECT_EQ(input->ports()[0].cleanAperture.width, 480);
    EXPECT_EQ(input->ports()[0].cleanAperture.height, 360);

    const auto mic =
        media::CaptureDeviceInput::make(media::CaptureDevice::defaultDevice(media::MediaType::Audio));
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(mic->ports()[0].mediaType, media::MediaType::Audio);

    // A session takes one input per media type, never a null one.
    auto session = media::CaptureSession::make();
    EXPECT_FALSE(session->addInput(nullptr));
    EXPECT_TRUE(session->addInput(input));
    // Refused because the session already has a video input; the microphone after it is accepted,
    // being of another media type.
    EXPECT_FALSE(session->addInput(media::CaptureDeviceInput::make(camera)));
    EXPECT_TRUE(session->addInput(mic));
    EXPECT_EQ(session->videoDevice(), camera);
    EXPECT_TRUE(session->hasAudioInput());
    session->removeInput(input);
    EXPECT_EQ(session->videoDevice(), nullptr);
    // An unsupported preset is refused and the session keeps the one it had.
    EXPECT_FALSE(session->setSessionPreset("High"));
    EXPECT_EQ(session->sessionPreset(), media::kSessionPresetMedium);
    media::resetCaptureStandIn();
}

TEST(CaptureDevices, SettingsChangeOnlyUnderTheLockAndWhereSupported) {
    media::resetCaptureStandIn();
    const auto cameras = media::CaptureDevice::devices(media::MediaType::Video);
    const auto& back = cameras[0];
    const auto& front = cameras[1];

    // Without the lock a setter returns false and changes nothing, even though this camera has a
    // torch. A failed lock attempt, tried next, gives no right to change settings either.
    EXPECT_FALSE(back->setTorchMode(media::TorchMode::On)) << "not locked";
    EXPECT_EQ(back->torchMode(), media::TorchMode::Off);

    back->setLockFails(true);
    std::optional<media::Error> error;
    EXPECT_FALSE(back->lockForConfiguration(&error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(back->setFocusPointOfInterest({0.2, 0.3}));
    back->setLockFails(false);

    // From a global-queue thread, as callers do.
    base::globalQueue().async([back, front] {
        // The lambda holds its own copies of both device handles. A failed ASSERT here leaves only
        // the lambda, not the test, so the state is checked again on the main thread after the
        // wait.
        ASSERT_TRUE(back->lockForConfiguration());
        EXPECT_TRUE(back->setFocusPointOfInterest({0.2, 0.3}));
        EXPECT_TRUE(back->setFocusMode(media::FocusMode::AutoFocus));
        EXPECT_TRUE(back->setExposurePointOfInterest({0.4, 0.5}));
        EXPECT_TRUE(back->setExposureMode(media::ExposureMode::ContinuousAutoExposure));
        EXPECT_TRUE(back->setSubjectAreaChangeMonitoringEnabled(true));
        EXPECT_TRUE(back->setTorchMode(media::TorchMode::On));
        back->unlockForConfiguration();
        ASSERT_TRUE(front->lockForConfiguration());
        EXPECT_FALSE(front->setTorchMode(media::TorchMode::On)) << "no torch";
        // Support is decided setting by setting: under the same lock the front camera refuses a
        // focus point but takes an exposure point.
        EXPECT_FALSE(front->setFocusPointOfInterest({0.1, 0.1})) << "fixed focus";
        EXPECT_TRUE(front->setExposurePointOfInterest({0.1, 0.1}));
        front->unlockForConfiguration();
    });
    ASSERT_TRUE(base::waitForGlobalQueue(10));
    EXPECT_FALSE(back->isLocked());
    EXPECT_EQ(back->focusPointOfInterest().x, 0.2);
    EXPECT_EQ(back->focusMode(), media::FocusMode::AutoFocus);
    EXPECT_EQ(back->exposurePointOfInterest().y, 0.5);
    EXPECT_TRUE(back->isSubjectAreaChangeMonitoringEnabled());
    EXPECT_EQ(back->torchMode(), media::TorchMode::On);
    EXPECT_EQ(front->torchMode(), media::TorchMode::Off);
    EXPECT_FALSE(front->isFocusPointOfInterestSupported());
    media::resetCaptureStandIn();
    // The torch was left on above. The device is fetched anew because the local handle still
    // refers to the one from before the reset.
    EXPECT_EQ(media::CaptureDevice::defaultDevice(media::MediaType::Video)->torchMode(),
              media::TorchMode::Off)
        << "a reset brings fresh devices";
}

TEST_F(CaptureTest, ThePreviewFillsItsBoundsWithTheSessionsPicture) {
    auto rig = mediatest::makeRig();
    auto preview = ui::make<media::CaptureVideoPreviewView>(rig.session);
    EXPECT_EQ(preview->videoGravity(), gfx::ContentMode::AspectFill);
    EXPECT_EQ(preview->session(), rig.session);
    const gfx::Image picture = rig.session->currentPicture();
    EXPECT_EQ(picture.pixelWidth(), 480);
    EXPECT_EQ(picture.pixelHeight(), 360);

    // Painted in a tall frame the picture covers it all: its left and right parts are cut off, so
    // the corner mark is out of sight; fitted, it would show under a bar.
    auto paintAt = [&](gfx::Point p) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 300);
        cairo_t* cr = cairo_create(surface);
        {
            gfx::Painter painter(cr);
            preview->draw(painter, preview->bounds());
        }
        cairo_destroy(cr);
        gfx::Color c = gfx::Image::fromSurface(surface).pixel(p);
        cairo_surface_destroy(surface);
        return c;
    };
    preview->setFrame(gfx::Rect(0, 0, 120, 300));
    // To fill 120 x 300, the 480 x 360 picture is scaled by 300 / 360 to 400 x 300, which cuts 140
    // off each side. The red corner lies in the part cut off, so the point 2, 2 must not be red.
    EXPECT_EQ(paintAt({60, 2}).a(), 1) << "covered to the top edge";
    EXPECT_FALSE(paintAt({2, 2}).r() > 0.65 && paintAt({2, 2}).g() < 0.35);
    preview->setVideoGravity(gfx::ContentMode::AspectFit);
    EXPECT_EQ(paintAt({60, 2}).a(), 0) << "fitted: nothing above the picture";
    // Fitted, the picture is scaled by 120 / 480 to 120 x 90 and centred, so it begins at y = 150
    // - 45 = 105. The probe is 2 below that, at y = 107, and the earlier probe at y = 2 lies in
    // the empty bar above.
    EXPECT_GT(paintAt({2, 300 / 2.0 - 120 * 360 / 480.0 / 2 + 2}).r(), 0.65) << "the corner mark";

    rig.session->stopRunning();
    EXPECT_TRUE(rig.session->currentPicture().empty());
}

}  // namespace
