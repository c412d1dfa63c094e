// The FFmpeg side of the media library is a module of its own, opened the first time a movie is
// probed, played, recorded or re-encoded. Without it, what needs it fails with the reason, and the
// rest of the library goes on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <fstream>

#include "MediaTestSupport.h"
#include "media/Engine.h"
#include "media/Export.h"
#include "media/Player.h"

namespace {

namespace fs = std::filesystem;
using media::ErrorCode;
using media::PlayerItemStatus;

// Records one short movie for the suite, then finds, loads, hides and restores the media engine
// and checks what works in each state. The setup needs the engine present, since its take is the
// input for the probing, playing and exporting checks. One test hands candidate paths straight to
// loadEngine; another goes through simulateMissingEngine, whose setting outlives the call and is
// cleared by the destructor. The main loop belongs to a single test, while the folder is shared
// until the suite ends.
class MediaModuleTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        media::resetCaptureStandIn();
        dir_ = new mediatest::TempDir();
        // The suite setup is static and runs before a fixture object exists, so the member loop
        // cannot be used for this recording.
        testsupport::MainLoop loop;
        auto rig = mediatest::makeRig();
        mediatest::recordTake(loop, rig, take(), 1.0);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Clearing the setting here also covers a test that leaves early on a failed ASSERT; otherwise
    // the tests after it would run without the engine.
    ~MediaModuleTest() override { media::detail::simulateMissingEngine(std::nullopt); }
    static fs::path take() { return dir_->path / "take.mp4"; }

    testsupport::MainLoop loop;
    static mediatest::TempDir* dir_;
};

mediatest::TempDir* MediaModuleTest::dir_ = nullptr;

TEST_F(MediaModuleTest, TheModuleIsFoundNextToTheProgramOrWhereTheBuildPutIt) {
    const char* saved = std::getenv("KELVARO_MEDIA_MODULE");
    ::unsetenv("KELVARO_MEDIA_MODULE");
    // Order matters here: the first entry lies beside the running executable, and the last must
    // exist. A list of one can meet both checks, front and back then being the same path.
    const auto candidates = media::detail::engineModuleCandidates();
    ASSERT_GE(candidates.size(), 1u);
    EXPECT_EQ(candidates.front().filename(), "libkelvaro_media_ffmpeg.so");
    EXPECT_EQ(candidates.front().parent_path(), fs::read_symlink("/proc/self/exe").parent_path());
    EXPECT_TRUE(fs::exists(candidates.back())) << candidates.back();
    EXPECT_EQ(candidates.back().filename(), "libkelvaro_media_ffmpeg.so");

    ::setenv("KELVARO_MEDIA_MODULE", "/opt/elsewhere/media.so", 1);
    // The whole vector is compared, so the variable has to replace the search list; a fallback
    // entry after it would fail here.
    EXPECT_EQ(media::detail::engineModuleCandidates(), std::vector<fs::path>{"/opt/elsewhere/media.so"});
    if (saved) {
        ::setenv("KELVARO_MEDIA_MODULE", saved, 1);
    } else {
        ::unsetenv("KELVARO_MEDIA_MODULE");
    }
}

TEST_F(MediaModuleTest, OnlyTheMediaModuleLoadsAndTheReasonNamesEveryFileTried) {
    const fs::path missing = dir_->path / "missing.so";
    const fs::path text = dir_->path / "text.so";
    std::ofstream(text) << "not a shared object";
    const fs::path real = media::detail::engineModuleCandidates().back();
    struct Case {
        const char* name;
        std::vector<fs::path> candidates;
        bool loads;
        std::vector<std::string> reasonHolds;
    };
    // The last case has two bad entries before the good one, so a loader that gave up at the first
    // failure would return null and fail it. For the text file only the path is required, which
    // leaves the rest of the message free to vary.
    const std::vector<Case> cases = {
        {"nothing to try", {}, false, {"libkelvaro_media_ffmpeg.so cannot be loaded", "nowhere to look"}},
        {"a missing file", {missing}, false, {missing.string() + ": no such file"}},
        {"not a shared object", {text}, false, {text.string()}},
        {"both, then the module", {missing, text, real}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        media::detail::Engine* engine = media::detail::loadEngine(c.candidates, &reason);
        EXPECT_EQ(engine != nullptr, c.loads);
        for (const auto& part : c.reasonHolds) EXPECT_NE(reason.find(part), std::string::npos) << reason;
        // Probing the take shows that the loaded engine does its work, which a non-null pointer
        // alone would not.
        if (engine) EXPECT_TRUE(engine->probeMovie(take()).error.empty());
    }
}

TEST_F(MediaModuleTest, WithoutTheModuleMoviesFailWithTheReasonUntilItIsBack) {
    const std::string reason = "the media module libkelvaro_media_ffmpeg.so cannot be loaded (test)";
    media::detail::simulateMissingEngine(reason);

    auto item = media::PlayerItem::make(media::Asset::withFile(take()));
    loop.settle();
    EXPECT_EQ(item->status(), PlayerItemStatus::Failed);
    ASSERT_TRUE(item->error());
    EXPECT_EQ(item->error()->code, ErrorCode::MediaUnavailable);
    EXPECT_EQ(item->error()->message, reason);

    auto session =
        media::ExportSession::make(media::Asset::withFile(take()), media::kExportPresetMediumQuality);
    session->setOutputFile(dir_->path / "copy.mov");
    // Atomic, so the handler may set it from another thread while runUntil polls it here.
    std::atomic<bool> exported{false};
    session->exportAsynchronously([&] { exported = true; });
    EXPECT_TRUE(mediatest::runUntil(loop, [&] { return exported.load(); }));
    EXPECT_EQ(session->status(), media::ExportStatus::Failed);
    ASSERT_TRUE(session->error());
    EXPECT_EQ(session->error()->code, ErrorCode::MediaUnavailable);
    EXPECT_FALSE(fs::exists(dir_->path / "copy.mov"));

    auto rig = mediatest::makeRig();
    auto log = mediatest::recordTake(loop, rig, dir_->path / "second.mp4", 0.5);
    // A lone finish with no start before it: the take is refused before recording begins.
    EXPECT_EQ(log->events, std::vector<std::string>{"finish:media unavailable"});
    EXPECT_FALSE(fs::exists(dir_->path / "second.mp4"));

    // The module back: the same movie plays and a take records.
    media::detail::simulateMissingEngine(std::nullopt);
    auto again = media::PlayerItem::make(media::Asset::withFile(take()));
    loop.settle();
    EXPECT_EQ(again->status(), PlayerItemStatus::ReadyToPlay);
    // This reuses the rig whose take was just refused, so a failed recording must leave its
    // session and output usable.
    auto next = mediatest::recordTake(loop, rig, dir_->path / "third.mp4", 0.5);
    EXPECT_EQ(next->events, (std::vector<std::string>{"start", "finish"}));
}

}  // namespace
