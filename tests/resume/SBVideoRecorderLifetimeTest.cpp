#include <gtest/gtest.h>

#include "RecorderTestSupport.h"

namespace fs = std::filesystem;

namespace resumetest {
namespace {

class LifetimeTest : public RecorderTest {
  protected:
    LifetimeTest() { makeEngine(); }
};

// The engine goes at each point of a take, or while a removal is on its way: nothing is sent after,
// nothing is left running, nothing is touched after it is freed (the sanitizers watch).
TEST_F(LifetimeTest, AnEngineDestroyedAtAnyPointOfATakeSendsNothingMore) {
    struct Case {
        const char* name;
        std::function<void()> before;
    };
    const std::vector<Case> cases = {
        {"asked to start, before the output writes",
         [this] { engine->startRecordingToOutputFileURL(videoFile("a.mp4")); }},
        {"while writing",
         [this] {
             beginTake(videoFile("b.mp4"));
             ticks(10);
         }},
        {"stopped, before the output finishes",
         [this] {
             beginTake(videoFile("c.mp4"));
             ticks(10);
             engine->stopCurrentVideoRecording();
         }},
        {"while the last take's file is being removed",
         [this] {
             recordTake(videoFile("d.mp4"), 4);
             engine->deleteLastVideo();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeEngine();
        c.before();
        const size_t sent = log->messages.size();
        const auto session = engine->captureSession();
        std::weak_ptr<media::CaptureMovieFileOutput> output = engine->movieFileOutput();
        engine.reset();
        EXPECT_FALSE(session->isRunning());
        loop.advance(2.0);
        loop.settle();
        EXPECT_EQ(log->messages.size(), sent) << log->kinds();
        EXPECT_TRUE(output.expired());
    }
}

// A delegate that drops the engine from inside a message: the engine does nothing more.
TEST_F(LifetimeTest, ADelegateMayDropTheEngineFromInsideAMessage) {
    for (int kind : {1, 3, 2, 5}) {
        SCOPED_TRACE(kind);
        makeEngine();
        log->onMessage = [this, kind](const Message& m) {
            if (m.kind == kind) engine.reset();
        };
        engine->startRecordingToOutputFileURL(videoFile("dropped " + std::to_string(kind) + ".mp4"));
        ASSERT_TRUE(waitFor([&] { return !log->messages.empty(); }));
        for (int i = 0; i < 5 && engine; ++i) ticks(1);
        if (engine) engine->stopCurrentVideoRecording();
        ASSERT_TRUE(waitFor([&] { return !engine; }));
        loop.advance(1.0);
        loop.settle();
        EXPECT_EQ(log->messages.back().kind, kind) << log->kinds();
        log->onMessage = nullptr;
    }
}

// The delegate is held weakly: one that goes during a take gets nothing, and the engine carries on.
TEST_F(LifetimeTest, ADelegateThatGoesDuringATakeIsNotKeptAlive) {
    const fs::path file = videoFile("alone.mp4");
    beginTake(file);
    std::weak_ptr<MessageLog> watch = log;
    log.reset();
    EXPECT_TRUE(watch.expired());
    ticks(10);
    engine->stopCurrentVideoRecording();
    ASSERT_TRUE(waitFor([&] { return engine->getVideoCount() == 1; }));
    EXPECT_EQ(engine->getTotalVideoDuration(), sumOfTicks(10));
    EXPECT_EQ(engine->videoFileDataArray()[0].fileURL, file);
}

}  // namespace
}  // namespace resumetest
