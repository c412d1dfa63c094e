/*
 * Follows whole takes from start to result and checks the order and content of the messages, the
 * list of kept takes and the running total. Kind 1 reports the start, 3 a tick, 2 the finish and 5
 * the resulting file, so a normal take reads as 1, a run of 3s, then 2 and 5. Time is simulated in
 * ticks of 0.05 s, and durations are compared exactly with the same repeated addition. The 40 s
 * cap applies to the sum of all takes, which is why several tests record one take after another on
 * the same engine.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "RecorderTestSupport.h"
#include "base/Paths.h"
#include "media/Player.h"
#include "resume/SBCaptureToolKit.h"

namespace fs = std::filesystem;

namespace resumetest {
namespace {

using media::ErrorCode;

class TakeTest : public RecorderTest {
  protected:
    TakeTest() { makeEngine(); }
};

// Every tick message of a take carries the running sum of its ticks and the total of the takes
// finished before it.
void expectTickMessages(const MessageLog& log, const fs::path& file, double totalBefore) {
    // Counts tick messages alone, so the nth one is compared with the sum of n ticks whatever else
    // is in the log.
    int tick = 0;
    int wrong = 0;
    for (const Message& m : log.messages) {
        if (m.kind != 3) continue;
        ++tick;
        if (m.url != file || m.duration != sumOfTicks(tick) || m.total != totalBefore || !m.onMainThread) {
            // Reports at most three wrong ticks; an error early in a take of 801 ticks would
            // otherwise fill the output.
            if (++wrong <= 3) ADD_FAILURE() << "tick " << tick << ": " << m.duration << ", total " << m.total;
        }
    }
}

TEST_F(TakeTest, ATakeAtTheCapStopsOnThe801stTickAndTheNextStartIsRefused) {
    const fs::path file = videoFile("capped.mp4");
    beginTake(file);
    ticks(805);  // four ticks' time beyond the cap: the take no longer ticks
    ASSERT_TRUE(waitFor([&] { return log->count(5) == 1; }));

    // Adding 0.05 eight hundred times in floating point ends just under 40, so the cap is reached
    // one tick later than plain arithmetic suggests. If this ever fails, the 801 below is wrong
    // too.
    ASSERT_LT(sumOfTicks(800), 40.0) << "800 ticks stay below the cap";
    const double capped = sumOfTicks(801);
    // One start, 801 ticks, one finish and one result: the take stopped itself, as the test never
    // asks it to.
    EXPECT_EQ(log->kinds(), "1 3x801 2 5");
    EXPECT_EQ(log->messages.front().url, file);
    expectTickMessages(*log, file, 0);
    const Message finish = log->last(2);
    EXPECT_EQ(finish.url, file);
    EXPECT_EQ(finish.duration, capped);
    // This is the first take, so its own duration is also the total.
    EXPECT_EQ(finish.total, capped);
    EXPECT_FALSE(finish.error);
    EXPECT_EQ(log->last(5).url, file);
    for (const Message& m : log->messages) EXPECT_TRUE(m.onMainThread);

    EXPECT_EQ(engine->getTotalVideoDuration(), capped);
    ASSERT_EQ(engine->getVideoCount(), 1u);
    EXPECT_EQ(engine->videoFileDataArray()[0].fileURL, file);
    EXPECT_EQ(engine->videoFileDataArray()[0].duration, capped);
    EXPECT_TRUE(fs::exists(file));

    // Above the cap a start does nothing at all.
    const size_t before = log->messages.size();
    // The total is now about 40.05 s, above the cap, so not even a start or error message may
    // come.
    engine->startRecordingToOutputFileURL(videoFile("refused.mp4"));
    loop.advance(1.0);
    loop.settle();
    EXPECT_EQ(log->messages.size(), before);
    EXPECT_FALSE(fs::exists(videoFile("refused.mp4")));
}

// The cap counts earlier takes too. A first take of 60 ticks uses about 3 s, which leaves about 37
// s, or 740 ticks, for the second.
TEST_F(TakeTest, ATakeStoppedByHandThenASecondTakeThatRunsToTheCapOfTheTotal) {
    const fs::path first = videoFile("first.mp4");
    recordTake(first, 60);
    const double three = sumOfTicks(60);
    EXPECT_EQ(log->kinds(), "1 3x60 2 5");
    expectTickMessages(*log, first, 0);
    EXPECT_EQ(log->last(2).duration, three);
    EXPECT_EQ(log->last(2).total, three);
    EXPECT_EQ(log->last(5).url, first);
    EXPECT_EQ(engine->getTotalVideoDuration(), three);

    // The second take stops once the first and its own ticks reach 40 s: 2.9999999999999973 +
    // 37.000000000000036 on its 740th tick.
    log->messages.clear();
    const fs::path second = videoFile("second.mp4");
    beginTake(second);
    // Five ticks more than the take can use, to show that it stops by itself.
    ticks(745);
    ASSERT_TRUE(waitFor([&] { return log->count(5) == 1; }));
    EXPECT_EQ(log->kinds(), "1 3x740 2 5");
    // While the second take runs, the total in its tick messages stays at the first take's 3 s;
    // its own time is added when it finishes.
    expectTickMessages(*log, second, three);
    EXPECT_EQ(log->last(2).duration, sumOfTicks(740));
    EXPECT_EQ(log->last(2).total, three + sumOfTicks(740));
    EXPECT_EQ(log->last(5).url, second);
    ASSERT_EQ(engine->getVideoCount(), 2u);
    EXPECT_EQ(engine->videoFileDataArray()[0].fileURL, first);
    EXPECT_EQ(engine->videoFileDataArray()[1].fileURL, second);
}

// A failed take is not kept, adds only the ticks it ran to the total, and its result names the take
// kept before it.
TEST_F(TakeTest, ATakeThatFailsIsNotKeptAndItsResultIsTheTakeBefore) {
    struct Case {
        const char* name;
        // Arranges the failure and returns the file to record into. It is called after the good
        // take, so that the fault strikes the second one.
        std::function<fs::path(RecorderTest&)> prepare;
        const char* kinds;  // of the failing take
        // The ticks the failing take gets before its end; they still count in the total.
        int ticksRun;
        ErrorCode code;
    };
    const std::vector<Case> cases = {
        {"fault during the take",
         [](RecorderTest&) {
             media::setRecordingFault(media::RecordingFault::FailDuringTake);
             return RecorderTest::videoFile("broken.mp4");
         },
         "1 3x2 2 5", 2, ErrorCode::RecordingFailed},
        {"fault at the start",
         [](RecorderTest&) {
             media::setRecordingFault(media::RecordingFault::FailToStart);
             return RecorderTest::videoFile("refused.mp4");
         },
         "2 5", 0, ErrorCode::RecordingFailed},
        {"a file in the way",
         [](RecorderTest&) {
             std::ofstream(RecorderTest::videoFile("taken.mp4")) << "keep me";
             return RecorderTest::videoFile("taken.mp4");
         },
         "2 5", 0, ErrorCode::FileExists},
        {"no such folder", [](RecorderTest&) { return RecorderTest::videoFile("gone/take.mp4"); }, "2 5", 0,
         ErrorCode::FolderMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        media::setRecordingFault(media::RecordingFault::None);
        // A new engine for each row, so that count and total start from zero.
        makeEngine();
        const fs::path good = videoFile(std::string("good before ") + c.name + ".mp4");
        recordTake(good, 20);
        const double before = sumOfTicks(20);
        log->messages.clear();

        const fs::path file = c.prepare(*this);
        // A take that fails at the start never sends message 1, so it is started directly and not
        // through beginTake.
        if (c.ticksRun > 0) {
            beginTake(file);
        } else {
            engine->startRecordingToOutputFileURL(file);
        }
        // The injected fault strikes when the output writes its first 0.1 s, two ticks in.
        loop.advance(0.1);
        ASSERT_TRUE(waitFor([&] { return log->count(5) == 1; }));

        EXPECT_EQ(log->kinds(), c.kinds);
        const Message finish = log->last(2);
        EXPECT_EQ(finish.url, file);
        EXPECT_EQ(finish.error, c.code);
        EXPECT_EQ(finish.duration, sumOfTicks(c.ticksRun));
        // The good take has 20 ticks, about 1 s. A fault after two ticks makes the total about 1.1
        // s, while a refused start leaves it at 1 s.
        EXPECT_EQ(finish.total, before + sumOfTicks(c.ticksRun)) << "the take before is not counted again";
        // The failed file was not kept, so the result names the last take that was.
        EXPECT_EQ(log->last(5).url, good);
        EXPECT_EQ(engine->getTotalVideoDuration(), finish.total);
        ASSERT_EQ(engine->getVideoCount(), 1u);
        EXPECT_EQ(engine->videoFileDataArray()[0].fileURL, good);

        // The tick is over, and the next take records normally.
        loop.advance(1.0);
        // The second that has just passed would have brought twenty more ticks if the timer had
        // been left running.
        EXPECT_EQ(log->count(3), c.ticksRun);
        // Cleared before the next recording, which has to succeed on the same engine.
        media::setRecordingFault(media::RecordingFault::None);
        recordTake(videoFile(std::string("good after ") + c.name + ".mp4"), 4);
        EXPECT_EQ(engine->getVideoCount(), 2u);
    }
    // Read after the loop, once the failing take and the good one after it are both over.
    std::ifstream in(videoFile("taken.mp4"));
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "keep me") << "the file in the way is left alone";
}

TEST_F(TakeTest, ATakeAskedToStopBeforeItsOutputWritesGetsNoTick) {
    const fs::path file = videoFile("short.mp4");
    engine->startRecordingToOutputFileURL(file);
    // Called before the loop has run at all, so the stop arrives while the output has not begun to
    // write.
    engine->stopCurrentVideoRecording();
    ASSERT_TRUE(waitFor([&] { return log->count(5) == 1; }));
    loop.advance(1.0);
    // Start and finish are still reported in pairs, with no tick between them.
    EXPECT_EQ(log->kinds(), "1 2 5");
    EXPECT_EQ(log->last(2).duration, 0.0);
    EXPECT_EQ(engine->getTotalVideoDuration(), 0.0);
    // A take of zero length is kept like any other, since it ended without an error.
    EXPECT_EQ(engine->getVideoCount(), 1u);
}

TEST_F(TakeTest, AStartWhileATakeIsUnderWayIsIgnored) {
    const fs::path file = videoFile("one.mp4");
    engine->startRecordingToOutputFileURL(file);
    // Comes before the output has begun to write: the engine must count a take as under way from
    // the request on, not from the start message.
    engine->startRecordingToOutputFileURL(videoFile("two.mp4"));
    ASSERT_TRUE(waitFor([&] { return log->count(1) == 1; }));
    ticks(4);
    // The same again while the take is ticking. The running take goes on undisturbed and keeps its
    // own file.
    engine->startRecordingToOutputFileURL(videoFile("three.mp4"));
    endTake();
    loop.settle();
    EXPECT_EQ(log->kinds(), "1 3x4 2 5");
    EXPECT_EQ(log->last(2).url, file);
    EXPECT_EQ(engine->getTotalVideoDuration(), sumOfTicks(4));
    EXPECT_FALSE(fs::exists(videoFile("two.mp4")));
    EXPECT_FALSE(fs::exists(videoFile("three.mp4")));
}

// The simulator's real synthetic capture: a 3-s take under its time-stamp name in the video folder is
// an MP4 that the player reads as 3 s long.
TEST_F(TakeTest, AThreeSecondTakeIsAnMp4InTheVideoFolderUnderItsTimeStampName) {
    const fs::path file = SBCaptureToolKit::getVideoSaveFilePathString();
    EXPECT_EQ(file.parent_path(), base::paths::documents() / "videos");
    const std::string name = file.filename().string();
    // Fourteen digits and the four characters of ".mp4" make 18. The next check finds the first
    // character that is not a digit at index 14, right after them.
    ASSERT_EQ(name.size(), 18u);
    EXPECT_EQ(name.find_first_not_of("0123456789"), 14u);
    EXPECT_EQ(name.substr(14), ".mp4");

    recordTake(file, 60);
    ASSERT_FALSE(log->last(2).error);
    ASSERT_TRUE(fs::exists(file));
    std::ifstream in(file, std::ios::binary);
    // An MP4 file opens with a box made of a four-byte size, the type "ftyp" and a four-byte
    // brand, so the type is read at offset 4 and the brand at offset 8.
    char head[12] = {};
    in.read(head, sizeof head);
    EXPECT_EQ(std::string(head + 4, 4), "ftyp");
    EXPECT_EQ(std::string(head + 8, 4), "isom");

    auto item = media::PlayerItem::make(media::Asset::withFile(file));
    // The item loads in the background and its status is Unknown until that ends, so the loop has
    // to run before anything else is asked of it.
    ASSERT_TRUE(waitFor([&] { return item->status() != media::PlayerItemStatus::Unknown; }));
    ASSERT_EQ(item->status(), media::PlayerItemStatus::ReadyToPlay);
    ASSERT_TRUE(item->duration());
    // 60 ticks of 0.05 s are 3 s; the tolerance allows for the file not ending exactly on a tick.
    EXPECT_NEAR(*item->duration(), 3.0, 0.1);
    EXPECT_TRUE(item->hasVideo());
    EXPECT_TRUE(item->hasAudio());
}

}  // namespace
}  // namespace resumetest
