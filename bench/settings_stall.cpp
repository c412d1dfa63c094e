// How long readers of the shared state wait while the member is stored again and again: a reader
// thread asks for the service path and the client key (what every request asks first) and for a
// settings entry, while the main thread makes 1000 member writes. The figure is the worst single wait.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "base/Paths.h"
#include "base/Settings.h"
#include "core/InitData.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void BM_SettingsWriteStall(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("kelvaro-stall-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    base::paths::setDataFolder(folder);
    constexpr int kWrites = 1000;

    double worstPathMs = 0, worstSettingMs = 0;
    for (auto _ : state) {
        std::atomic<bool> writing{true};
        std::atomic<double> worstPath{0}, worstSetting{0};
        std::thread reader([&] {
            double path = 0, setting = 0;
            while (writing.load(std::memory_order_relaxed)) {
                auto start = Clock::now();
                benchmark::DoNotOptimize(InitData::Path());
                benchmark::DoNotOptimize(InitData::phonekey());
                auto middle = Clock::now();
                benchmark::DoNotOptimize(base::settings().getString("registerID"));
                auto end = Clock::now();
                path = std::max(path, std::chrono::duration<double, std::milli>(middle - start).count());
                setting = std::max(setting, std::chrono::duration<double, std::milli>(end - middle).count());
            }
            worstPath = path;
            worstSetting = setting;
        });
        for (int i = 0; i < kWrites; ++i) {
            T_User user{.username = "member" + std::to_string(i), .userpwd = "pw", .utype = 2};
            InitData::setUser(user);
        }
        writing = false;
        reader.join();
        worstPathMs = std::max(worstPathMs, worstPath.load());
        worstSettingMs = std::max(worstSettingMs, worstSetting.load());
    }
    state.counters["worst_path_wait_ms"] = worstPathMs;
    state.counters["worst_setting_wait_ms"] = worstSettingMs;
    state.counters["writes"] = kWrites;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_SettingsWriteStall)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
