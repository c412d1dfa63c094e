// Ten takes of known lengths (2 to 8 s) on a loaded machine: every processor is kept busy by threads
// of this program besides whatever else runs. Each take's held length (from startRecording to
// stopRecording on the system clock) is set against the lengths ffprobe reads from the file (the
// container, the picture and the sound); the worst difference is printed and must stay within 0.1 s.
// Five takes come from the simulated camera, five from the device layer (lavfi's test picture and sine,
// read as a V4L2 camera and a microphone are).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "media/Capture.h"

namespace {

namespace fs = std::filesystem;

struct Done : media::RecordingDelegate {
    bool finished = false;
    bool failed = false;
    void didFinishRecording(media::CaptureMovieFileOutput&, const fs::path&,
                            const std::optional<media::Error>& error) override {
        finished = true;
        failed = error.has_value();
    }
};

// ffprobe's durations of the file: the container's, then each stream's ("format video audio").
std::array<double, 3> probe(const fs::path& file) {
    std::array<double, 3> lengths{-1, -1, -1};
    const std::string command =
        "ffprobe -v error -show_entries format=duration:stream=codec_type,duration "
        "-of default=noprint_wrappers=1 '" +
        file.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lengths;
    char line[256];
    std::string kind;
    while (std::fgets(line, sizeof line, pipe)) {
        const std::string text = line;
        if (text.rfind("codec_type=", 0) == 0) kind = text.substr(11, text.find('\n') - 11);
        if (text.rfind("duration=", 0) != 0) continue;
        const double value = std::atof(text.c_str() + 9);
        if (kind == "video") {
            lengths[1] = value;
        } else if (kind == "audio") {
            lengths[2] = value;
        } else {
            lengths[0] = value;
        }
        kind.clear();
    }
    pclose(pipe);
    return lengths;
}

void BM_TenTakesOnALoadedMachine(benchmark::State& state) {
    base::RunLoop& loop = base::RunLoop::main();
    loop.adoptCurrentThread();
    base::setClock(nullptr);  // the system clock
    std::string pattern = (fs::temp_directory_path() / "take-length-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    std::atomic<bool> burning{true};
    std::vector<std::thread> burners;
    for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i) {
        burners.emplace_back([&burning] {
            volatile double x = 1;
            while (burning.load(std::memory_order_relaxed)) {
                for (int k = 0; k < 100000; ++k) x = std::sqrt(x + k);
            }
        });
    }
    const std::vector<double> lengths = {2.0, 3.5, 5.0, 6.5, 8.0, 2.5, 4.0, 5.5, 7.0, 3.0};
    double worst = 0;
    int failed = 0;
    for (auto _ : state) {
        std::printf("%-13s %8s %8s %8s %8s %8s\n", "source", "asked", "held", "file", "picture", "sound");
        for (size_t i = 0; i < lengths.size(); ++i) {
            const bool device = i >= lengths.size() / 2;
            media::configureCaptureDevices(
                device ? media::CaptureSetup::devices({"lavfi", "testsrc2=size=640x480:rate=30"},
                                                      media::DeviceInput{"lavfi", "sine=sample_rate=48000"})
                       : media::CaptureSetup::standard());
            auto session = media::CaptureSession::make();
            session->addInput(media::CaptureDeviceInput::make(
                media::CaptureDevice::defaultDevice(media::MediaType::Video)));
            session->addInput(media::CaptureDeviceInput::make(
                media::CaptureDevice::defaultDevice(media::MediaType::Audio)));
            auto output = media::CaptureMovieFileOutput::make();
            session->addOutput(output);
            session->startRunning();
            auto done = std::make_shared<Done>();
            const fs::path file = dir / ("take-" + std::to_string(i) + ".mp4");
            const double start = base::now();
            output->startRecording(file, done);
            while (base::now() - start < lengths[i]) loop.runOnce(true);
            const double held = base::now() - start;
            output->stopRecording();
            while (!done->finished) loop.runOnce(true);
            if (done->failed) {
                ++failed;
                continue;
            }
            const auto got = probe(file);
            for (double length : got) worst = std::max(worst, std::abs(length - held));
            std::printf("%-13s %8.3f %8.3f %8.3f %8.3f %8.3f\n", device ? "device layer" : "simulator",
                        lengths[i], held, got[0], got[1], got[2]);
        }
        std::printf("worst difference between held and recorded: %.3f s (limit 0.100 s)\n", worst);
    }
    burning = false;
    for (auto& burner : burners) burner.join();
    media::resetCaptureStandIn();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    state.counters["worst_difference_s"] = worst;
    state.counters["failed_takes"] = failed;
    state.counters["within_0_1_s"] = worst <= 0.1 && failed == 0 ? 1 : 0;
}
BENCHMARK(BM_TenTakesOnALoadedMachine)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
