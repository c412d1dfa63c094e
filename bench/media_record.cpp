// Writing a 40 s take in real time (system clock): the encoder must keep up, so the file is complete
// a moment after the stop instead of catching up on a backlog.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "media/Capture.h"

namespace {

namespace fs = std::filesystem;

// Collects what the recorder reports about one take. The benchmark accepts the take only if its
// start was reported and its end came without an error.
struct Done : media::RecordingDelegate {
    bool started = false;
    bool finished = false;
    bool failed = false;
    void didStartRecording(media::CaptureMovieFileOutput&, const fs::path&) override { started = true; }
    void didFinishRecording(media::CaptureMovieFileOutput&, const fs::path&,
                            const std::optional<media::Error>& error) override {
        finished = true;
        failed = error.has_value();
    }
};

// Counts every thread of the process, so the encoder's work is included wherever it runs.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Records for the given number of real seconds while turning the main loop, stops, and then
// measures how long the recorder still needs to finish the file.
void BM_RecordTakeInRealTime(benchmark::State& state) {
    const double seconds = double(state.range(0));
    base::RunLoop& loop = base::RunLoop::main();
    loop.adoptCurrentThread();
    base::setClock(nullptr);  // the system clock
    media::resetCaptureStandIn();
    std::string pattern = (fs::temp_directory_path() / "media-bench-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    int n = 0;
    for (auto _ : state) {
        auto session = media::CaptureSession::make();
        session->addInput(
            media::CaptureDeviceInput::make(media::CaptureDevice::defaultDevice(media::MediaType::Video)));
        session->addInput(
            media::CaptureDeviceInput::make(media::CaptureDevice::defaultDevice(media::MediaType::Audio)));
        auto output = media::CaptureMovieFileOutput::make();
        session->addOutput(output);
        session->startRunning();
        auto done = std::make_shared<Done>();
        const double cpuStart = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        // The running number gives each take a file of its own.
        output->startRecording(dir / ("take-" + std::to_string(n++) + ".mp4"), done);
        // The time is checked between turns of the loop, so recording can run slightly past the
        // target. The processor share below therefore divides by the measured span, not by the
        // requested seconds.
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds))
            loop.runOnce(true);
        output->stopRecording();
        // Taken after stopRecording returns, so the lag covers the wait for the delegate and not
        // the call itself.
        const auto stopped = std::chrono::steady_clock::now();
        while (!done->finished) loop.runOnce(true);
        const double lag = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count();
        if (done->failed || !done->started) {
            state.SkipWithError("the take failed");
            break;
        }
        state.counters["finish_after_stop_s"] = lag;
        // The processor time runs on until the file is finished, but the divisor ends at the stop,
        // so a backlog worked off afterwards raises the share. 8 s of processor time for a 40 s
        // recording gives 20.
        state.counters["cpu_percent_of_one_core"] =
            100 * (cpuSeconds() - cpuStart) / std::chrono::duration<double>(stopped - start).count();
        // A lag of 0.3 s reports 1; a full second or more reports 0. This is only a counter and
        // does not fail the benchmark.
        state.counters["keeps_up"] = lag < 1.0 ? 1 : 0;
    }
    std::error_code ignored;
    // Removes the folder with its takes, also after a failed one, since the loop is left by break;
    // a removal error is ignored.
    fs::remove_all(dir, ignored);
}
// The argument is the recording time in seconds, spent in full by the single iteration.
BENCHMARK(BM_RecordTakeInRealTime)->Arg(40)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
