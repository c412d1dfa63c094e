/*
 * Exports recorded takes to medium-quality QuickTime movies and checks the result, the thread of
 * the completion call and the folder's content. One three-second take is recorded for the whole
 * suite and serves as input to its tests, which run their exports through exportMovie(). The
 * folder is shared as well, and some tests compare its full listing, so each test removes the
 * files it adds.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "MediaTestSupport.h"
#include "base/Queue.h"
#include "media/Export.h"
#include "media/Player.h"

namespace {

using media::ErrorCode;
using media::ExportStatus;
namespace fs = std::filesystem;

struct ExportResult {
    // Written on the export's worker thread and polled from the test's loop, hence atomic. It must
    // be set last: the plain thread field is read only after done is seen true, and that order
    // makes the read well defined.
    std::atomic<bool> done{false};
    std::atomic<bool> onMainThread{false};
    std::thread::id thread;
};

// Runs an export and waits for its completion (which never comes on the main thread).
std::shared_ptr<media::ExportSession> exportMovie(testsupport::MainLoop& loop, const fs::path& input,
                                                  const fs::path& output, ExportResult& result) {
    auto session =
        media::ExportSession::make(media::Asset::withFile(input), media::kExportPresetMediumQuality);
    EXPECT_NE(session, nullptr);
    session->setOutputFile(output);
    session->setOutputFileType(media::FileType::QuickTimeMovie);
    // The completion writes into the caller's result by reference, so the result has to outlive
    // the export; waiting for done below sees to that.
    session->exportAsynchronously([&result] {
        result.onMainThread = base::isMainThread();
        result.thread = std::this_thread::get_id();
        result.done = true;
    });
    EXPECT_TRUE(mediatest::runUntil(
        loop, [&] { return result.done.load(); }, 60));
    return session;
}

class ExportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        media::resetCaptureStandIn();
        dir_ = new mediatest::TempDir();
        // The fixture's own loop belongs to a single test and does not exist yet in this static
        // function, so recording the shared take needs a local one.
        testsupport::MainLoop loop;
        auto rig = mediatest::makeRig();
        mediatest::recordTake(loop, rig, take(), 3.0);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static fs::path take() { return dir_->path / "20260101120000.mp4"; }
    // Names only, without subfolders' contents, and sorted, because a directory iterator gives
    // entries in no particular order and the lists are compared whole.
    static std::vector<fs::path> files() {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(dir_->path)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::MainLoop loop;
    static mediatest::TempDir* dir_;
};

mediatest::TempDir* ExportTest::dir_ = nullptr;

TEST_F(ExportTest, TheMediumQualityCopyIsASmallerQuickTimeMovieThatPlays) {
    const fs::path output = dir_->path / "20260101120005.mp4";
    ExportResult result;
    auto session = exportMovie(loop, take(), output, result);
    EXPECT_FALSE(result.onMainThread);
    EXPECT_EQ(session->status(), ExportStatus::Completed);
    EXPECT_FALSE(session->error());

    const auto info = mediatest::inspect(output);
    ASSERT_TRUE(info.opened);
    // The container follows the file type set on the session, not the extension of the output's
    // name.
    EXPECT_EQ(info.brand, "qt  ") << "a QuickTime container under the .mp4 name";
    EXPECT_EQ(info.videoCodec, "h264");
    EXPECT_EQ(info.audioCodec, "aac");
    // Upper bounds, not exact sizes: the copy may be scaled down but must not grow beyond the
    // take's 480 x 360.
    EXPECT_LE(info.width, 480);
    EXPECT_LE(info.height, 360);
    EXPECT_NEAR(info.duration, 3.0, 0.1);
    EXPECT_LT(fs::file_size(output), fs::file_size(take()));

    auto item = media::PlayerItem::make(media::Asset::withFile(output));
    loop.settle();
    EXPECT_EQ(item->status(), media::PlayerItemStatus::ReadyToPlay);
    const auto frame = mediatest::decodeFrame(output, 1.0);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isRed(5, 5)) << "the picture survives";

    // Only the take and the copy: no temporary file is left.
    EXPECT_EQ(files(), (std::vector<fs::path>{"20260101120000.mp4", "20260101120005.mp4"}));
    fs::remove(output);
}

TEST_F(ExportTest, AFailedExportLeavesNoFileAndReportsOnItsWorkerThread) {
    std::ofstream(dir_->path / "garbage.mp4") << "this is not a movie at all";
    std::ofstream(dir_->path / "existing.mp4") << "keep";
    struct Case {
        const char* name;
        fs::path input;
        fs::path output;
        ErrorCode code;
    };
    const std::vector<Case> cases = {
        {"output exists", take(), dir_->path / "existing.mp4", ErrorCode::FileExists},
        {"input missing", dir_->path / "missing.mp4", dir_->path / "out1.mp4", ErrorCode::InputUnreadable},
        {"input unreadable", dir_->path / "garbage.mp4", dir_->path / "out2.mp4", ErrorCode::InputUnreadable},
        {"folder missing", take(), dir_->path / "nowhere" / "out3.mp4", ErrorCode::FolderMissing},
    };
    // Listed after the two prepared files are written. Each case must leave the folder exactly so,
    // which rules out a partial output, a temporary file and a newly made "nowhere" folder.
    const auto before = files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportResult result;
        auto session = exportMovie(loop, c.input, c.output, result);
        EXPECT_FALSE(result.onMainThread);
        // The completion is called from another thread even when the export fails before any work,
        // as with an existing output.
        EXPECT_NE(result.thread, std::this_thread::get_id());
        EXPECT_EQ(session->status(), ExportStatus::Failed);
        ASSERT_TRUE(session->error());
        EXPECT_EQ(session->error()->code, c.code);
        EXPECT_EQ(files(), before);
    }
    // The refused export must not have touched the file that was in its way.
    std::ifstream in(dir_->path / "existing.mp4");
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "keep");
    fs::remove(dir_->path / "garbage.mp4");
    fs::remove(dir_->path / "existing.mp4");
}

TEST_F(ExportTest, ATakeWithoutSoundGivesAMovieWithoutSound) {
    const fs::path silent = dir_->path / "silent.mp4";
    {
        // The scope lets the recording rig go before the export starts; the second argument leaves
        // out the microphone.
        auto rig = mediatest::makeRig(media::DevicePosition::Back, false);
        mediatest::recordTake(loop, rig, silent, 0.5);
    }
    const fs::path output = dir_->path / "silent copy.mp4";
    ExportResult result;
    auto session = exportMovie(loop, silent, output, result);
    EXPECT_EQ(session->status(), ExportStatus::Completed);
    const auto info = mediatest::inspect(output);
    EXPECT_EQ(info.videoCodec, "h264");
    EXPECT_EQ(info.audioCodec, "");
    EXPECT_NEAR(info.duration, 0.5, 0.05);
    fs::remove(silent);
    fs::remove(output);
}

TEST(ExportSessionMaking, OnlyTheMediumQualityPresetIsOffered) {
    auto asset = media::Asset::withFile("/nonexistent.mp4");
    // An unknown preset gives null at once. The file named here need not exist: making a session
    // succeeds without it, and a missing input is reported only when the export runs.
    EXPECT_EQ(media::ExportSession::make(asset, "HighestQuality"), nullptr);
    EXPECT_NE(media::ExportSession::make(asset, media::kExportPresetMediumQuality), nullptr);
}

}  // namespace
