// Requests per second and the 99th-percentile latency of the stand-in service on loopback: a job search
// and a password login, with 1 and 8 concurrent clients (each its own keep-alive connection).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "service/Service.h"

namespace {

struct Running {
    std::filesystem::path folder;
    std::unique_ptr<service::Service> service;
    Running() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvaro-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder = pattern;
        service::Config config;
        config.port = 0;
        config.dataDir = folder;
        config.logToStderr = false;
        config.threads = 8;
        service = std::make_unique<service::Service>(config);
        service->start();
    }
    ~Running() {
        service.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Running& running() {
    static Running instance;
    return instance;
}

void run(benchmark::State& state, const std::string& body) {
    const int port = running().service->port();
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::vector<double> mine;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto result = client.Post("/sphone/index.php", body, "application/x-www-form-urlencoded");
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result || result->status != 200 || result->body.find("\"status\":1") == std::string::npos) {
            state.SkipWithError("request failed");
            break;
        }
        mine.push_back(seconds);
    }
    state.SetItemsProcessed(state.iterations());
    // Each client's own 99th percentile, averaged over the clients.
    if (!mine.empty()) {
        std::sort(mine.begin(), mine.end());
        const double p99 = mine[std::min(mine.size() - 1, mine.size() * 99 / 100)];
        state.counters["p99_ms"] = benchmark::Counter(p99 * 1000, benchmark::Counter::kAvgThreads);
    }
}

void BM_JobSearch(benchmark::State& state) {
    run(state,
        "mact=jobs&&phonekey=520831&&start=0&&row=10&&jobcategory=2.21.0&&citycategory=&&trade=&&settr=0"
        "&&wage=0&&experience=0&&education=0&&key=开发&&subsite_id=4");
}

void BM_Login(benchmark::State& state) {
    run(state, "mact=login&&phonekey=520831&&act=username_login&&username=demo_person&&password=demo123");
}

}  // namespace

BENCHMARK(BM_JobSearch)->Threads(1)->Threads(8)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Login)->Threads(1)->Threads(8)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
