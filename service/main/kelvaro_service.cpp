// kelvaro-service: the local stand-in of the recruitment service the client talks to.
#include <malloc.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "service/Service.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) {
    stopRequested = 1;
}

}  // namespace

// A failure while reading the options or the store ends the program with its message, not an abort.
int main(int argc, char** argv) try {
    // No write ends the program: to a client that has gone (a socket) or to a reader that has (a pipe,
    // standard error among them), it fails with EPIPE and that connection or line alone is lost.
    std::signal(SIGPIPE, SIG_IGN);
    // Request bodies of up to 31 MB pass through many threads: blocks from 1 MB up are mapped apart
    // and given back when freed, instead of staying in each thread's heap once its body is answered.
    ::mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    service::Config config;
    std::string dataDir;
    std::string lastCodeFor;
    bool reset = false;
    CLI::App app{"kelvaro-service: the local recruitment service the Kelvaro client talks to"};
    app.add_option("--port", config.port, "port to listen on")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    app.add_option("--bind", config.bind, "address to listen on")->capture_default_str();
    app.add_option("--data", dataDir,
                   "data folder (store, files, log); default: " + service::Config::defaultDataDir().string());
    app.add_option("--public-url", config.publicUrl,
                   "base of file addresses in replies (default: http://bind:port)");
    app.add_option("--phonekey", config.phonekey, "client key every request must carry")
        ->capture_default_str();
    app.add_option("--session-ttl", config.sessionTtl, "seconds a session lives without use")
        ->capture_default_str();
    app.add_option("--sms-code", config.smsCode, "a fixed SMS code (default: random six digits)");
    app.add_option("--weibo-path", config.weiboPath, "path of the Weibo user lookup stand-in")
        ->capture_default_str();
    app.add_option("--connections-per-address", config.connectionsPerAddress,
                   "connections one client address may hold at once; more are refused")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    app.add_option("--idle-seconds", config.idleSeconds,
                   "seconds a new connection has to start its request before it is closed")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
    app.add_flag("--reset", reset, "empty the store and seed the demo data again");
    app.add_option("--seed-scale", config.seedScale,
                   "seed N times the demo companies, jobs and resumes into a new (or --reset) store")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000));
    app.add_flag("--verbose", config.verbose,
                 "log the fields of every request too (passwords masked), each line at once");
    app.add_option("--last-code", lastCodeFor,
                   "print the last SMS code sent to this mobile number (from the log) and exit");
    int64_t holdSlotsMs = 0;
    app.add_option("--hold-slots-ms", holdSlotsMs,
                   "test tooling: the request slots start this many milliseconds after the service "
                   "listens, as on a machine too busy to run their threads")
        ->capture_default_str()
        ->check(CLI::Range(0, 600000));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) return app.exit(error);
        app.exit(error);
        std::cerr << app.help();
        return 2;
    }
    if (!dataDir.empty()) config.dataDir = dataDir;
    if (holdSlotsMs > 0) {
        // Every slot waits until the same moment, counted from the first slot's start.
        auto first = std::make_shared<std::once_flag>();
        auto until = std::make_shared<std::chrono::steady_clock::time_point>();
        config.slotStart = [first, until, holdSlotsMs] {
            std::call_once(*first, [&] {
                *until = std::chrono::steady_clock::now() + std::chrono::milliseconds(holdSlotsMs);
            });
            std::this_thread::sleep_until(*until);
        };
    }
    if (config.dataDir.empty()) config.dataDir = service::Config::defaultDataDir();

    if (!lastCodeFor.empty()) {
        try {
            const auto code = service::Service::lastCode(config.dataDir, lastCodeFor);
            if (!code) {
                std::cerr << "no code was sent to " << lastCodeFor << "\n";
                return 1;
            }
            std::cout << *code << "\n";
            return 0;
        } catch (const std::exception& error) {
            std::cerr << "cannot read the store: " << error.what() << "\n";
            return 1;
        }
    }

    try {
        service::Service service(config);
        if (reset) service.reseed();
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        service.start();
        std::cerr << "kelvaro-service answering on " << service.baseUrl() << "/sphone/index.php\n";
        while (!stopRequested) pause();
        service.stop();
    } catch (const std::exception& error) {
        std::cerr << "kelvaro-service: " << error.what() << "\n";
        return 1;
    }
    return 0;
} catch (const std::exception& error) {
    std::cerr << "kelvaro-service: " << error.what() << "\n";
    return 1;
}
