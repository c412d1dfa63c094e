// The application's start and its memory, against the stand-in service with its demo data running in
// this process on loopback. Each run gets a new data folder holding only the settings of a returning
// user (the guide seen, the default branch site stored): no cached pictures or pages.
//
// BM_StartToHomeFrame runs the real kelvaro program headless (--screenshot) with the home-ready mark
// asked for, and times from just before the process is spawned to the mark: the screen drawn with the
// home page received (pictures and the tab bar's slide-in may still be under way). A first run warms
// the disk cache and the service and is not counted; the settings file it leaves is the returning
// user's of the counted runs. Counters: p50_ms, p90_ms and max_ms of the counted runs (target:
// 150 ms), the program's resident memory and the shared objects it has mapped at the mark
// (objects_mapped). Each run is followed by a start of the anchor program (bench/anchor: one request,
// one parse, one full 640 x 1136 frame with the same libraries, then the same mark): anchor_p50_ms,
// anchor_rss_mb, anchor_objects_mapped and ratio_p50, the application's p50 over the anchor's (target:
// at most 1.3).
//
// BM_ResidentAfterEveryTab runs this program again as a child that launches the application the way
// kelvaro does (headless host, the application delegate), waits for the home page, then chooses each
// of the other tabs in turn, letting each settle (its requests answered, its pictures in, a frame
// drawn), then goes ten screens deep on the jobs tab (the page of a job of its list, that job's
// company with its video, the next job, its company, ... each settled and drawn), and reports its
// resident set size after the tabs and at the end. Counters: tabs_p50_mb, and p50_mb and max_mb at the
// end (target: 100 MB). The child carries this program's benchmark and test libraries too, so the
// figure is a slight overestimate.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "app/AppDelegate.h"
#include "app/HomeReady.h"
#include "app/WelcomeViewController.h"
#include "base/Paths.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "browse/DetailJobViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/JobDetailViewController.h"
#include "browse/JobsListViews.h"
#include "browse/RootViewController.h"
#include "core/InitData.h"
#include "frame/CustomNavigationController.h"
#include "host/HeadlessHost.h"
#include "support/StandIn.h"
#include "ui/Application.h"
#include "ui/Make.h"
#include "ui/TabBarController.h"

extern "C" char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStartRuns = 10;
constexpr int kMemoryRuns = 5;
constexpr int kDepth = 10;  // screens pushed on the jobs tab for the memory figure
constexpr const char* kChildFlag = "--memory-child";
const char* gSelf = nullptr;  // this program's path, for the memory child

fs::path makeTempFolder(const char* stem) {
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

// The stand-in service on a new store seeded with the demo data, on the real clock, for the whole
// program (the program it starts is pointed at it by its command line).
testsupport::StandIn& standIn() {
    static testsupport::StandIn instance({}, {.clock = std::nullopt, .threads = 8, .pointClient = false});
    return instance;
}

// The settings file a start leaves behind (empty until the first start ended).
std::string& settingsLeftByAStart() {
    static std::string text;
    return text;
}

fs::path settingsFile(const fs::path& home) {
    return home / "kelvaro" / "Preferences" / "settings.json";
}

// A new $XDG_DATA_HOME whose kelvaro data folder holds only a returning user's settings: those the
// first start left (the guide seen, the default branch site, the version and colours every start
// stores), or before it the guide and the site alone.
fs::path returningUserHome() {
    fs::path home = makeTempFolder("kelvaro-bench-home");
    if (!settingsLeftByAStart().empty()) {
        fs::create_directories(settingsFile(home).parent_path());
        std::ofstream(settingsFile(home), std::ios::binary) << settingsLeftByAStart();
        return home;
    }
    const fs::path current = base::paths::dataFolder();
    base::paths::setDataFolder(home / "kelvaro");
    base::settings().set("welcome", "YES");
    InitData::setSubsite(RootViewController::defaultSubsite());
    base::paths::setDataFolder(current);
    return home;
}

// How many shared objects a process has mapped.
long sharedObjectsMapped(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> objects;
    std::string line;
    while (std::getline(in, line)) {
        const size_t path = line.find('/');
        if (path != std::string::npos && line.find(".so", path) != std::string::npos)
            objects.insert(line.substr(path));
    }
    return long(objects.size());
}

// A child process with its standard output on a pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
    bool ended = false;  // its output closed (it exited) before the line came

    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
        std::vector<std::string> env(extraEnv);
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> argv, envp;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out = fds[0];
    }
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0) ::close(out);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Reads until a whole line starting with `prefix` came; the line, or none on end or timeout.
    std::optional<std::string> lineStartingWith(const std::string& prefix, double timeoutSeconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
        std::string text;
        while (Clock::now() < end) {
            for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
                if (text.compare(at, prefix.size(), prefix) == 0) return text.substr(at, nl - at);
            }
            pollfd p{out, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (::poll(&p, 1, int(std::max<int64_t>(left.count(), 1))) <= 0) continue;
            char buffer[512];
            const ssize_t n = ::read(out, buffer, sizeof buffer);
            if (n <= 0) {
                ended = true;
                return std::nullopt;
            }
            text.append(buffer, size_t(n));
        }
        return std::nullopt;
    }
};

// A field of /proc/<pid>/status in kB ("VmRSS", "VmHWM"), or -1.
long statusKb(const std::string& pid, const std::string& field) {
    std::ifstream in("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

void BM_StartToHomeFrame(benchmark::State& state) {
    const std::string url = standIn().baseUrl();
    std::vector<double> ms, anchorMs;
    std::vector<double> residentMb, anchorMb;
    std::vector<double> objects, anchorObjects;  // shared objects mapped at the mark
    for (auto _ : state) {
        for (int run = 0; run <= kStartRuns; ++run) {
            {
                const auto start = Clock::now();
                Child anchor({KELVARO_START_ANCHOR, "--service", url}, {});
                const bool drawn = anchor.pid > 0 && anchor.lineStartingWith("home ready", 20).has_value();
                const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                const long kb = drawn ? statusKb(std::to_string(anchor.pid), "VmRSS") : -1;
                if (drawn && run > 0) anchorObjects.push_back(double(sharedObjectsMapped(anchor.pid)));
                if (!drawn) {
                    state.SkipWithError("the anchor program did not draw its frame");
                    return;
                }
                if (run > 0) {
                    anchorMs.push_back(took);
                    anchorMb.push_back(double(kb) / 1024);
                }
            }
            const fs::path home = returningUserHome();
            bool ready = false;
            bool ended = false;
            double elapsed = 0;
            long rss = -1;
            {
                const auto start = Clock::now();
                Child kelvaro(
                    {KELVARO_PROGRAM, "--service", url, "--screenshot", (home / "shot.png").string()},
                    {"XDG_DATA_HOME=" + home.string(), std::string(kHomeReadyMarkVariable) + "=1"});
                ready = kelvaro.pid > 0 && kelvaro.lineStartingWith("home ready", 20).has_value();
                elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                if (ready) rss = statusKb(std::to_string(kelvaro.pid), "VmRSS");
                if (ready && run > 0) objects.push_back(double(sharedObjectsMapped(kelvaro.pid)));
                ended = kelvaro.ended;
            }  // the program is stopped here: the rest of its picture run is not measured
            if (run == 0 && ready) {
                std::ifstream in(settingsFile(home), std::ios::binary);
                settingsLeftByAStart().assign(std::istreambuf_iterator<char>(in), {});
            }
            std::error_code ignored;
            fs::remove_all(home, ignored);
            if (!ready) {
                const std::string why = ended ? "it ended without" : "none in 20 s";
                std::fprintf(stderr, "run %d: no home-ready mark after %.0f ms (%s)\n", run, elapsed,
                             why.c_str());
                state.SkipWithError(("kelvaro did not show the home tab with its data: " + why).c_str());
                return;
            }
            if (run > 0) {  // the first run warms the caches
                ms.push_back(elapsed);
                residentMb.push_back(double(rss) / 1024);
            }
        }
    }
    state.counters["runs"] = double(ms.size());
    state.counters["p50_ms"] = percentile(ms, 0.5);
    state.counters["p90_ms"] = percentile(ms, 0.9);
    state.counters["max_ms"] = percentile(ms, 1.0);
    state.counters["rss_at_home_mb"] = percentile(residentMb, 0.5);
    state.counters["anchor_p50_ms"] = percentile(anchorMs, 0.5);
    state.counters["anchor_rss_mb"] = percentile(anchorMb, 0.5);
    state.counters["ratio_p50"] = percentile(ms, 0.5) / percentile(anchorMs, 0.5);
    state.counters["objects_mapped"] = percentile(objects, 0.5);
    state.counters["anchor_objects_mapped"] = percentile(anchorObjects, 0.5);
}
BENCHMARK(BM_StartToHomeFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ResidentAfterEveryTab(benchmark::State& state) {
    const std::string url = standIn().baseUrl();
    std::vector<double> mb, tabsMb;
    for (auto _ : state) {
        for (int run = 0; run < kMemoryRuns; ++run) {
            const fs::path home = returningUserHome();
            std::optional<std::string> tabs, line;
            {
                Child child({gSelf, kChildFlag, url}, {"XDG_DATA_HOME=" + home.string()});
                tabs = child.pid > 0 ? child.lineStartingWith("tabs ", 120) : std::nullopt;
                line = tabs ? child.lineStartingWith("rss ", 120) : std::nullopt;
            }
            std::error_code ignored;
            fs::remove_all(home, ignored);
            if (!line) {
                state.SkipWithError("the child did not report its memory");
                return;
            }
            tabsMb.push_back(std::strtod(tabs->c_str() + 5, nullptr) / 1024);
            mb.push_back(std::strtod(line->c_str() + 4, nullptr) / 1024);
        }
    }
    state.counters["runs"] = double(mb.size());
    state.counters["tabs_p50_mb"] = percentile(tabsMb, 0.5);
    state.counters["p50_mb"] = percentile(mb, 0.5);
    state.counters["max_mb"] = percentile(mb, 1.0);
}
BENCHMARK(BM_ResidentAfterEveryTab)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- the memory child

// Runs the loop until its work is done and at least `atLeast` seconds have passed (20 s at most).
void settle(host::HeadlessHost& device, double atLeast) {
    const auto start = Clock::now();
    for (;;) {
        device.wait(0.05);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const bool idle = base::waitForGlobalQueue(0) && !base::RunLoop::main().hasDueWork();
        if ((idle && elapsed >= atLeast) || elapsed > 20) return;
    }
}

int memoryChild(const std::string& url) {
    if (!InitData::setServiceUrl(url)) return 2;
    host::HeadlessHost device;
    auto delegate = std::make_shared<AppDelegate>();
    ui::Application::shared().launch(delegate);
    const auto start = Clock::now();
    while (!homeTabShowsData(*delegate)) {
        if (Clock::now() - start > std::chrono::seconds(20)) return 1;
        device.wait(0.01);
    }
    settle(device, 1.0);
    device.render();
    auto* tabs = dynamic_cast<ui::TabBarController*>(delegate->welcome()->presentedViewController());
    for (size_t tab = 1; tab < tabs->viewControllers().size(); ++tab) {
        ui::Control* item = tabs->tabBar().itemButton(tab);
        if (!item || !device.tap(*item)) return 1;
        settle(device, 1.0);
        device.render();
    }
    std::printf("tabs %ld\n", statusKb("self", "VmRSS"));
    std::fflush(stdout);

    // Ten screens deep on the jobs tab: a job of its list, its company, the next job, ...
    if (!tabs->tabBar().itemButton(1) || !device.tap(*tabs->tabBar().itemButton(1))) return 1;
    settle(device, 1.0);
    CustomNavigationController* stack = delegate->welcome()->stackOfTab(1);
    auto* list = stack ? dynamic_cast<FindResumeViewController*>(stack->topViewController()) : nullptr;
    ui::TableView* table = list ? jobslist::table(*list) : nullptr;
    if (!table || jobslist::rowCount(*list) < size_t(kDepth / 2)) return 1;
    for (int depth = 0; depth < kDepth; ++depth) {
        if (depth % 2 == 0) {
            // The job page a row of the list opens, pushed on top of the stack.
            list->didSelectRow(*table, ui::IndexPath{0, depth / 2});
            if (!dynamic_cast<DetailJobViewController*>(stack->topViewController())) return 1;
        } else {
            auto* job = dynamic_cast<DetailJobViewController*>(stack->topViewController());
            if (!job || !job->job()) return 1;
            auto page = ui::make<JobDetailViewController>();
            page->setCompanyId(job->job()->company_id);
            page->setJid(job->jid());
            stack->pushAndDisplayViewController(page);
        }
        settle(device, 1.0);
        device.render();
    }
    if (stack->controllers().size() != size_t(kDepth) + 1) return 1;
    std::printf("rss %ld\n", statusKb("self", "VmRSS"));
    std::fflush(stdout);
    ui::Application::shared().reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    gSelf = argv[0];
    if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) return memoryChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
