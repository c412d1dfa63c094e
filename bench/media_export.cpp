// Re-encoding a 40 s take at the "MediumQuality" preset, against the ffmpeg command line with the same
// settings in the same run (skipped when ffmpeg is not installed).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "media/Capture.h"
#include "media/Export.h"
#include "media/Settings.h"

namespace {

namespace fs = std::filesystem;

// Receives the end of a take for recordTake, which polls finished between turns of the loop. An
// error handed to the callback sets failed, so a finished take is not necessarily a usable one.
struct Done : media::RecordingDelegate {
    bool finished = false;
    bool failed = false;
    void didFinishRecording(media::CaptureMovieFileOutput&, const fs::path&,
                            const std::optional<media::Error>& error) override {
        finished = true;
        failed = error.has_value();
    }
};

// A take of `seconds` written on a manual clock (fast), with picture and sound.
bool recordTake(const fs::path& file, double seconds) {
    base::RunLoop& loop = base::RunLoop::main();
    loop.adoptCurrentThread();
    auto clock = std::make_shared<base::ManualClock>();
    // Installed before the session is made, so the take's time moves only by the advance calls
    // below and 40 s of material needs no 40 s of waiting.
    base::setClock(clock);
    media::resetCaptureStandIn();
    auto session = media::CaptureSession::make();
    session->addInput(
        media::CaptureDeviceInput::make(media::CaptureDevice::defaultDevice(media::MediaType::Video)));
    session->addInput(
        media::CaptureDeviceInput::make(media::CaptureDevice::defaultDevice(media::MediaType::Audio)));
    auto output = media::CaptureMovieFileOutput::make();
    session->addOutput(output);
    session->startRunning();
    auto done = std::make_shared<Done>();
    output->startRecording(file, done);
    // 0.1 has no exact binary form, so after 400 steps the sum may land a hair below 40. The 1e-9
    // margin keeps that from adding a 401st step.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
        clock->advance(0.1);
        // Lets the work queued by this step run before the clock moves on.
        loop.runUntilIdle();
    }
    output->stopRecording();
    // The take is finished on the recorder's own thread, in real time; its end is looked at between
    // turns of the loop (set-up, not measured).
    while (!done->finished) {
        loop.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Puts the system clock back, and only once the end of the take has been reported.
    base::setClock(nullptr);
    return !done->failed;
}

// Owns a temporary folder with one recorded 40 s take. The copies made by the benchmark go into
// the same folder, so the destructor clears away whatever is left of them too.
struct Fixture {
    fs::path dir;
    fs::path take;
    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "media-bench-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place and returns the same buffer, so it
        // needs a writable string, and dir takes its own copy of the result.
        dir = mkdtemp(pattern.data());
        take = dir / "take.mp4";
        recordTake(take, 40.0);
    }
    ~Fixture() {
        std::error_code ignored;
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the program if it happened in a destructor.
        fs::remove_all(dir, ignored);
    }
};

// The take is recorded on the first call and kept until the program exits, so repeated runs of the
// benchmark share one take and don't pay for recording it again.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Returns the wall time of one export in seconds, or -1 if it did not complete. Making the session
// is part of the measured time.
double exportOnce(const fs::path& input, const fs::path& output) {
    const auto start = std::chrono::steady_clock::now();
    auto session =
        media::ExportSession::make(media::Asset::withFile(input), media::kExportPresetMediumQuality);
    session->setOutputFile(output);
    std::promise<void> finished;
    session->exportAsynchronously([&finished] { finished.set_value(); });
    // Blocks this thread without turning the run loop, so the completion must not depend on a turn
    // of the main loop. The wait also keeps the promise, captured by reference, alive until it is
    // set.
    finished.get_future().wait();
    if (session->status() != media::ExportStatus::Completed) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The shell's own lookup exits with 0 when ffmpeg is on the PATH; its output is thrown away.
bool haveFfmpeg() {
    return std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
}

// The same settings as the preset (media/Settings.h), for a 480 x 360 mono source.
double ffmpegOnce(const fs::path& input, const fs::path& output) {
    namespace s = media::settings;
    // Rate and quality values come from the settings constants and follow them, but the size, the
    // key frame interval, the sample rate and the channel count are written out here and have to
    // be kept in step by hand. The quotes allow spaces in the paths.
    const std::string command =
        "ffmpeg -nostdin -loglevel error -y -i '" + input.string() +
        "' -vf scale=480:360:flags=bicubic -c:v libx264 -preset " + s::kExportX264Preset + " -crf " +
        std::to_string(s::kExportCrf) + " -maxrate " + std::to_string(s::kExportMaxVideoBitRate) +
        " -bufsize " + std::to_string(s::kExportVideoBufferSize) + " -g 60 -pix_fmt yuv420p -c:a aac -b:a " +
        std::to_string(s::kExportAudioBitRate) + " -ar 44100 -ac 1 -f mov '" + output.string() + "'";
    // The measured time includes starting the shell and the ffmpeg process.
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration exports the take once and, if ffmpeg is there, converts the same take with it
// right after, so both roads meet similar conditions.
void BM_ExportTake40sAgainstFfmpeg(benchmark::State& state) {
    Fixture& f = fixture();
    const bool compare = haveFfmpeg();
    double ours = 0;
    double theirs = 0;
    int n = 0;
    for (auto _ : state) {
        const fs::path a = f.dir / ("ours-" + std::to_string(n) + ".mp4");
        const fs::path b = f.dir / ("ffmpeg-" + std::to_string(n) + ".mp4");
        const double t = exportOnce(f.take, a);
        if (t < 0) {
            state.SkipWithError("the export failed");
            break;
        }
        ours += t;
        if (compare) {
            const double u = ffmpegOnce(f.take, b);
            if (u < 0) {
                state.SkipWithError("ffmpeg failed");
                break;
            }
            theirs += u;
        }
        // Only the export counts as iteration time; the ffmpeg run and the file handling stay out
        // of it.
        state.SetIterationTime(t);
        // Sizes have to be read before the copies are removed below. Each iteration overwrites the
        // counters, so the last one's sizes are reported.
        state.counters["take_bytes"] = double(fs::file_size(f.take));
        state.counters["copy_bytes"] = double(fs::file_size(a));
        if (compare) state.counters["ffmpeg_bytes"] = double(fs::file_size(b));
        fs::remove(a);
        if (compare) fs::remove(b);
        ++n;
    }
    // Without a completed iteration there is nothing to average, and the divisions below would be
    // by zero.
    if (n == 0) return;
    state.counters["ours_s"] = ours / n;
    if (compare) {
        state.counters["ffmpeg_s"] = theirs / n;
        // Above 1 means the export is slower than ffmpeg: totals of 6 s against 4 s give 1.5.
        state.counters["ratio"] = ours / theirs;
    } else {
        state.SetLabel("ffmpeg not installed: comparison skipped");
    }
}
// UseManualTime makes the benchmark take the time from SetIterationTime.
BENCHMARK(BM_ExportTake40sAgainstFfmpeg)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
