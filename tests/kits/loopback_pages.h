#pragma once
// A small HTTP server on 127.0.0.1 (a free port) for the image loader and web view tests: it serves
// scripted GET paths, counts the requests per path and can hold a reply back for a while.
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace kitstest {

class LoopbackPages {
  public:
    struct Page {
        int status = 200;
        std::string body;
        std::string contentType = "text/html; charset=utf-8";
        double delaySeconds = 0;
    };

    LoopbackPages() {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Page page;
            bool found = false;
            {
                std::lock_guard lock(mutex_);
                ++hits_[request.path];
                if (auto it = pages_.find(request.path); it != pages_.end()) {
                    page = it->second;
                    found = true;
                }
                lastTarget_ = request.target;
            }
            // A page scripted as slow answers late, in real time (the fault the loader is tested on).
            if (page.delaySeconds > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(page.delaySeconds));
            if (!found) {
                response.status = 404;
                response.set_content("<html><body>not here</body></html>", "text/html");
                return;
            }
            response.status = page.status;
            response.set_content(page.body, page.contentType);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The library tells no start: its flag is looked at until it is up, or the program stops
        // (its thread could not be stopped before it runs).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!server_.is_running()) {
            if (std::chrono::steady_clock::now() > deadline) {
                std::fputs("LoopbackPages: the server did not start within 30 s\n", stderr);
                std::abort();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LoopbackPages() {
        server_.stop();
        thread_.join();
    }
    LoopbackPages(const LoopbackPages&) = delete;
    LoopbackPages& operator=(const LoopbackPages&) = delete;

    void serve(const std::string& path, Page page) {
        std::lock_guard lock(mutex_);
        pages_[path] = std::move(page);
    }
    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }
    // The path and query of the last request, as sent.
    std::string lastTarget() const {
        std::lock_guard lock(mutex_);
        return lastTarget_;
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Page> pages_;
    std::map<std::string, int> hits_;
    std::string lastTarget_;
};

}  // namespace kitstest
