#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "media/Capture.h"
#include "resume/SBVideoRecorder.h"
#include "resume/SBVideoRecorderDelegate.h"
#include "support/MainLoop.h"

namespace resumetest {

// One message of the engine, as its delegate received it.
struct Message {
    int kind = 0;  // 1 start, 2 finish, 3 tick, 4 removal, 5 result
    std::optional<std::filesystem::path> url;
    double duration = 0;
    double total = 0;
    std::optional<media::ErrorCode> error;  // messages 2
    std::error_code removalError;           // messages 4
    bool onMainThread = true;
};

// Records every message; `onMessage` (when set) runs after each is recorded.
struct MessageLog : SBVideoRecorderDelegate {
    std::vector<Message> messages;
    std::function<void(const Message&)> onMessage;

    // The kinds in order, runs of one kind written once with their length: "1 3x801 2 5".
    std::string kinds() const;
    int count(int kind) const;
    // The last message of the kind (fails the test and gives an empty message when none).
    Message last(int kind) const;

    void videoRecorderDidStartRecordingToOutPutFileAtURL(SBVideoRecorder&,
                                                         const std::filesystem::path& url) override;
    void videoRecorderDidFinishRecordingToOutPutFileAtURL(SBVideoRecorder&, const std::filesystem::path& url,
                                                          double duration, double totalDur,
                                                          const std::optional<media::Error>& error) override;
    void videoRecorderDidRecordingToOutPutFileAtURL(SBVideoRecorder&, const std::filesystem::path& url,
                                                    double duration, double recordedVideosTotalDur) override;
    void videoRecorderDidRemoveVideoFileAtURL(SBVideoRecorder&, const std::filesystem::path& url,
                                              double totalDur, const std::error_code& error) override;
    void videoRecorderDidFinishMergingVideosToOutPutFileAtURL(
        SBVideoRecorder&, const std::optional<std::filesystem::path>& url) override;

  private:
    void add(Message message);
};

// 0.05 added `ticks` times, as the engine sums its ticks.
double sumOfTicks(int ticks);

// The main loop on a manual clock, a temporary data folder with its video folder, the capture
// simulator in its standard set-up, and an engine (made by makeEngine) whose delegate is `log`.
class RecorderTest : public ::testing::Test {
  public:
    // <data>/Documents/videos/<name>.
    static std::filesystem::path videoFile(const std::string& name);

  protected:
    RecorderTest();
    ~RecorderTest() override;

    // A new engine in place of the old one, over the devices as they are set up now, with a new log.
    void makeEngine();
    // Runs the main queue and due timers (the clock stands still) until `done` holds; false when
    // `realSeconds` of real time pass first.
    bool waitFor(const std::function<bool()>& done, double realSeconds = 120);
    // Moves the clock one tick at a time, to each next fire date.
    void ticks(int count);
    // Starts a take and waits until the output writes it (message 1).
    void beginTake(const std::filesystem::path& file);
    // Stops the running take and waits for its result (message 5).
    void endTake();
    // A whole take of `tickCount` ticks into `file`.
    void recordTake(const std::filesystem::path& file, int tickCount);

    testsupport::MainLoop loop;
    std::filesystem::path dataFolder;
    std::unique_ptr<SBVideoRecorder> engine;
    std::shared_ptr<MessageLog> log;
};

}  // namespace resumetest
