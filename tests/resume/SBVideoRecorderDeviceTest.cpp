/*
 * Runs the recorder engine against different sets of simulated cameras and microphones and checks
 * both what the engine reports and the state the devices are left in. A set of devices has to be
 * configured before makeEngine, because the engine picks its inputs while it is built. Switching
 * the camera takes effect at once, but torch and focus changes are queued, so the tests settle the
 * loop before they read those from a device. Most tests are tables whose rows run in one loop, so
 * engine and device state must be renewed between rows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RecorderTestSupport.h"
#include "base/Queue.h"

namespace fs = std::filesystem;

namespace resumetest {
namespace {

using media::CameraConfig;
using media::CaptureDevice;
using media::CaptureSetup;
using media::DevicePosition;
using media::ErrorCode;
using media::ExposureMode;
using media::FocusMode;
using media::MediaType;
using media::TorchMode;

using DeviceTest = RecorderTest;

// Looks the camera up by name among the devices configured at this moment. The name must belong to
// the current setup: a miss is recorded as a failure and gives null, and callers use the result
// straight away.
std::shared_ptr<CaptureDevice> camera(const std::string& name) {
    for (const auto& device : CaptureDevice::devices(MediaType::Video)) {
        if (device->localizedName() == name) return device;
    }
    ADD_FAILURE() << "no camera " << name;
    return nullptr;
}

std::shared_ptr<CaptureDevice> microphone() {
    return CaptureDevice::defaultDevice(MediaType::Audio);
}

// An engine without a camera input gives an empty name, which is how the tables below write "no
// camera".
std::string inputCamera(const SBVideoRecorder& engine) {
    const auto& input = engine.videoDeviceInput();
    return input ? input->device()->localizedName() : "";
}

// Neither camera here is marked as a back camera. The side camera can be chosen at the start
// because it is not in front, but a later switch finds nothing at the back to return to.
CaptureSetup sideAndFront() {
    CaptureSetup setup;
    setup.cameras = {{"Side Camera", DevicePosition::Unspecified, false, true, std::nullopt},
                     {"Front Camera", DevicePosition::Front, false, false, std::nullopt}};
    return setup;
}

// Each row builds a fresh engine on one set of devices. Without a usable camera the microphone is
// left out as well, even if it works: the rows with a refused or busy back camera expect no sound.
// The reverse does not hold, since a refused microphone leaves the camera running.
TEST_F(DeviceTest, TheDevicesDecideTheFlagsTheCameraAndTheInputs) {
    struct Case {
        const char* name;
        CaptureSetup setup;
        // Run between configuring the devices and building the engine: it needs the devices to
        // exist, and the engine must meet the failure when it asks for its inputs.
        std::function<void()> fault;
        // The camera flag also decides whether the session runs and whether a preview layer and a
        // movie output exist. The front and torch flags are what the engine reports as supported,
        // not what is in use.
        bool camera, front, torch;
        const char* cameraName;  // of the session's camera input; "" for none
        bool sound;
    };
    const auto none = [] {};
    // Called on the spot, so this is a setup value like the others in the table and not a
    // function.
    const auto noMicrophone = [] {
        CaptureSetup setup = CaptureSetup::standard();
        setup.microphone = false;
        return setup;
    }();
    CaptureSetup onlyFront;
    onlyFront.cameras = {{"Front Camera", DevicePosition::Front, false, false, std::nullopt}};
    const std::vector<Case> cases = {
        {"back with torch and front", CaptureSetup::standard(), none, true, true, true, "Back Camera", true},
        {"no device", CaptureSetup::none(), none, false, false, false, "", false},
        {"no front camera", CaptureSetup::withoutFront(), none, true, false, true, "Back Camera", true},
        {"no torch", CaptureSetup::withoutTorch(), none, true, true, false, "Back Camera", true},
        // The last camera not in front is the one recorded with, and it has no torch.
        {"an extra external camera", CaptureSetup::withExternalCamera(), none, true, true, false,
         "External Camera", true},
        {"only a front camera", onlyFront, none, false, false, false, "", false},
        {"no microphone", noMicrophone, none, true, true, true, "Back Camera", false},
        {"camera access refused", CaptureSetup::standard(),
         [] { camera("Back Camera")->setInputFailure(ErrorCode::AccessRefused); }, false, false, false, "",
         false},
        {"camera busy", CaptureSetup::standard(),
         [] { camera("Back Camera")->setInputFailure(ErrorCode::DeviceBusy); }, false, false, false, "",
         false},
        {"microphone refused", CaptureSetup::standard(),
         [] { microphone()->setInputFailure(ErrorCode::AccessRefused); }, true, true, true, "Back Camera",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine of the row before goes first, so that it is not alive while the devices it
        // used are replaced.
        engine.reset();
        media::configureCaptureDevices(c.setup);
        c.fault();
        makeEngine();

        EXPECT_EQ(engine->isCameraSupported(), c.camera);
        EXPECT_EQ(engine->isFrontCameraSupported(), c.front);
        EXPECT_EQ(engine->isTorchSupported(), c.torch);
        // Support is not use: a new engine starts with the torch off and away from the front side,
        // whatever the devices offer.
        EXPECT_FALSE(engine->isTorchOn());
        EXPECT_FALSE(engine->isUsingFrontCamera());
        EXPECT_EQ(inputCamera(*engine), c.cameraName);

        const auto& session = engine->captureSession();
        ASSERT_TRUE(session);
        const auto video = session->videoDevice();
        // The session must agree with the engine about the camera. The device is null when there
        // is no camera input, hence the fallback to an empty name.
        EXPECT_EQ(video ? video->localizedName() : "", c.cameraName);
        EXPECT_EQ(session->hasAudioInput(), c.sound);
        // A bool converts to 0 or 1, so this is the number of expected inputs: 1 + 1 = 2 with
        // both, 1 + 0 = 1 without a microphone, 0 + 0 = 0 when the camera is refused.
        EXPECT_EQ(session->inputs().size(), size_t(c.camera) + size_t(c.sound));
        EXPECT_EQ(session->isRunning(), c.camera);
        EXPECT_EQ(bool(engine->preViewLayer()), c.camera);
        EXPECT_EQ(bool(engine->movieFileOutput()), c.camera);
        // The layer and the device are null without a camera, so they may be used only inside this
        // branch.
        if (c.camera) {
            EXPECT_EQ(session->sessionPreset(), media::kSessionPresetMedium);
            EXPECT_EQ(session->outputs().size(), 1u);
            EXPECT_EQ(engine->preViewLayer()->session(), session);
            EXPECT_EQ(engine->preViewLayer()->videoGravity(), gfx::ContentMode::AspectFill);
            EXPECT_EQ(video->exposureMode(), ExposureMode::ContinuousAutoExposure);
            // Setting the camera up must not leave its configuration lock held, or later focus and
            // torch changes could not rely on getting it.
            EXPECT_FALSE(video->isLocked());
        }
    }
}

// Goes through the engine's calls with no device at all. Each must return quietly, without a
// message, a file or a counted take; the one thing that changes is the torch flag, which records
// the request even though no torch can follow it.
TEST_F(DeviceTest, WithoutACameraNothingRecordsAndNothingIsSent) {
    media::configureCaptureDevices(CaptureSetup::none());
    makeEngine();
    const fs::path file = videoFile("nothing.mp4");
    engine->startRecordingToOutputFileURL(file);
    // One second is time for twenty ticks of 0.05 s, so a take that had started by mistake would
    // show itself in the log.
    loop.advance(1.0);
    engine->stopCurrentVideoRecording();
    engine->switchCamera();
    engine->openTorch(true);
    engine->focusInPoint({100, 100});
    engine->deleteLastVideo();
    engine->deleteAllVideo();
    // Gives delayed and queued work the chance to send something before the log is declared empty.
    loop.advance(1.0);
    loop.settle();
    EXPECT_TRUE(log->messages.empty()) << log->kinds();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(engine->getVideoCount(), 0u);
    EXPECT_EQ(engine->getTotalVideoDuration(), 0.0);
    EXPECT_TRUE(engine->isTorchOn()) << "the flag follows the wish";
    // There is no preview layer to convert with, so any point gives the centre of the picture.
    const gfx::Point centre = engine->convertToPointOfInterestFromViewCoordinates({10, 20});
    EXPECT_EQ(centre.x, 0.5);
    EXPECT_EQ(centre.y, 0.5);
}

// Actions, then the camera of the session's input after each, the side, the torch wish and the back
// camera's torch once the queued torch changes are done.
TEST_F(DeviceTest, SwitchAndTorchLeaveTheDevicesAsAsked) {
    enum Action { TorchOn, TorchOff, Switch };
    struct Case {
        const char* name;
        CaptureSetup setup;
        std::function<void()> fault;
        // Carried out one after the other without running the loop in between, so several torch
        // changes can be waiting in the queue together.
        std::vector<Action> actions;
        std::vector<std::string> cameras;  // at the start and after each action
        // The wish is the engine's own flag and can differ from the torch itself: on a camera
        // without a torch the wish becomes true while the mode stays Off.
        bool front, torchWish;
        TorchMode backTorch;
    };
    const auto none = [] {};
    // Compare the two rows in which a switch fails after the torch was turned on. With no front
    // camera the switch ends before it touches the torch, so wish and torch stay on. When the
    // front camera exists but gives no input, the torch has already been turned off by then and
    // stays off, although the back camera is kept.
    const std::vector<Case> cases = {
        {"torch on",
         CaptureSetup::standard(),
         none,
         {TorchOn},
         {"Back Camera", "Back Camera"},
         false,
         true,
         TorchMode::On},
        {"torch on, off and on again at once",
         CaptureSetup::standard(),
         none,
         {TorchOn, TorchOff, TorchOn},
         {"Back Camera", "Back Camera", "Back Camera", "Back Camera"},
         false,
         true,
         TorchMode::On},
        {"torch on then switch: the torch goes off first",
         CaptureSetup::standard(),
         none,
         {TorchOn, Switch},
         {"Back Camera", "Back Camera", "Front Camera"},
         true,
         false,
         TorchMode::Off},
        {"switch there and back",
         CaptureSetup::standard(),
         none,
         {Switch, Switch},
         {"Back Camera", "Front Camera", "Back Camera"},
         false,
         false,
         TorchMode::Off},
        {"no front camera: the switch is ignored, the torch stays",
         CaptureSetup::withoutFront(),
         none,
         {TorchOn, Switch},
         {"Back Camera", "Back Camera", "Back Camera"},
         false,
         true,
         TorchMode::On},
        {"the front camera gives no input: the back camera stays",
         CaptureSetup::standard(),
         [] { camera("Front Camera")->setInputFailure(ErrorCode::DeviceBusy); },
         {TorchOn, Switch},
         {"Back Camera", "Back Camera", "Back Camera"},
         false,
         false,
         TorchMode::Off},
        {"no torch: only the wish changes",
         CaptureSetup::withoutTorch(),
         none,
         {TorchOn},
         {"Back Camera", "Back Camera"},
         false,
         true,
         TorchMode::Off},
        // The front side is the last camera not at the back, which here is the external one.
        {"an external camera",
         CaptureSetup::withExternalCamera(),
         none,
         {Switch, Switch},
         {"External Camera", "External Camera", "Back Camera"},
         false,
         false,
         TorchMode::Off},
        {"no camera at the back to return to",
         sideAndFront(),
         none,
         {Switch, Switch},
         {"Side Camera", "Front Camera", "Front Camera"},
         true,
         false,
         TorchMode::Off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        media::configureCaptureDevices(c.setup);
        c.fault();
        makeEngine();
        // The list starts with the camera chosen at construction, so it ends up one entry longer
        // than the actions: two switches give three names.
        std::vector<std::string> cameras = {inputCamera(*engine)};
        for (Action action : c.actions) {
            if (action == Switch) {
                engine->switchCamera();
            } else {
                engine->openTorch(action == TorchOn);
            }
            // Read before the loop runs, which proves that the input is exchanged inside
            // switchCamera itself and not in queued work.
            cameras.push_back(inputCamera(*engine));
        }
        // The torch changes are carried out here, in the order they were asked for: on, off, on
        // must end with the torch on.
        loop.settle();
        EXPECT_EQ(cameras, c.cameras);
        EXPECT_EQ(engine->isUsingFrontCamera(), c.front);
        EXPECT_EQ(engine->isTorchOn(), c.torchWish);
        // The torch is read from the default video device and not from the engine's input, because
        // after a switch the input is another camera.
        const auto back = CaptureDevice::defaultDevice(MediaType::Video);
        EXPECT_EQ(back->torchMode(), c.backTorch);
        EXPECT_FALSE(back->isLocked());
        const auto& session = engine->captureSession();
        // A configuration that was begun must also be committed, on the path where the new camera
        // gives no input too.
        EXPECT_FALSE(session->isConfiguring());
        // A switch has to take the old camera's input out before the new one counts, and put the
        // old one back if the new one fails; either way two inputs remain.
        EXPECT_EQ(session->inputs().size(), 2u) << "one camera and the microphone";
        EXPECT_EQ(session->videoDevice(), engine->videoDeviceInput()->device());
        EXPECT_TRUE(session->isRunning());
    }
}

// The point of interest is given in the axes of the landscape picture, so the tap's axes are
// swapped: x grows with the tap's y, and y shrinks as the tap's x grows. For the first row, (100,
// 200) gives x = 200 / 568, about 0.352, and y = 1 - 153 / 426, about 0.641. In the landscape
// preview the picture is 640 high and 140 is cut at top and bottom, so (100, 50) gives x = 190 /
// 640 = 0.296875 and y = 380 / 480, about 0.792.
TEST_F(DeviceTest, APointOfThePreviewBecomesTheCamerasPointOfInterest) {
    struct Case {
        const char* name;
        gfx::Size preview;
        gfx::Point tap;
        gfx::Point expected;
    };
    // The landscape picture (480 x 360) fills a portrait preview by its height: 426 points wide, 53
    // cut at each side; a landscape preview of the same shape by its width, 640 high.
    const std::vector<Case> cases = {
        {"portrait 320 x 568", {320, 568}, {100, 200}, {200.0 / 568, 1 - (100.0 + 53) / 426}},
        {"portrait, top left", {320, 568}, {0, 0}, {0, 1 - 53.0 / 426}},
        {"portrait, centre", {320, 568}, {160, 284}, {0.5, 0.5}},
        {"landscape 480 x 360", {480, 360}, {100, 50}, {(50.0 + 140) / 640, (480.0 - 100) / 480}},
        {"landscape, bottom right", {480, 360}, {480, 360}, {500.0 / 640, 0}},
        {"a preview not laid out", {0, 0}, {100, 50}, {0.5, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeEngine();
        // The conversion depends on the size of the layer, so the frame must be set before a point
        // is converted or focused. The last row leaves it empty and expects the centre.
        engine->preViewLayer()->setFrame({{0, 0}, c.preview});
        const gfx::Point converted = engine->convertToPointOfInterestFromViewCoordinates(c.tap);
        EXPECT_NEAR(converted.x, c.expected.x, 1e-12);
        EXPECT_NEAR(converted.y, c.expected.y, 1e-12);

        // Takes the point in view coordinates and does the conversion itself, so it is given the
        // tap and not the converted point.
        engine->focusInPoint(c.tap);
        loop.settle();
        const auto back = camera("Back Camera");
        // Focus and exposure must both land on the same converted point.
        EXPECT_NEAR(back->focusPointOfInterest().x, c.expected.x, 1e-12);
        EXPECT_NEAR(back->focusPointOfInterest().y, c.expected.y, 1e-12);
        EXPECT_NEAR(back->exposurePointOfInterest().x, c.expected.x, 1e-12);
        EXPECT_NEAR(back->exposurePointOfInterest().y, c.expected.y, 1e-12);
        EXPECT_EQ(back->focusMode(), FocusMode::AutoFocus);
        EXPECT_EQ(back->exposureMode(), ExposureMode::ContinuousAutoExposure);
        EXPECT_TRUE(back->isSubjectAreaChangeMonitoringEnabled());
        // The change is made under the camera's lock, which must be given back afterwards.
        EXPECT_FALSE(back->isLocked());
        // Points and modes live in the devices and outlast the engine. Without the reset a row
        // could pass on values left by the row before.
        media::resetCaptureStandIn();
    }
}

// Focus and exposure are expected separately because a camera may support a point for one and not
// for the other. When the lock is refused nothing may change, so that row expects the values the
// camera had before the tap: the centre, continuous focus and no monitoring.
TEST_F(DeviceTest, FocusSetsOnlyWhatTheCameraSupportsAndNothingWithoutItsLock) {
    struct Case {
        const char* name;
        bool front;
        bool lockFails;
        gfx::Point focus, exposure;
        FocusMode focusMode;
        bool monitoring;
    };
    // Tapping the centre of a 480 x 360 preview at (120, 90) gives (0.359375, 0.75).
    const gfx::Point tapped{(90.0 + 140) / 640, 0.75};
    const std::vector<Case> cases = {
        {"back camera", false, false, tapped, tapped, FocusMode::AutoFocus, true},
        // The front camera has a fixed focus: only the exposure follows.
        {"front camera", true, false, {0.5, 0.5}, tapped, FocusMode::Locked, true},
        {"the lock is refused", false, true, {0.5, 0.5}, {0.5, 0.5}, FocusMode::ContinuousAutoFocus, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        media::resetCaptureStandIn();
        makeEngine();
        engine->preViewLayer()->setFrame({0, 0, 480, 360});
        // The switch comes before the device is read from the engine, so that the checks look at
        // the camera the tap goes to.
        if (c.front) engine->switchCamera();
        const auto device = engine->videoDeviceInput()->device();
        // Set after the engine is built and the camera switched, so that the focus change is what
        // meets the refusal and not the set-up.
        device->setLockFails(c.lockFails);
        engine->focusInPoint({120, 90});
        // The focus change is queued, so the device still has its old values until the loop has
        // run.
        loop.settle();
        EXPECT_NEAR(device->focusPointOfInterest().x, c.focus.x, 1e-12);
        EXPECT_NEAR(device->focusPointOfInterest().y, c.focus.y, 1e-12);
        EXPECT_NEAR(device->exposurePointOfInterest().x, c.exposure.x, 1e-12);
        EXPECT_NEAR(device->exposurePointOfInterest().y, c.exposure.y, 1e-12);
        EXPECT_EQ(device->focusMode(), c.focusMode);
        EXPECT_EQ(device->exposureMode(), ExposureMode::ContinuousAutoExposure);
        EXPECT_EQ(device->isSubjectAreaChangeMonitoringEnabled(), c.monitoring);
        device->setLockFails(false);
    }
}

// The focus change runs off the main thread on the camera that was in use when the point was given,
// also when the camera is switched before it runs.
TEST_F(DeviceTest, FocusAppliesToTheCameraOfTheTapEvenAfterASwitch) {
    makeEngine();
    engine->preViewLayer()->setFrame({0, 0, 480, 360});
    // The loop is not run between the tap and the switch, so the focus change is still waiting
    // when the input becomes the front camera.
    engine->focusInPoint({120, 90});
    engine->switchCamera();
    loop.settle();
    EXPECT_EQ(inputCamera(*engine), "Front Camera");
    EXPECT_NEAR(camera("Back Camera")->focusPointOfInterest().x, (90.0 + 140) / 640, 1e-12);
    EXPECT_TRUE(camera("Back Camera")->isSubjectAreaChangeMonitoringEnabled());
    // The front camera does accept monitoring, as the table above shows, so false here proves that
    // the change did not go to it.
    EXPECT_FALSE(camera("Front Camera")->isSubjectAreaChangeMonitoringEnabled());
}

}  // namespace
}  // namespace resumetest
