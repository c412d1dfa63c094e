/*
 * Records short takes into awkwardly named files and then deletes them, checking the files on disk
 * against the engine's list, its total and the messages it sends. The two ways of deleting differ:
 * deleting everything removes files but leaves list and total alone and sends nothing, while
 * deleting the last take drops it from both at once and reports the file's removal later. The
 * removal itself is queued, so the loop must settle before the disk is looked at.
 */
#include <gtest/gtest.h>

#include "RecorderTestSupport.h"

namespace fs = std::filesystem;

namespace resumetest {
namespace {

class FileTest : public RecorderTest {
  protected:
    FileTest() { makeEngine(); }

    // Short takes into each name, oldest first.
    std::vector<fs::path> recordTakes(int ticksEach) {
        // The order matters: the engine lists its takes in the order they were recorded, so the
        // last file here is the first that deleteLastVideo removes.
        std::vector<fs::path> files;
        for (const char* name : kNames) {
            files.push_back(videoFile(name));
            recordTake(files.back(), ticksEach);
        }
        return files;
    }

    // Names a text surgery on a file URL would get wrong: a space, Chinese characters, characters
    // that are escaped in a URL.
    static constexpr const char* kNames[] = {"20231114221320.mp4", "my take.mp4", "视频 简历.mp4",
                                             "100% #1.mp4"};
};

TEST_F(FileTest, DeleteAllVideoRemovesTheFilesAndKeepsTheListAndTheTotal) {
    const auto files = recordTakes(4);
    ASSERT_EQ(engine->getVideoCount(), files.size());
    const double total = engine->getTotalVideoDuration();
    // Four names with four ticks of 0.05 s each, about 0.8 s in all.
    EXPECT_EQ(total, sumOfTicks(4) * 4);
    // Drops the messages of the recording, so that the checks below see those of the deletion
    // alone.
    log->messages.clear();

    engine->deleteAllVideo();
    loop.settle();
    for (const auto& file : files) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_EQ(engine->getVideoCount(), files.size());
    EXPECT_EQ(engine->getTotalVideoDuration(), total);
    EXPECT_TRUE(log->messages.empty()) << log->kinds();

    // Files that are gone already are skipped quietly.
    engine->deleteAllVideo();
    loop.settle();
    EXPECT_TRUE(log->messages.empty()) << log->kinds();
}

TEST_F(FileTest, DeleteLastVideoDropsTheLastTakeAtOnceAndReportsItsFileRemoved) {
    const auto files = recordTakes(6);
    log->messages.clear();
    double total = engine->getTotalVideoDuration();
    for (size_t left = files.size(); left > 0; --left) {
        const fs::path& file = files[left - 1];
        SCOPED_TRACE(file.filename().string());
        engine->deleteLastVideo();
        // Subtracts step by step and does not start again from a fresh sum, because the totals are
        // compared exactly. Rounding may leave a tiny remainder, so the end compares with this
        // value and not with zero.
        total -= sumOfTicks(6);
        EXPECT_EQ(engine->getVideoCount(), left - 1);
        EXPECT_EQ(engine->getTotalVideoDuration(), total) << "at once, before the file goes";
        loop.settle();
        EXPECT_FALSE(fs::exists(file));
        // Written as i + 1 < left so that the index stays below the file just removed; the older
        // takes must still be on disk.
        for (size_t i = 0; i + 1 < left; ++i) EXPECT_TRUE(fs::exists(files[i])) << files[i];
        // Kind 4 is the message that a file was removed. It carries the total without the dropped
        // take.
        const Message removed = log->last(4);
        EXPECT_EQ(removed.url, file);
        EXPECT_EQ(removed.total, total);
        EXPECT_FALSE(removed.removalError);
        EXPECT_TRUE(removed.onMainThread);
    }
    // The log writes repeated kinds as kind x count: four messages of kind 4, one for each take.
    EXPECT_EQ(log->kinds(), "4x4");

    // Nothing left: nothing happens.
    engine->deleteLastVideo();
    loop.settle();
    EXPECT_EQ(log->kinds(), "4x4");
    EXPECT_EQ(engine->getTotalVideoDuration(), total);
}

TEST_F(FileTest, DeleteLastVideoOfAFileAlreadyGoneDropsTheTakeWithoutAMessage) {
    const fs::path file = videoFile("gone.mp4");
    recordTake(file, 10);
    // Removed without the engine's knowledge. The take must still leave the list and the total,
    // but as there was no file to remove, no message follows.
    fs::remove(file);
    log->messages.clear();
    engine->deleteLastVideo();
    loop.settle();
    EXPECT_EQ(engine->getVideoCount(), 0u);
    EXPECT_EQ(engine->getTotalVideoDuration(), 0.0);
    EXPECT_TRUE(log->messages.empty()) << log->kinds();
}

}  // namespace
}  // namespace resumetest
