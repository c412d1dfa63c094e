/*
 * Drives a video recorder through takes on a manual clock and logs what its delegate is told, so a
 * test can compare a whole run as one short string. Each callback becomes a Message and goes
 * through add, the single place that stamps the thread and calls the hook. The take helpers wait
 * on that log, so makeEngine has to run first: until then both the log and the engine are null.
 */
#include "RecorderTestSupport.h"

#include "base/Paths.h"
#include "base/Queue.h"
#include "resume/SBCaptureToolKit.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace resumetest {

// Each pass measures the run that starts at `i` and then jumps over it: kinds 1, 3, 3, 3, 2, 5
// give "1 3x3 2 5", and an empty log gives an empty string.
std::string MessageLog::kinds() const {
    std::string out;
    for (size_t i = 0; i < messages.size();) {
        size_t run = 1;
        while (i + run < messages.size() && messages[i + run].kind == messages[i].kind) ++run;
        if (!out.empty()) out += ' ';
        out += std::to_string(messages[i].kind);
        if (run > 1) out += "x" + std::to_string(run);
        i += run;
    }
    return out;
}

int MessageLog::count(int kind) const {
    int n = 0;
    for (const Message& m : messages) n += m.kind == kind;
    return n;
}

Message MessageLog::last(int kind) const {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if (it->kind == kind) return *it;
    }
    // ADD_FAILURE does not stop the test, so the caller goes on with a message of kind 0.
    ADD_FAILURE() << "no message " << kind << " in " << kinds();
    return {};
}

void MessageLog::add(Message message) {
    message.onMainThread = base::isMainThread();
    messages.push_back(message);
    // Stored before the hook runs, so a hook that calls count or kinds finds this message
    // included.
    if (onMessage) onMessage(messages.back());
}

void MessageLog::videoRecorderDidStartRecordingToOutPutFileAtURL(SBVideoRecorder&, const fs::path& url) {
    add({.kind = 1, .url = url});
}

void MessageLog::videoRecorderDidFinishRecordingToOutPutFileAtURL(SBVideoRecorder&, const fs::path& url,
                                                                  double duration, double totalDur,
                                                                  const std::optional<media::Error>& error) {
    Message m{.kind = 2, .url = url, .duration = duration, .total = totalDur};
    if (error) m.error = error->code;
    add(m);
}

void MessageLog::videoRecorderDidRecordingToOutPutFileAtURL(SBVideoRecorder&, const fs::path& url,
                                                            double duration, double recordedVideosTotalDur) {
    add({.kind = 3, .url = url, .duration = duration, .total = recordedVideosTotalDur});
}

void MessageLog::videoRecorderDidRemoveVideoFileAtURL(SBVideoRecorder&, const fs::path& url, double totalDur,
                                                      const std::error_code& error) {
    add({.kind = 4, .url = url, .total = totalDur, .removalError = error});
}

void MessageLog::videoRecorderDidFinishMergingVideosToOutPutFileAtURL(SBVideoRecorder&,
                                                                      const std::optional<fs::path>& url) {
    add({.kind = 5, .url = url});
}

// 0.05 has no exact binary form, so adding it repeatedly can differ in the last bits from `ticks *
// 0.05`.
double sumOfTicks(int ticks) {
    double sum = 0;
    for (int i = 0; i < ticks; ++i) sum += 0.05;
    return sum;
}

RecorderTest::RecorderTest() : dataFolder(testsupport::makeTempFolder("kelvaro-resume")) {
    media::resetCaptureStandIn();
    base::paths::setDataFolder(dataFolder);
    EXPECT_TRUE(SBCaptureToolKit::createVideoFolderIfNotExist());
}

RecorderTest::~RecorderTest() {
    engine.reset();
    // With the engine gone, work still queued runs here, before the capture set-up is reset and
    // the folder removed.
    loop.settle();
    media::resetCaptureStandIn();
    base::paths::setDataFolder({});
    std::error_code ignored;
    fs::remove_all(dataFolder, ignored);
}

void RecorderTest::makeEngine() {
    // Destroyed before its successor is built; the assignment below alone would keep both alive
    // for a moment.
    engine.reset();
    log = std::make_shared<MessageLog>();
    engine = std::make_unique<SBVideoRecorder>();
    engine->setDelegate(log);
}

fs::path RecorderTest::videoFile(const std::string& name) {
    return base::paths::documents() / "videos" / fs::path(name);
}

bool RecorderTest::waitFor(const std::function<bool()>& done, double realSeconds) {
    return loop.runUntil(done, realSeconds);
}

void RecorderTest::ticks(int count) {
    for (int i = 0; i < count; ++i) loop.advance(SBVideoRecorder::kTickSeconds);
}

void RecorderTest::beginTake(const fs::path& file) {
    // Counted before the start, so the message of an earlier take cannot end the wait: a second
    // take waits for the count to pass 1.
    const int started = log->count(1);
    engine->startRecordingToOutputFileURL(file);
    ASSERT_TRUE(waitFor([&] { return log->count(1) > started; })) << "no start for " << file;
}

void RecorderTest::endTake() {
    const int results = log->count(5);
    engine->stopCurrentVideoRecording();
    ASSERT_TRUE(waitFor([&] { return log->count(5) > results; })) << "no result";
}

void RecorderTest::recordTake(const fs::path& file, int tickCount) {
    beginTake(file);
    ticks(tickCount);
    endTake();
}

}  // namespace resumetest
