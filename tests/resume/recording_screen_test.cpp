// The recording screen on the capture stand-in and the manual clock: controls by camera set-up, the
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
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace fs = std::filesystem;

namespace videotest {
namespace {

double sumOfTicks(int ticks) {
    double total = 0;
    for (int i = 0; i < ticks; ++i) total += SBVideoRecorder::kTickSeconds;
    return total;
}

// "yyyyMMddHHmmss.mp4" of the present second plus `later`.
std::string nameAt(int later) {
    return InitData::stringFromDate(static_cast<int64_t>(std::floor(base::now())) + later) + ".mp4";
}

class RecordingTest : public VideoScreenFixture {
  protected:
    std::shared_ptr<CaptureViewsController> openCamera(bool reUpload = false) {
        auto capture = ui::make<CaptureViewsController>(reUpload);
        openOnHost(capture);
        advance(0.5);  // the mask slides away
        return capture;
    }
    // First tap, then wait until the output writes (the first segment).
    void startTake(CaptureViewsController& c) {
        ASSERT_TRUE(tap(c.recordButton().get()));
        ASSERT_TRUE(waitFor([&] { return c.progressBar()->progressViewArray().size() == 1; }));
    }
    VideoPlayViewController* waitForReview() {
        waitFor([&] { return topAs<VideoPlayViewController>() != nullptr; });
        settle();
        return topAs<VideoPlayViewController>();
    }
    bool hudShows(const CaptureViewsController& c) const { return c.hud() && c.hud()->isShown(); }
    double segmentWidth(const CaptureViewsController& c) const {
        return c.progressBar()->progressViewArray().back()->frame().width();
    }
    double markerX(const CaptureViewsController& c) const {
        return c.progressBar()->progressIndicator()->center().x;
    }
};

TEST_F(RecordingTest, BuiltUnderTheMaskWithTheControlsTheCamerasAllow) {
    struct Case {
        const char* what;
        media::CaptureSetup setup;
        bool record, lensFlip, torch;
        std::string alert;
    };
    const std::vector<Case> cases = {
        {"back camera with a torch and a front camera", media::CaptureSetup::standard(), true, true, true,
         ""},
        {"no camera", media::CaptureSetup::none(), false, false, false, "没有可用的摄像头"},
        {"no front camera", media::CaptureSetup::withoutFront(), true, false, true, ""},
        {"no torch", media::CaptureSetup::withoutTorch(), true, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        media::configureCaptureDevices(c.setup);
        auto capture = openCamera();
        ASSERT_TRUE(capture->initalized());
        EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
        EXPECT_EQ(stack().navBarView()->frame().maxY(), 0) << "the bar is out of view";
        EXPECT_EQ(capture->maskView()->frame().y(), capture->maskView()->frame().height());
        EXPECT_EQ(capture->view()->subviews().back(), capture->maskView()) << "built under the mask";
        EXPECT_EQ(capture->recordButton()->isEnabled(), c.record);
        EXPECT_EQ(capture->switchButton()->isEnabled(), c.lensFlip);
        EXPECT_EQ(capture->flashButton()->isEnabled(), c.torch);
        EXPECT_TRUE(capture->closeButton()->isEnabled());
        EXPECT_EQ(capture->recorder()->preViewLayer() != nullptr, c.record);
        EXPECT_EQ(alertMessage(), c.alert);
        if (!c.alert.empty()) answerAlert("确定");
        // The status bar is hidden first: the application frame is the whole screen.
        EXPECT_EQ(capture->progressBar()->frame(), ui::Rect(0, 568 - 105, 320, 22));
        EXPECT_EQ(capture->timeLabel()->frame(), ui::Rect(110, 568 - 125, 100, 18));
        EXPECT_EQ(capture->recordButton()->frame(), ui::Rect(120, 568 - 105 + 27, 80, 80));
        EXPECT_EQ(capture->preview()->frame(), ui::Rect(0, 0, 320, 568));
        EXPECT_TRUE(capture->progressBar()->isShining());

        // Closing without a take: back on the overview, bars shown again, the engine gone.
        ASSERT_TRUE(tap(capture->closeButton().get()));
        EXPECT_TRUE(hostIsTop());
        EXPECT_EQ(alertMessage(), "");
        EXPECT_EQ(capture->recorder(), nullptr);
        EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
        EXPECT_GT(stack().navBarView()->frame().maxY(), 0);
    }
}

TEST_F(RecordingTest, ATakeDrivesTheLabelTheSegmentAndTheMarkerThenOpensTheReview) {
    auto capture = openCamera();
    const gfx::Image idle = capture->recordButton()->currentImage();
    EXPECT_EQ(idle, gfx::Image::named("video_longvideo_btn_shoot.png"));
    startTake(*capture);
    EXPECT_TRUE(capture->recordButton()->isSelected());
    EXPECT_EQ(capture->recordButton()->currentImage(), gfx::Image::named("video_longvideo_btn_stop.png"))
        << "the button shows that it records";
    EXPECT_FALSE(capture->switchButton()->isEnabled());
    EXPECT_FALSE(capture->progressBar()->isShining());
    struct Step {
        double advance;
        const char* label;
        int ticks;
    };
    EXPECT_EQ(capture->timeLabel()->text(), "00:00");
    for (const Step& s : std::vector<Step>{{0.5, "00:00", 10}, {0.5, "00:01", 20}, {1.5, "00:02", 50}}) {
        advance(s.advance);
        EXPECT_EQ(capture->timeLabel()->text(), s.label) << s.ticks;
        EXPECT_DOUBLE_EQ(segmentWidth(*capture), sumOfTicks(s.ticks) / 40 * 320) << s.ticks;
        EXPECT_DOUBLE_EQ(markerX(*capture), sumOfTicks(s.ticks) / 40 * 320) << s.ticks;
    }

    ASSERT_TRUE(tap(capture->recordButton().get()));
    EXPECT_FALSE(capture->recordButton()->isSelected());
    EXPECT_EQ(capture->recordButton()->currentImage(), idle);
    EXPECT_TRUE(capture->switchButton()->isEnabled());
    EXPECT_EQ(capture->counter(), 0);
    EXPECT_TRUE(hudShows(*capture));
    EXPECT_TRUE(shows("努力处理中"));
    advance(3);
    EXPECT_EQ(capture->timeLabel()->text(), "00:02") << "keeps its last value";

    std::weak_ptr<CaptureViewsController> gone = capture;
    ASSERT_EQ(videoFiles().size(), 1u);
    const fs::path take = videos() / videoFiles()[0];
    capture.reset();
    auto* review = waitForReview();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(depth(), 3u) << "in the camera's place";
    EXPECT_EQ(review->videoLength(), sumOfTicks(50));
    EXPECT_FALSE(review->isReUpload());
    const fs::path copy = review->videoFileURL();
    EXPECT_EQ(copy.parent_path(), videos());
    EXPECT_EQ(copy.filename().string().size(), 18u);
    EXPECT_NE(copy, take);
    EXPECT_EQ(videoFiles(), std::vector<std::string>{copy.filename().string()}) << "the take went";
    EXPECT_TRUE(gone.expired()) << "the camera screen and its engine are released";
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    EXPECT_EQ(barTitle(), "上传视频");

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
        SBVideoRecorder& engine = *capture->recorder();
        if (c.torchAfterSwitchBack) {
            ASSERT_TRUE(tap(capture->flashButton().get()));
            EXPECT_TRUE(capture->flashButton()->isSelected());
            EXPECT_TRUE(engine.isTorchOn());
        }
        ASSERT_TRUE(tap(capture->switchButton().get()));
        EXPECT_TRUE(capture->switchButton()->isSelected());
        EXPECT_TRUE(engine.isUsingFrontCamera());
        EXPECT_FALSE(capture->flashButton()->isSelected());
        EXPECT_FALSE(capture->flashButton()->isEnabled());
        EXPECT_FALSE(engine.isTorchOn());
        ASSERT_TRUE(tap(capture->switchButton().get()));
        EXPECT_FALSE(engine.isUsingFrontCamera());
        EXPECT_EQ(capture->flashButton()->isEnabled(), c.torchAfterSwitchBack);
        tap(capture->closeButton().get());
    }
}

TEST_F(RecordingTest, FocusFrameFadesUnlessANewTapComesFirst) {
    auto capture = openCamera();
    const auto& frame = capture->focusRectView();
    ASSERT_TRUE(tap(capture->preview().get()));
    EXPECT_EQ(frame->alpha(), 1);
    EXPECT_EQ(frame->center(), capture->preview()->frame().center());
    advance(0.8);
    ASSERT_TRUE(tap(capture->preview().get()));  // before the first fade (0.9 s after the first tap)
    advance(0.5);
    EXPECT_EQ(frame->alpha(), 1) << "the first tap's fade was called off";
    advance(1);
    EXPECT_EQ(frame->alpha(), 0);
}

TEST_F(RecordingTest, ATakeAtTheCapIsReEncodedOnceAndHandsOverItsLengthAndFlag) {
    auto capture = openCamera(true);
    startTake(*capture);
    advance(40.2);
    EXPECT_TRUE(hudShows(*capture));
    EXPECT_TRUE(capture->isProcessingData() || topAs<VideoPlayViewController>());
    EXPECT_DOUBLE_EQ(segmentWidth(*capture), sumOfTicks(801) / 40 * 320);
    EXPECT_EQ(markerX(*capture), 320 - 6);
    EXPECT_TRUE(capture->recordButton()->isSelected());
    EXPECT_FALSE(capture->switchButton()->isEnabled());
    // Under the overlay a tap only flips the state and the picture takes no touch.
    capture->recoderButtonClick();
    EXPECT_FALSE(capture->recordButton()->isSelected());
    EXPECT_EQ(capture->focusRectView()->alpha(), 0);

    int overlays = 0;
    for (const auto& sub : capture->view()->subviews()) overlays += sub->className() == "ProgressOverlay";
    EXPECT_EQ(overlays, 1);

    auto* review = waitForReview();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->videoLength(), sumOfTicks(801));
    EXPECT_TRUE(review->isReUpload());
    EXPECT_EQ(depth(), 3u);
    EXPECT_FALSE(capture->hud()->isShown());
    EXPECT_EQ(videoFiles(), std::vector<std::string>{fs::path(review->videoFileURL()).filename().string()});
    advance(2);
    EXPECT_EQ(depth(), 3u) << "one review screen";
}

TEST_F(RecordingTest, TheTakeAndItsCopyTakeTheFirstFreeNames) {
    struct Case {
        const char* what;
        std::vector<int> taken;  // seconds from now at which a file already stands
        int take, copy;
    };
    const std::vector<Case> cases = {
        {"an empty folder, the copy in the take's second", {}, 0, 1},
        {"the present second taken", {0}, 1, 2},
        {"the present and the next taken", {0, 1}, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(videos());
        advance(std::floor(base::now()) + 1 - base::now());  // at the start of a second
        std::vector<std::string> kept;
        for (int later : c.taken) {
            std::ofstream(videos() / nameAt(later)) << "someone else's";
            kept.push_back(nameAt(later));
        }
        const std::vector<std::string> others = kept;
        const std::string takeName = nameAt(c.take);
        const std::string copyName = nameAt(c.copy);
        auto capture = openCamera();
        startTake(*capture);
        EXPECT_TRUE(fs::exists(videos() / takeName));
        EXPECT_EQ(videoFiles().size(), c.taken.size() + 1);
        ASSERT_TRUE(tap(capture->recordButton().get()));  // the clock has not moved on
        auto* review = waitForReview();
        ASSERT_NE(review, nullptr);
        EXPECT_EQ(review->videoFileURL(), (videos() / copyName).string());
        kept.push_back(copyName);
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(videoFiles(), kept);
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
    std::ofstream(take) << "no picture a decoder reads";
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
        ASSERT_TRUE(tap(capture->recordButton().get()));
        if (c.secondTap) {
            ASSERT_TRUE(waitFor([&] { return !capture->progressBar()->progressViewArray().empty(); }));
            ASSERT_TRUE(tap(capture->recordButton().get()));
            EXPECT_NE(capture->hud(), nullptr) << "the overlay was shown";
        } else {
            advance(0.5);
        }
        ASSERT_TRUE(waitFor([&] { return !alertMessage().empty(); }));
        EXPECT_EQ(alertMessage(), "视频录制失败，请重新录制");
        answerAlert("确定");
        EXPECT_TRUE(hostIsTop());
        EXPECT_FALSE(hudShows(*capture));
        EXPECT_FALSE(capture->isProcessingData());
        settle();
        EXPECT_TRUE(videoFiles().empty());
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
    ASSERT_TRUE(tap(gone.lock()->closeButton().get()));
    EXPECT_TRUE(hostIsTop());
    EXPECT_EQ(alertMessage(), "") << "no question while no take has finished";
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(waitFor([&] { return videoFiles().empty(); }));
    advance(1);
    EXPECT_TRUE(videoFiles().empty());
}

}  // namespace
}  // namespace videotest
