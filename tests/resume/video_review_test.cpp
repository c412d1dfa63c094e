// The review and upload screen: its bar, the upload's fields and file for each resume id, flag and
// reply, what is on top afterwards, a back during the upload, recording again and the delegate's
// answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "VideoScreenFixture.h"
#include "core/InitData.h"
#include "media/Player.h"
#include "resume/CaptureViewsController.h"
#include "resume/VideoPlayViewController.h"
#include "resume/VideoRecoderView.h"
#include "support/StackReading.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Make.h"

namespace fs = std::filesystem;

namespace videotest {
namespace {

// Opens the review screen on a small file, presses its buttons and compares the upload requests,
// the alerts and the stack with what each reply should bring. The bytes below are not a real
// movie; they are there to be found again unchanged in the request. Tests keep their own pointer
// to the screen, so its panel can still be read after it has left the stack. The host alone is
// depth 2 and the review screen on it makes 3, which tells a close from a replacement.
const std::string kMovie = "movie bytes of a take";

class ReviewTest : public VideoScreenFixture {
  protected:
    // The fixed name lets a test check the uploaded file name. The stream is a temporary that
    // closes at the end of its statement, so the bytes are on disk before the path is returned; a
    // further call writes the same file anew.
    fs::path writeTake() {
        fs::path file = videos() / "20260102030405.mp4";
        std::ofstream(file, std::ios::binary) << kMovie;
        return file;
    }
    std::shared_ptr<VideoPlayViewController> openReview(std::shared_ptr<VideoPlayViewController> review) {
        openOnHost(review);
        return review;
    }
    // The video panel of a review screen, none until it is built.
    static VideoRecoderView* panel(VideoPlayViewController& review) {
        // The pointer belongs to the view tree and is valid only while the review screen keeps its
        // view.
        return testsupport::findIn<VideoRecoderView>(review.view().get());
    }
    // Keeps the order of arrival, so back() is the latest upload even when a login was sent in
    // between.
    std::vector<RecordedRequest> sent(size_t from, const std::string& mact) const {
        std::vector<RecordedRequest> found;
        for (const auto& r : receivedSince(from))
            if (r.mact == mact) found.push_back(r);
        return found;
    }
    ui::Button* backButton() const { return stack().navBar()->leftBut().get(); }
};

TEST_F(ReviewTest, BuiltOnTheStackWithItsOwnBackButton) {
    const fs::path file = writeTake();
    auto review = openReview(ui::make<VideoPlayViewController>(file.string(), 12.5, false));
    EXPECT_EQ(testsupport::barTitle(*stack_), "上传视频");
    // The stack's own return button would leave without asking, so it is hidden and the screen's
    // button stands in its place.
    EXPECT_TRUE(stack().returnBut()->isHidden());
    ASSERT_NE(backButton(), nullptr);
    // The arrow every other screen shows, where they show it.
    EXPECT_EQ(backButton()->frame(), stack().returnBut()->frame());
    const gfx::Image mine = backButton()->image(ui::StateNormal);
    const gfx::Image theirs = stack().returnBut()->image(ui::StateNormal);
    ASSERT_EQ(mine.size(), theirs.size());
    // Samples the middle of each unit square, from 0.5 upwards. The sizes were found equal before,
    // so no point lies outside either image.
    for (double y = 0.5; y < mine.size().height; y += 1) {
        for (double x = 0.5; x < mine.size().width; x += 1) {
            ASSERT_EQ(mine.pixel({x, y}), theirs.pixel({x, y})) << x << ", " << y;
        }
    }
    ASSERT_NE(panel(*review), nullptr);
    EXPECT_EQ(panel(*review)->frame(), review->view()->frame());
    EXPECT_TRUE(shows("上传", review->view().get()));

    // The take was never uploaded: back asks before it is left behind.
    ASSERT_TRUE(tap(backButton()));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "提醒");
    EXPECT_EQ(alertMessage(), "放弃这个视频真的好么?");
    ASSERT_TRUE(answerAlert("取消"));
    EXPECT_EQ(top(), review.get()) << "kept";
    // Cancelling leaves the item attached, so the take can still be played.
    EXPECT_NE(panel(*review)->player()->currentItem(), nullptr);
    ASSERT_TRUE(tap(backButton()));
    ASSERT_TRUE(answerAlert("放弃"));
    EXPECT_TRUE(hostIsTop());
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(panel(*review)->player()->currentItem(), nullptr) << "playback stopped";
    // Giving the take up closes the screen but leaves the file on disk.
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(ReviewTest, UploadSendsTheTakeAndClosesOnlyWhenTheServiceTookIt) {
    // An empty pidSent means the field must be absent, not blank, and an empty alert means none
    // may show. login is set only where the session expires during the upload.
    struct Case {
        const char* what;
        int pid;
        bool reUpload;
        std::vector<Service> uploads;
        std::optional<Service> login;
        const char* act;
        std::optional<std::string> pidSent;
        bool closes;
        std::string alert;
        size_t uploadsSent;
    };
    // Replacing needs both the flag and a resume id: 7 with the flag sends save, while 0 with the
    // flag falls back to add and sends no pid. In the last case status 2 reports the expired
    // session, the login renews it, and the upload is sent a second time.
    const std::vector<Case> cases = {
        {"first upload", 7, false, {Service::status(1)}, std::nullopt, "add", "7", true, "", 1},
        {"replacing", 7, true, {Service::status(1)}, std::nullopt, "save", "7", true, "", 1},
        {"no current resume", 0, true, {Service::status(1)}, std::nullopt, "add", std::nullopt, true, "", 1},
        {"refused",
         7,
         false,
         {Service::status(0, nullptr, "视频格式不正确")},
         std::nullopt,
         "add",
         "7",
         false,
         "视频格式不正确",
         1},
        {"no reply",
         7,
         false,
         {Service::noReply()},
         std::nullopt,
         "add",
         "7",
         false,
         "网络请求超时，请稍后重试!",
         1},
        {"expired, then renewed",
         7,
         true,
         {Service::status(2), Service::status(1)},
         Service::status(1),
         "save",
         "7",
         true,
         "",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // User and resume id are process-wide, so each case starts by dropping what the one before
        // it set.
        InitData::resetProcessState();
        InitData::setUser(T_User{.username = "li", .userpwd = "pw"});
        InitData::setPid(c.pid);
        service.clear();
        service.sequence("edit_resume_video", c.act, c.uploads);
        if (c.login) service.on("login", "username_login", *c.login);
        const fs::path file = writeTake();
        auto review = openReview(ui::make<VideoPlayViewController>(file.string(), 12.5, c.reUpload));
        const size_t start = mark();
        ASSERT_TRUE(tap("上传"));
        settle();

        const auto uploads = sent(start, "edit_resume_video");
        ASSERT_EQ(uploads.size(), c.uploadsSent);
        // After a renewed login this is the repeated request, which must carry all fields and the
        // whole file again.
        const RecordedRequest& last = uploads.back();
        EXPECT_EQ(last.field("act"), c.act);
        EXPECT_EQ(last.field("pid"), c.pidSent);
        EXPECT_EQ(last.field("username"), "li");
        EXPECT_EQ(last.field("userpwd"), "pw");
        const RecordedRequest::Part* video = nullptr;
        for (const auto& part : last.parts)
            if (part.name == "video_url") video = &part;
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->filename, "20260102030405.mp4");
        EXPECT_EQ(video->content, kMovie);

        EXPECT_EQ(alertMessage(), c.alert);
        if (!c.alert.empty()) answerAlert("确定");
        // Only an accepted upload closes the screen. A refusal or a missing reply leaves it on top
        // once the alert is answered, so the take can be sent again.
        EXPECT_EQ(hostIsTop(), c.closes);
        EXPECT_EQ(top() == review.get(), !c.closes);
        EXPECT_EQ(depth(), c.closes ? 2u : 3u);
        EXPECT_FALSE(shows("正在加载数据...")) << "the overlay came down";
        EXPECT_TRUE(fs::exists(file)) << "the take is never deleted";
        if (c.closes) EXPECT_EQ(panel(*review)->player()->currentItem(), nullptr);
    }
}

TEST_F(ReviewTest, AFailedUploadCanBeTriedAgain) {
    InitData::setPid(7);
    // The first press takes the refusal and the second the success, both on the same screen.
    service.sequence("edit_resume_video", "add",
                     {Service::status(0, nullptr, "视频大小不能超过30M"), Service::status(1)});
    const fs::path file = writeTake();
    auto review = openReview(ui::make<VideoPlayViewController>(file.string(), 3, false));
    ASSERT_TRUE(tap("上传"));
    EXPECT_EQ(alertMessage(), "视频大小不能超过30M");
    answerAlert("确定");
    EXPECT_EQ(top(), review.get());
    ASSERT_TRUE(tap("上传"));
    EXPECT_TRUE(hostIsTop());
    EXPECT_EQ(service.count(), 2u);
}

TEST_F(ReviewTest, BackDuringTheUploadLandsOnTheOverviewAndALateSuccessChangesNothing) {
    InitData::setPid(7);
    // The reply is held back for 0.3 seconds, so that back can be pressed while the upload is
    // under way.
    service.on("edit_resume_video", "add", Service::slow(0.3, Service::status(1)));
    const fs::path file = writeTake();
    // The test keeps the screen alive: the reply finds it living but no longer on top.
    auto review = openReview(ui::make<VideoPlayViewController>(file.string(), 3, false));
    // The button's action, not yet settled.
    dynamic_cast<ui::Button&>(*text("上传")).sendActions(ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(shows("正在加载数据..."));
    // Unlike with a take that is merely unsent, no question comes up: this one tap already leaves
    // the screen.
    ASSERT_TRUE(tap(backButton())) << "the overlay covers the screen, not the bar";
    // The success arrives during this settle. If it closed whatever was on top, the overview would
    // go and the depth would fall below 2.
    settle();
    EXPECT_TRUE(hostIsTop());
    EXPECT_EQ(depth(), 2u) << "the overview stays";
    EXPECT_EQ(alertMessage(), "");
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(ReviewTest, RecordingAgainReplacesTheScreenByTheCameraInReUploadMode) {
    struct Case {
        const char* what;
        std::string url;
        const char* button;
    };
    const fs::path server = videos() / "server.mp4";
    std::ofstream(server, std::ios::binary) << kMovie;
    const std::vector<Case> cases = {
        {"the service's video", "file://" + server.string(), "重新上传"},
        {"no video address", "", "录制"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built from the address alone, the screen has length 0 and no re-upload flag, so its
        // panel offers recording again, or recording when the address is empty.
        auto review = openReview(ui::make<VideoPlayViewController>(c.url));
        EXPECT_EQ(review->videoLength(), 0);
        EXPECT_FALSE(review->isReUpload());
        for (const char* other : {"上传", "重新上传", "录制"})
            if (std::string(other) != c.button) EXPECT_FALSE(shows(other, review->view().get())) << other;
        ASSERT_TRUE(tap(c.button));
        auto* capture = topAs<CaptureViewsController>();
        ASSERT_NE(capture, nullptr);
        // The camera is in re-upload mode although the review screen's own flag is false.
        EXPECT_TRUE(capture->isReUpLoading());
        EXPECT_EQ(depth(), 3u) << "in the review screen's place";
        // With no video address the panel has no player, so the item is checked only where there
        // is one.
        if (auto player = panel(*review)->player()) EXPECT_EQ(player->currentItem(), nullptr);
        EXPECT_EQ(service.count(), 0u);
    }
}

TEST_F(ReviewTest, TheDelegatesAnswerPutsANewReviewScreenOnTheStack) {
    auto review = openReview(ui::make<VideoPlayViewController>(""));
    ASSERT_TRUE(tap("录制"));
    ASSERT_NE(topAs<CaptureViewsController>(), nullptr);
    // Called directly, as the camera would when a take is done. The review screen has already left
    // the stack and lives on only through the test's pointer, yet its answer still has to bring up
    // the next screen.
    review->videoRecorderEndDelegateWithVideoURL("/tmp/20260102030405.mp4", 12.5, true);
    EXPECT_NE(topAs<CaptureViewsController>(), nullptr) << "on the main queue, not at once";
    settle();
    auto* next = topAs<VideoPlayViewController>();
    ASSERT_NE(next, nullptr);
    // A fresh screen takes the new address, length and flag; the old one is not put back.
    EXPECT_NE(next, review.get());
    EXPECT_EQ(next->videoFileURL(), "/tmp/20260102030405.mp4");
    EXPECT_EQ(next->videoLength(), 12.5);
    EXPECT_TRUE(next->isReUpload());
}

}  // namespace
}  // namespace videotest
