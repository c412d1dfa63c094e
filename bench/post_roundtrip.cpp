// One request round trip on loopback against a service that keeps connections alive, four ways:
//  - base::http::send, which reuses a kept-alive connection from its pool;
//  - bare libcurl reusing one easy handle (the floor for a kept-alive exchange);
//  - bare libcurl with a new handle, so a new connection, per request (the road without reuse);
//  - the whole transport (form body, POST, UTF-8 check, escaping, parse, normalise, test).
// BM_ClientOverheadRatio measures the first, the second and the fourth in one run, taking turns request
// by request (so a busy machine slows all alike) on one processor, and reports the medians of 5,000
// rounds and their ratios to bare libcurl: send_ratio, the client's own HTTP layer (pool, shared
// cookies, limits; target 1.1 x), and transport_ratio, the whole road to a checked reply (the JSON
// read and checked as well).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/Http.h"
#include "base/Json.h"
#include "core/InitData.h"
#include "net/Form.h"
#include "net/PostController.h"
#include "net/Reply.h"
#include "support/FakeService.h"

namespace {

testsupport::FakeService& service() {
    static testsupport::FakeService* const instance = [] {
        auto* s = new testsupport::FakeService();
        s->setKeepAlive(true);
        base::Json rows = base::Json::array();
        for (int i = 0; i < 20; ++i) {
            rows.push_back({{"id", i},
                            {"parentid", "0"},
                            {"categoryname", "计算机/互联网/通信/电子 " + std::to_string(i)}});
        }
        s->on("classify", testsupport::Reply::status(1, rows));
        InitData::setServiceUrl(s->baseUrl());
        return s;
    }();
    return *instance;
}

Form classifyForm() {
    return Form("classify").add("categorytype", "QS_trade").add("parentid", 0);
}

size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The options both bare roads set for a request.
void prepare(CURL* curl, const std::string& url, const std::string& body, std::string& reply) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 20000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
}

void BM_HttpSendKeptAlive(benchmark::State& state) {
    service();
    base::http::Request request;
    request.url = InitData::Path();
    request.body = classifyForm().body();
    for (auto _ : state) {
        auto response = base::http::send(request);
        if (!response) state.SkipWithError("no reply");
        benchmark::DoNotOptimize(response->body.size());
    }
}
BENCHMARK(BM_HttpSendKeptAlive)->UseRealTime();

void BM_BareCurlReusedHandle(benchmark::State& state) {
    service();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string url = InitData::Path();
    const std::string body = classifyForm().body();
    CURL* curl = curl_easy_init();
    for (auto _ : state) {
        std::string reply;
        prepare(curl, url, body, reply);
        if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("no reply");
        benchmark::DoNotOptimize(reply.size());
    }
    curl_easy_cleanup(curl);
}
BENCHMARK(BM_BareCurlReusedHandle)->UseRealTime();

void BM_NewConnectionEachRequest(benchmark::State& state) {
    service();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string url = InitData::Path();
    const std::string body = classifyForm().body();
    for (auto _ : state) {
        CURL* curl = curl_easy_init();
        std::string reply;
        prepare(curl, url, body, reply);
        if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("no reply");
        curl_easy_cleanup(curl);
        benchmark::DoNotOptimize(reply.size());
    }
}
BENCHMARK(BM_NewConnectionEachRequest)->UseRealTime();

void BM_PostControllerKeptAlive(benchmark::State& state) {
    service();
    const std::string url = InitData::Path();
    for (auto _ : state) {
        Reply reply = PostController().connectUrlData(url, classifyForm().body());
        if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent)) state.SkipWithError("no reply");
        benchmark::DoNotOptimize(reply.data().size());
    }
}
BENCHMARK(BM_PostControllerKeptAlive)->UseRealTime();

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_ClientOverheadRatio(benchmark::State& state) {
    // The client, its service and their connections on the one processor this thread runs on: each
    // hand-over is then a plain switch between threads, the same for every road, rather than a
    // wake-up on another processor whose cost varies from connection to connection.
    cpu_set_t before;
    CPU_ZERO(&before);
    ::pthread_getaffinity_np(::pthread_self(), sizeof before, &before);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(::sched_getcpu(), 0), &one);
    ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one);
    {
        testsupport::FakeService pinned;  // its threads keep the processor of the thread that made them
        pinned.setKeepAlive(true);
        base::Json rows = base::Json::array();
        for (int i = 0; i < 20; ++i) {
            rows.push_back({{"id", i},
                            {"parentid", "0"},
                            {"categoryname", "计算机/互联网/通信/电子 " + std::to_string(i)}});
        }
        pinned.on("classify", testsupport::Reply::status(1, rows));
        curl_global_init(CURL_GLOBAL_DEFAULT);
        const std::string url = pinned.scriptUrl();
        const std::string body = classifyForm().body();
        base::http::Request request;
        request.url = url;
        request.body = body;
        CURL* curl = curl_easy_init();
        std::vector<double> bare, send, transport;
        using Clock = std::chrono::steady_clock;
        const auto micros = [](Clock::time_point from) {
            return std::chrono::duration<double, std::micro>(Clock::now() - from).count();
        };
        int round = 0;
        for (auto _ : state) {
            const bool counted = ++round > 100;  // the first rounds open the connections and warm up
            std::string reply;
            auto start = Clock::now();
            prepare(curl, url, body, reply);
            if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("no reply");
            if (counted) bare.push_back(micros(start));

            start = Clock::now();
            auto response = base::http::send(request);
            if (!response) state.SkipWithError("no reply");
            if (counted) send.push_back(micros(start));

            start = Clock::now();
            Reply checked = PostController().connectUrlData(url, classifyForm().body());
            if (!checked.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent))
                state.SkipWithError("no reply");
            if (counted) transport.push_back(micros(start));
        }
        curl_easy_cleanup(curl);
        state.counters["bare_us"] = median(bare);
        state.counters["send_us"] = median(send);
        state.counters["transport_us"] = median(transport);
        state.counters["send_ratio"] = median(send) / median(bare);
        state.counters["transport_ratio"] = median(transport) / median(bare);
    }
    ::pthread_setaffinity_np(::pthread_self(), sizeof before, &before);
}
BENCHMARK(BM_ClientOverheadRatio)->Iterations(5100)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
