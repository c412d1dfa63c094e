// The recording screen on the capture simulator and the manual clock: controls by camera set-up, the
// label, segment and marker as a take runs, switch and torch, focus, the cap, the names of the take
// and of its re-encoded copy, a failed re-encode, failed takes and closing during a take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "VideoScreenFixture.h"
#include "base/Clock.h"
#include "core/InitData.h"
#include "kits/ProgressOverlay.h"
#include "media/Capture.h"
#include "resume/CaptureViewsController.h"
#include "resume/ProgressBar.h"
#include "resume/SBVideoRecorder.h"
#include "resume/VideoPlayViewController.h"
#include "support/StackReading.h"
#include "support/ViewFinder.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace fs = std::filesystem;

namespace videotest {
namespace {

// Adds the tick length one tick at a time instead of multiplying, because the tests compare some
// lengths with EXPECT_EQ on doubles: repeated addition carries the same rounding as a running
// count, while ticks * kTickSeconds may differ in the last bits.
double sumOfTicks(int ticks) {
    double total = 0;
    for (int i = 0; i < ticks; ++i) total += SBVideoRecorder::kTickSeconds;
    return total;
}

// "yyyyMMddHHmmss.mp4" of the present second plus `later`.
std::string nameAt(int later) {
    // The clock is rounded down to a whole second and read again on each call, so the same `later`
    // names another file once the clock has passed into the next second.
    return InitData::stringFromDate(static_cast<int64_t>(std::floor(base::now())) + later) + ".mp4";
}

// Reads the camera screen through its view tree, by picture, text or view class, and drives it by
// taps on the manual clock. Takes and re-encodes finish outside that clock, so the tests wait for
// them with waitFor or settle and use advance for what is timed.
class RecordingTest : public VideoScreenFixture {
  protected:
    // Returns a shared pointer that keeps the screen alive after it has left the stack. Tests that
    // expect its release must reset theirs first. `reUpload` is the flag the review screen later
    // reports.
    std::shared_ptr<CaptureViewsController> openCamera(bool reUpload = false) {
        auto capture = ui::make<CaptureViewsController>(reUpload);
        openOnHost(capture);
        advance(0.5);  // the mask slides away
        return capture;
    }
    // ---- the camera screen as a person sees it
    ui::Button* recordButton(CaptureViewsController& c) {
        // Found by its idle picture even during a take, when currentImage() is the stop picture.
        return pictured("video_longvideo_btn_shoot.png", c.view().get());
    }
    ui::Button* closeButton(CaptureViewsController& c) {
        return pictured("record_close_normal.png", c.view().get());
    }
    ui::Button* switchButton(CaptureViewsController& c) {
        return pictured("record_lensflip_normal.png", c.view().get());
    }
    ui::Button* flashButton(CaptureViewsController& c) {
        return pictured("record_flashlight_normal.png", c.view().get());
    }
    ProgressBar* progressBar(CaptureViewsController& c) { return one<ProgressBar>(c.view().get()); }
    // The seconds label: the one label standing on the screen's own view.
    ui::Label* timeLabel(CaptureViewsController& c) {
        // Comparing the direct superview skips labels that sit deeper in the tree, such as the
        // name on the mask.
        for (ui::Label* label : testsupport::findAllIn<ui::Label>(c.view().get()))
            if (label->superview() == c.view().get()) return label;
        ADD_FAILURE() << "no seconds label\n" << dump(c.view().get());
        return nullptr;
    }
    // The mask with the name that covers the screen while it is built.
    ui::View* maskView(CaptureViewsController& c) {
        ui::View* name = text("Kelvaro招聘", c.view().get());
        return name ? name->superview() : nullptr;
    }
    ui::ImageView* focusFrame(CaptureViewsController& c) {
        return imageView("touch_focus_not.png", c.view().get());
    }
    // The view that holds the camera's picture and the focus frame, over the whole screen.
    ui::View* preview(CaptureViewsController& c) {
        // The preview has no picture of its own to search for, so it is reached as the parent of
        // the focus frame.
        ui::ImageView* frame = focusFrame(c);
        return frame ? frame->superview() : nullptr;
    }
    // The camera's live picture, none without a camera.
    media::CaptureVideoPreviewView* picture(CaptureViewsController& c) const {
        return testsupport::findIn<media::CaptureVideoPreviewView>(c.view().get());
    }
    bool frontCameraShows(CaptureViewsController& c) const {
        // A missing picture, session or device counts as "not the front camera", so the set-up
        // without a camera gives false here and no crash.
        auto* live = picture(c);
        auto camera = live && live->session() ? live->session()->videoDevice() : nullptr;
        return camera && camera->position() == media::DevicePosition::Front;
    }
    // Waits until the back camera's torch is lit (or dark).
    bool torchBecomes(bool lit) {
        // Asks for the default video device again on each try. Without any such device the wait
        // fails for lit and dark alike; a camera whose torch is not On counts as dark.
        return waitFor([&] {
            auto back = media::CaptureDevice::defaultDevice(media::MediaType::Video);
            return back && (back->torchMode() == media::TorchMode::On) == lit;
        });
    }
    // First tap, then wait until the output writes (the first segment).
    void startTake(CaptureViewsController& c) {
        // The segment appears when the output starts to write, not at the tap. The wait leaves the
        // manual clock where it is, and the tick counts and file names checked afterwards depend
        // on that.
        ASSERT_TRUE(tap(recordButton(c)));
        ASSERT_TRUE(waitFor([&] { return progressBar(c)->progressViewArray().size() == 1; }));
    }
    VideoPlayViewController* waitForReview() {
        // The result of the wait is dropped on purpose: the top screen is read again after
        // settling, and a review that never came is returned as nullptr for the caller to assert
        // on.
        waitFor([&] { return topAs<VideoPlayViewController>() != nullptr; });
        settle();
        return topAs<VideoPlayViewController>();
    }
    bool hudShows(CaptureViewsController& c) const {
        // An overlay that was never added and one that is hidden both read as false.
        auto* hud = testsupport::findIn<kits::ProgressOverlay>(c.view().get());
        return hud && hud->isShown();
    }
    double segmentWidth(CaptureViewsController& c) {
        // Needs a segment in the bar, so call it after startTake: back() on an empty array is
        // undefined.
        return progressBar(c)->progressViewArray().back()->frame().width();
    }
    double markerX(CaptureViewsController& c) { return progressBar(c)->progressIndicator()->center().x; }
};

TEST_F(RecordingTest, BuiltUnderTheMaskWithTheControlsTheCamerasAllow) {
    struct Case {
        const char* what;
        media::CaptureSetup setup;
        bool record, lensFlip, torch;
        std::string alert;
    };
    // The last three flags of a case are the enabled states expected of the record, lens and torch
    // buttons. A missing front camera costs the lens switch alone, a missing torch the flash
    // button alone, and no camera at all disables the three and raises the alert.
    const std::vector<Case> cases = {
        {"back camera with a torch and a front camera", media::CaptureSetup::standard(), true, true, true,
         ""},
        {"no camera", media::CaptureSetup::none(), false, false, false, "没有可用的摄像头"},
        {"no front camera", media::CaptureSetup::withoutFront(), true, false, true, ""},
        {"no torch", media::CaptureSetup::withoutTorch(), true, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the screen is opened, which sets up its controls from the devices it
        // finds.
        media::configureCaptureDevices(c.setup);
        auto capture = openCamera();
        ASSERT_NE(recordButton(*capture), nullptr) << "the controls are built";
        EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
        EXPECT_EQ(stack().navBarView()->frame().maxY(), 0) << "the bar is out of view";
        ui::View* mask = maskView(*capture);
        ASSERT_NE(mask, nullptr);
        // The mask is not removed after its slide: it stays in the tree, moved down by exactly its
        // own height.
        EXPECT_EQ(mask->frame().y(), mask->frame().height());
        // The last subview is drawn on top, so the controls beneath it were covered until the mask
        // moved.
        EXPECT_EQ(capture->view()->subviews().back().get(), mask) << "built under the mask";
        EXPECT_EQ(recordButton(*capture)->isEnabled(), c.record);
        EXPECT_EQ(switchButton(*capture)->isEnabled(), c.lensFlip);
        EXPECT_EQ(flashButton(*capture)->isEnabled(), c.torch);
        EXPECT_TRUE(closeButton(*capture)->isEnabled());
        EXPECT_EQ(picture(*capture) != nullptr, c.record);
        // Keeps the session itself, so that it can still be asked whether it runs after the screen
        // has closed.
        std::shared_ptr<media::CaptureSession> camera =
            picture(*capture) ? picture(*capture)->session() : nullptr;
        EXPECT_EQ(alertMessage(), c.alert);
        if (!c.alert.empty()) answerAlert("确定");
        // The status bar is hidden first: the application frame is the whole screen.
        EXPECT_EQ(progressBar(*capture)->frame(), ui::Rect(0, 568 - 105, 320, 22));
        // On the 320 x 568 screen the bar spans y 463 to 485, the label ends just above it at 443
        // + 18 = 461, and the button starts below it at 490. Label and button share the centre x =
        // 160.
        EXPECT_EQ(timeLabel(*capture)->frame(), ui::Rect(110, 568 - 125, 100, 18));
        EXPECT_EQ(recordButton(*capture)->frame(), ui::Rect(120, 568 - 105 + 27, 80, 80));
        EXPECT_EQ(preview(*capture)->frame(), ui::Rect(0, 0, 320, 568));
        EXPECT_TRUE(progressBar(*capture)->isShining());

        // Closing without a take: back on the overview, bars shown again, the engine gone (the camera
        // no longer runs).
        ASSERT_TRUE(tap(closeButton(*capture)));
        EXPECT_TRUE(hostIsTop());
        EXPECT_EQ(alertMessage(), "");
        // `capture` still holds the controller here, so the session has to stop because of the
        // closing and not because its owner was destroyed.
        if (camera) EXPECT_FALSE(camera->isRunning());
        EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
        EXPECT_GT(stack().navBarView()->frame().maxY(), 0);
    }
}

TEST_F(RecordingTest, ATakeDrivesTheLabelTheSegmentAndTheMarkerThenOpensTheReview) {
    auto capture = openCamera();
    const gfx::Image idle = recordButton(*capture)->currentImage();
    EXPECT_EQ(idle, gfx::Image::named("video_longvideo_btn_shoot.png"));
    startTake(*capture);
    EXPECT_TRUE(recordButton(*capture)->isSelected());
    EXPECT_EQ(recordButton(*capture)->currentImage(), gfx::Image::named("video_longvideo_btn_stop.png"))
        << "the button shows that it records";
    EXPECT_FALSE(switchButton(*capture)->isEnabled());
    EXPECT_FALSE(progressBar(*capture)->isShining());
    struct Step {
        double advance;
        const char* label;
        int ticks;
    };
    EXPECT_EQ(timeLabel(*capture)->text(), "00:00");
    // The advances add up while the ticks are totals: 0.5 s is 10 ticks, 1 s is 20 and 2.5 s is
    // 50. The label drops the fraction, so 2.5 s reads "00:02". The bar's 320 points stand for 40
    // s, 8 points a second, which puts segment edge and marker at 20 points after 2.5 s.
    for (const Step& s : std::vector<Step>{{0.5, "00:00", 10}, {0.5, "00:01", 20}, {1.5, "00:02", 50}}) {
        advance(s.advance);
        EXPECT_EQ(timeLabel(*capture)->text(), s.label) << s.ticks;
        EXPECT_DOUBLE_EQ(segmentWidth(*capture), sumOfTicks(s.ticks) / 40 * 320) << s.ticks;
        EXPECT_DOUBLE_EQ(markerX(*capture), sumOfTicks(s.ticks) / 40 * 320) << s.ticks;
    }

    ASSERT_TRUE(tap(recordButton(*capture)));
    // The button and the lens switch go back to their idle state at once, while the overlay shows
    // that the take is still being processed.
    EXPECT_FALSE(recordButton(*capture)->isSelected());
    EXPECT_EQ(recordButton(*capture)->currentImage(), idle);
    EXPECT_TRUE(switchButton(*capture)->isEnabled());
    EXPECT_TRUE(hudShows(*capture));
    EXPECT_TRUE(shows("努力处理中"));
    advance(3);
    EXPECT_EQ(timeLabel(*capture)->text(), "00:02") << "keeps its last value: the count stopped";

    // From here the test watches the screen through a weak pointer and drops its own reference
    // below; otherwise the screen could not expire when the review replaces it.
    std::weak_ptr<CaptureViewsController> gone = capture;
    ASSERT_EQ(videoFiles().size(), 1u);
    const fs::path take = videos() / videoFiles()[0];
    capture.reset();
    auto* review = waitForReview();
    ASSERT_NE(review, nullptr);
    // A review pushed on top of the camera would make the stack one deeper.
    EXPECT_EQ(depth(), 3u) << "in the camera's place";
    // Still the 50 ticks of the take: the 3 s that passed during processing are not counted. The
    // comparison is exact, which is why the sum is built tick by tick.
    EXPECT_EQ(review->videoLength(), sumOfTicks(50));
    EXPECT_FALSE(review->isReUpload());
    const fs::path copy = review->videoFileURL();
    EXPECT_EQ(copy.parent_path(), videos());
    // Fourteen digits of date and time plus the four characters of ".mp4".
    EXPECT_EQ(copy.filename().string().size(), 18u);
    EXPECT_NE(copy, take);
    EXPECT_EQ(videoFiles(), std::vector<std::string>{copy.filename().string()}) << "the take went";
    EXPECT_TRUE(gone.expired()) << "the camera screen and its engine are released";
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    EXPECT_EQ(testsupport::barTitle(*stack_), "上传视频");

    // The take was never uploaded: leaving asks first.
    ASSERT_TRUE(tap(stack().navBar()->leftBut().get()));
    ASSERT_TRUE(answerAlert("放弃"));
    EXPECT_TRUE(hostIsTop());
}

TEST_F(RecordingTest, SwitchingCamerasTurnsTheTorchOffAndDisablesIt) {
    struct Case {
        const char* what;
        media::CaptureSetup setup;
        bool torchAfterSwitchBack;
    };
    const std::vector<Case> cases = {
        {"back camera with a torch", media::CaptureSetup::standard(), true},
        {"back camera without", media::CaptureSetup::withoutTorch(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        media::configureCaptureDevices(c.setup);
        auto capture = openCamera();
        // Only a back camera with a torch has anything to light before the switch; in the other
        // case the flash button is disabled from the start.
        if (c.torchAfterSwitchBack) {
            ASSERT_TRUE(tap(flashButton(*capture)));
            EXPECT_TRUE(flashButton(*capture)->isSelected());
            EXPECT_TRUE(torchBecomes(true));
        }
        ASSERT_TRUE(tap(switchButton(*capture)));
        EXPECT_TRUE(switchButton(*capture)->isSelected());
        EXPECT_TRUE(frontCameraShows(*capture));
        EXPECT_FALSE(flashButton(*capture)->isSelected());
        EXPECT_FALSE(flashButton(*capture)->isEnabled());
        EXPECT_TRUE(torchBecomes(false));
        ASSERT_TRUE(tap(switchButton(*capture)));
        EXPECT_FALSE(frontCameraShows(*capture));
        // Switching back enables the flash button again only if the back camera has a torch, so
        // the button follows the device and not merely the direction of the switch.
        EXPECT_EQ(flashButton(*capture)->isEnabled(), c.torchAfterSwitchBack);
        tap(closeButton(*capture));
    }
}

TEST_F(RecordingTest, FocusFrameFadesUnlessANewTapComesFirst) {
    auto capture = openCamera();
    ui::ImageView* frame = focusFrame(*capture);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(tap(preview(*capture)));
    EXPECT_EQ(frame->alpha(), 1);
    // The tap lands in the middle of the preview. The preview starts at (0, 0), so its centre is
    // the same point in its own coordinates and in its parent's.
    EXPECT_EQ(frame->center(), preview(*capture)->frame().center());
    advance(0.8);
    ASSERT_TRUE(tap(preview(*capture)));  // before the first fade (0.9 s after the first tap)
    // Now 1.3 s after the first tap, past its 0.9 s, but only 0.5 s after the second: a fade still
    // pending from the first tap would have hidden the frame.
    advance(0.5);
    EXPECT_EQ(frame->alpha(), 1) << "the first tap's fade was called off";
    // 1.5 s after the second tap, whose own fade has now run.
    advance(1);
    EXPECT_EQ(frame->alpha(), 0);
}

TEST_F(RecordingTest, ATakeAtTheCapIsReEncodedOnceAndHandsOverItsLengthAndFlag) {
    auto capture = openCamera(true);
    startTake(*capture);
    // Long enough for 804 ticks, but the take ends by itself at 801, about 40.05 s. That makes the
    // segment about 320.4 points wide, while the marker is held at 314.
    advance(40.2);
    // The screen processes the take (or has handed it over already).
    EXPECT_TRUE(hudShows(*capture) || topAs<VideoPlayViewController>());
    EXPECT_DOUBLE_EQ(segmentWidth(*capture), sumOfTicks(801) / 40 * 320);
    EXPECT_EQ(markerX(*capture), 320 - 6);
    // The cap ended the take without a tap, so the button still stands as selected and the lens
    // switch stays disabled, unlike after a second tap.
    EXPECT_TRUE(recordButton(*capture)->isSelected());
    EXPECT_FALSE(switchButton(*capture)->isEnabled());
    // Under the overlay the button's action (a person cannot reach it there) only flips the state,
    // and the picture takes no touch.
    recordButton(*capture)->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_FALSE(recordButton(*capture)->isSelected());
    EXPECT_EQ(focusFrame(*capture)->alpha(), 0);

    int overlays = 0;
    for (const auto& sub : capture->view()->subviews()) overlays += sub->className() == "ProgressOverlay";
    EXPECT_EQ(overlays, 1);

    auto* review = waitForReview();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->videoLength(), sumOfTicks(801));
    EXPECT_TRUE(review->isReUpload());
    EXPECT_EQ(depth(), 3u);
    // `capture` was not reset in this test, so the replaced screen can still be read.
    EXPECT_FALSE(hudShows(*capture));
    EXPECT_EQ(videoFiles(), std::vector<std::string>{fs::path(review->videoFileURL()).filename().string()});
    // Gives a second handover time to show itself.
    advance(2);
    EXPECT_EQ(depth(), 3u) << "one review screen";
}

TEST_F(RecordingTest, TheTakeAndItsCopyTakeTheFirstFreeNames) {
    struct Case {
        const char* what;
        std::vector<int> taken;  // seconds from now at which a file already stands
        int take, copy;
    };
    // `take` and `copy` are seconds from now, like `taken`. With the present second taken, the
    // take moves to +1, and the copy, made while the clock stands still, finds both names in use
    // and gets +2.
    const std::vector<Case> cases = {
        {"an empty folder, the copy in the take's second", {}, 0, 1},
        {"the present second taken", {0}, 1, 2},
        {"the present and the next taken", {0, 1}, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock moves little between cases, so a copy left by the case before could occupy a
        // name this case expects to be free.
        fs::remove_all(videos());
        // openCamera moves the clock by 0.5 s, which from the start of a second stays within it.
        // From 12.3 this advances 0.7 s; from exactly 12.0 it advances a full second.
        advance(std::floor(base::now()) + 1 - base::now());  // at the start of a second
        std::vector<std::string> kept;
        for (int later : c.taken) {
            std::ofstream(videos() / nameAt(later)) << "someone else's";
            kept.push_back(nameAt(later));
        }
        // `kept` gains the copy's name later; this list stays with the files that stood there
        // first, whose contents are checked at the end.
        const std::vector<std::string> others = kept;
        // Both names are worked out before the screen opens, since nameAt reads the clock at the
        // call.
        const std::string takeName = nameAt(c.take);
        const std::string copyName = nameAt(c.copy);
        auto capture = openCamera();
        startTake(*capture);
        EXPECT_TRUE(fs::exists(videos() / takeName));
        EXPECT_EQ(videoFiles().size(), c.taken.size() + 1);
        ASSERT_TRUE(tap(recordButton(*capture)));  // the clock has not moved on
        auto* review = waitForReview();
        ASSERT_NE(review, nullptr);
        EXPECT_EQ(review->videoFileURL(), (videos() / copyName).string());
        kept.push_back(copyName);
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(videoFiles(), kept);
        // The first line being unchanged shows that the files were not overwritten, beyond their
        // names still being there.
        for (const std::string& other : others) {
            std::ifstream in(videos() / other);
            std::string text;
            std::getline(in, text);
            EXPECT_EQ(text, "someone else's");
        }
        tap(stack().navBar()->leftBut().get());
    }
}

TEST_F(RecordingTest, AFailedReEncodeHandsTheTakeItselfToTheReview) {
    auto capture = openCamera();
    const fs::path take = videos() / nameAt(0);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // re-encode reads it.
    std::ofstream(take) << "no picture a decoder reads";
    // Enters at the re-encode step directly, without a take, so the failure comes from the file's
    // content alone.
    capture->lowVideoWithURL(take);
    auto* review = waitForReview();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->videoFileURL(), take.string());
    EXPECT_EQ(videoFiles(), std::vector<std::string>{take.filename().string()}) << "kept, no copy";
}

TEST_F(RecordingTest, ATakeThatFailsClosesTheScreenAndLeavesNoFile) {
    struct Case {
        const char* what;
        media::RecordingFault fault;
        bool secondTap;
    };
    const std::vector<Case> cases = {
        {"never starts", media::RecordingFault::FailToStart, false},
        {"breaks off while written", media::RecordingFault::FailDuringTake, false},
        {"breaks off after the second tap", media::RecordingFault::FailDuringTake, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        media::setRecordingFault(c.fault);
        auto capture = openCamera();
        // Not startTake: a take that never starts gives no segment to wait for.
        ASSERT_TRUE(tap(recordButton(*capture)));
        if (c.secondTap) {
            ASSERT_TRUE(waitFor([&] { return !progressBar(*capture)->progressViewArray().empty(); }));
            // The second tap's action, the overlay read before the failure (already on its way) comes
            // in and takes it down.
            recordButton(*capture)->sendActions(ui::ControlEvent::TouchUpInside);
            EXPECT_TRUE(hudShows(*capture)) << "the overlay was shown";
            settle();
        } else {
            advance(0.5);
        }
        ASSERT_TRUE(waitFor([&] { return !alertMessage().empty(); }));
        EXPECT_EQ(alertMessage(), "视频录制失败，请重新录制");
        answerAlert("确定");
        EXPECT_TRUE(hostIsTop());
        // Readable after the screen has closed because `capture` still holds it.
        EXPECT_FALSE(hudShows(*capture)) << "nothing is processed any more";
        settle();
        EXPECT_TRUE(videoFiles().empty());
        // The fault is set through a free function and not on the screen, so it would outlast this
        // case.
        media::setRecordingFault(media::RecordingFault::None);
    }
}

TEST_F(RecordingTest, ClosingDuringATakeEndsItAndRemovesItsFile) {
    auto capture = openCamera();
    startTake(*capture);
    advance(2);
    ASSERT_EQ(videoFiles().size(), 1u);
    std::weak_ptr<CaptureViewsController> gone = capture;
    capture.reset();
    // lock() yields a temporary owner that lives until the tap is done and then lets go, so
    // afterwards nothing in the test keeps the screen alive.
    ASSERT_TRUE(tap(closeButton(*gone.lock())));
    EXPECT_TRUE(hostIsTop());
    EXPECT_EQ(alertMessage(), "") << "no question while no take has finished";
    EXPECT_TRUE(gone.expired());
    // The file may go a little after the screen does, hence the wait. The further second then
    // shows that no late finish of the take writes a file again.
    EXPECT_TRUE(waitFor([&] { return videoFiles().empty(); }));
    advance(1);
    EXPECT_TRUE(videoFiles().empty());
}

}  // namespace
}  // namespace videotest
