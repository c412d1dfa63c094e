// The video road against the stand-in service: a first recording uploaded and shown by the resume's
// completeness, the service's video streamed and replaced, an expired session renewed without a word,
// and no current resume refused.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "VideoScreenFixture.h"
#include "core/InitData.h"
#include "media/Player.h"
#include "net/T_Interface.h"
#include "resume/CaptureViewsController.h"
#include "resume/ProgressBar.h"
#include "resume/VideoPlayViewController.h"
#include "resume/VideoRecoderView.h"
#include "resume/VideoRecoderViewController.h"
#include "service/Service.h"
#include "support/StandIn.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace fs = std::filesystem;

namespace videotest {
namespace {

class VideoRoadStandInTest : public VideoScreenFixture {
  protected:
    void SetUp() override {
        standIn = std::make_unique<testsupport::StandIn>(folder());
        sessionTtl = standIn->config().sessionTtl;
        InitData::setUser(T_User{.username = "demo_person", .userpwd = "demo123", .utype = 2});
        InitData::setPid(1);
    }
    void TearDown() override {
        stack_.reset();
        settle();
        standIn.reset();
    }
    fs::path folder() const { return data.path() / "stand-in"; }

    void logIn() {
        ASSERT_TRUE(T_Interface().loginByUsername("demo_person", "demo123", std::nullopt, std::nullopt));
    }
    // "act status" of each video upload the service logged, in order.
    std::vector<std::string> uploadsLogged() const {
        standIn->service().log().flush();
        std::ifstream log(folder() / "service.log");
        std::vector<std::string> found;
        for (std::string line; std::getline(log, line);) {
            if (line.find(" op=edit_resume_video ") == std::string::npos) continue;
            const size_t act = line.find("act=") + 4;
            const size_t status = line.find("status=") + 7;
            found.push_back(line.substr(act, line.find(' ', act) - act) + " " + line.substr(status, 1));
        }
        return found;
    }
    std::string videoOfResume() {
        auto complete = T_Interface().personalResumeEditResumeByUsername("demo_person", "demo123", 1);
        if (!complete) return "";
        return complete->video ? complete->videos_URL : "none";
    }
    // On the camera screen: a take of `seconds`, then the review screen.
    VideoPlayViewController* record(double seconds) {
        auto* capture = topAs<CaptureViewsController>();
        if (!capture) return nullptr;
        advance(0.5);
        ui::Button* recordButton = pictured("video_longvideo_btn_shoot.png", capture->view().get());
        tap(recordButton);
        auto* bar = one<ProgressBar>(capture->view().get());
        if (!bar) return nullptr;
        waitFor([&] { return bar->progressViewArray().size() == 1; });
        advance(seconds);
        tap(recordButton);
        waitFor([&] { return topAs<VideoPlayViewController>() != nullptr; });
        settle();
        return topAs<VideoPlayViewController>();
    }

    int64_t sessionTtl = 0;
    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(VideoRoadStandInTest, RecordedUploadedShownStreamedAndReplaced) {
    logIn();
    const std::string before = videoOfResume();
    ASSERT_NE(before, "");

    // The first recording, from the video resume screen.
    std::weak_ptr<VideoRecoderViewController> resumeScreen;
    {
        auto screen = ui::make<VideoRecoderViewController>();
        resumeScreen = screen;
        openOnHost(screen);
    }
    ASSERT_TRUE(tap("录制"));
    std::weak_ptr<CaptureViewsController> camera = ui::weak(topAs<CaptureViewsController>());
    VideoPlayViewController* review = record(3);
    ASSERT_NE(review, nullptr);
    EXPECT_NEAR(review->videoLength(), 3, 0.06);
    EXPECT_FALSE(review->isReUpload());
    const fs::path take = review->videoFileURL();
    ASSERT_TRUE(tap("上传"));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_TRUE(hostIsTop());
    EXPECT_EQ(uploadsLogged(), std::vector<std::string>{"add 1"});
    EXPECT_TRUE(fs::exists(take)) << "the upload keeps the file";
    EXPECT_TRUE(resumeScreen.expired());
    EXPECT_TRUE(camera.expired());

    const std::string uploaded = videoOfResume();
    EXPECT_NE(uploaded, before);
    EXPECT_EQ(uploaded.rfind("http://", 0), 0u) << uploaded;

    // The overview's review screen streams it from the service and records again.
    openOnHost(ui::make<VideoPlayViewController>(uploaded));
    review = topAs<VideoPlayViewController>();
    ASSERT_NE(review, nullptr);
    ASSERT_TRUE(shows("重新上传"));
    auto* panel = testsupport::findIn<VideoRecoderView>(review->view().get());
    ASSERT_NE(panel, nullptr);
    const auto& item = panel->playerItem();
    ASSERT_TRUE(waitFor([&] { return item->status() == media::PlayerItemStatus::ReadyToPlay; }, 60));
    settle();
    EXPECT_NEAR(*item->duration(), 3, 0.2);
    EXPECT_EQ(panel->timeLabel()->text().substr(0, 5), "0.00/");

    ASSERT_TRUE(tap("重新上传"));
    VideoPlayViewController* second = record(1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isReUpload());
    ASSERT_TRUE(tap("上传"));
    EXPECT_TRUE(hostIsTop());
    EXPECT_EQ(uploadsLogged(), (std::vector<std::string>{"add 1", "save 1"}));
    const std::string replaced = videoOfResume();
    EXPECT_NE(replaced, uploaded);
    EXPECT_EQ(alertMessage(), "");
}

TEST_F(VideoRoadStandInTest, AnExpiredSessionIsRenewedSilentlyAndNoCurrentResumeIsRefused) {
    // An expired session: the upload is taken after a silent login.
    logIn();
    standIn->clock += sessionTtl + 1;
    const fs::path file = videos() / "20260102030405.mp4";
    ASSERT_TRUE(recordMovie(file, 1));
    openOnHost(ui::make<VideoPlayViewController>(file.string(), 1, false));
    ASSERT_TRUE(tap("上传"));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_TRUE(hostIsTop());
    EXPECT_EQ(uploadsLogged(), (std::vector<std::string>{"add 2", "add 1"}));

    // No current resume: the service's refusal, and the screen stays with its file.
    InitData::setPid(0);
    auto review = ui::make<VideoPlayViewController>(file.string(), 1, true);
    openOnHost(review);
    ASSERT_TRUE(tap("上传"));
    EXPECT_EQ(alertMessage(), "请先选择简历");
    answerAlert("确定");
    EXPECT_EQ(top(), review.get());
    EXPECT_TRUE(fs::exists(file));
    const auto logged = uploadsLogged();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), "add 0");
}

TEST_F(VideoRoadStandInTest, AnUploadBeyondTheDaysShareIsRefusedAndTheTakeStaysForLater) {
    const fs::path file = videos() / "20260102030405.mp4";
    ASSERT_TRUE(recordMovie(file, 1));
    // A member's share of the day: one upload of this take, not two.
    const auto share = static_cast<int64_t>(fs::file_size(file) * 3 / 2);
    standIn.reset();
    standIn = std::make_unique<testsupport::StandIn>(
        folder(), testsupport::StandInOptions{.configure = [share](service::Config& config) {
            config.uploadBytesPerMemberDay = share;
        }});
    logIn();
    openOnHost(ui::make<VideoPlayViewController>(file.string(), 1, false));
    ASSERT_TRUE(tap("上传"));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_TRUE(hostIsTop());
    const std::string first = videoOfResume();

    // The same take once more that day: the service's refusal, and the screen stays with its file.
    auto review = ui::make<VideoPlayViewController>(file.string(), 1, true);
    openOnHost(review);
    ASSERT_TRUE(tap("上传"));
    EXPECT_EQ(alertMessage(), "今日上传文件已达上限，请明天再试");
    ASSERT_TRUE(answerAlert("确定"));
    EXPECT_EQ(top(), review.get());
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(videoOfResume(), first);

    // The next day it goes up from the same screen.
    standIn->clock += 86400;
    ASSERT_TRUE(tap("上传"));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_TRUE(hostIsTop());
    EXPECT_NE(videoOfResume(), first);
}

}  // namespace
}  // namespace videotest
