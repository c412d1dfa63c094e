// What the service's log keeps under a flood: refusals counted by client network and interval rather
// than written one by one, and what a person needs later (codes sent, starts) in notices that no flood
// of lines takes away within the hour.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ServiceFixture.h"
#include "service/Log.h"

using servicetest::Raw;
using servicetest::ServiceFixture;
using servicetest::TempFolder;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> linesOf(const std::vector<fs::path>& files) {
    std::vector<std::string> lines;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return lines;
}

// What the service sends on a new connection before it closes it (within 30 s).
std::string replyOn(int fd) {
    std::string reply;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        reply.append(buffer, static_cast<size_t>(got));
    }
    return reply;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class ServiceLog : public ServiceFixture {
  protected:
    fs::path logFile() const { return serviceData.path() / "service.log"; }
};

TEST_F(ServiceLog, RefusalsAreCountedByClientNetworkNotWrittenOneByOne) {
    config.connectionsPerAddress = 1;
    config.keepAliveSeconds = 600;
    restartService();
    // Three addresses of two networks each hold their one connection (answered once, then kept alive
    // as long as the test needs), then ask for many more: each of those is refused at once.
    struct Flood {
        std::string from, network;
        int connections;
    };
    const std::vector<Flood> floods = {{"127.0.0.5", "127.0.0.0/24", 150},
                                       {"127.0.0.6", "127.0.0.0/24", 150},
                                       {"127.0.3.5", "127.0.3.0/24", 100}};
    const auto started = std::chrono::steady_clock::now();
    std::vector<int> held;
    std::map<std::string, int64_t> refused;  // by network
    for (const Flood& flood : floods) {
        held.push_back(servicetest::connectFrom(service->port(), flood.from));
        ASSERT_GE(held.back(), 0);
        const std::string get = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        ASSERT_EQ(::send(held.back(), get.data(), get.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(get.size()));
        std::string answer;
        while (!servicetest::wholeReply(answer)) {
            pollfd ready{held.back(), POLLIN, 0};
            ASSERT_GT(::poll(&ready, 1, 30000), 0);
            char buffer[4096];
            const ssize_t got = ::recv(held.back(), buffer, sizeof buffer, 0);
            ASSERT_GT(got, 0);
            answer.append(buffer, static_cast<size_t>(got));
        }
        ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
        for (int i = 0; i < flood.connections; ++i) {
            const int fd = servicetest::connectFrom(service->port(), flood.from);
            ASSERT_GE(fd, 0);
            refused[flood.network] += replyOn(fd).rfind("HTTP/1.1 503", 0) == 0;
            ::close(fd);
        }
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    for (const int fd : held) ::close(fd);
    // A service that stops writes what it counted.
    service.stop();

    // The first refusal of a status in an interval is written whole, the others as one line of counts
    // per network.
    const std::regex whole(R"(^\S+ \S+ refused 503 to (\d+\.\d+\.\d+)\.\d+: .*)");
    const std::regex counted(R"(^\S+ \S+ refused \d+ more to (\S+) within \d+ s \((.*)\)$)");
    const std::regex of503(R"((?:^|, )503: (\d+))");
    std::map<std::string, int64_t> logged, lines;
    for (const std::string& line : linesOf({logFile()})) {
        std::smatch match;
        if (std::regex_match(line, match, whole)) {
            const std::string network = match[1].str() + ".0/24";
            ++logged[network];
            ++lines[network];
        } else if (std::regex_match(line, match, counted)) {
            const std::string network = match[1];
            const std::string counts = match[2];
            if (std::regex_search(counts, match, of503)) logged[network] += std::stoll(match[1]);
            ++lines[network];
        }
    }
    EXPECT_EQ(logged, refused);
    for (const auto& [network, count] : lines) {
        SCOPED_TRACE(network);
        EXPECT_GT(refused[network], 90);
        // Two lines an interval (10 s) at most.
        EXPECT_LE(count, 2 * (seconds.count() / 10 + 1));
    }
}

TEST_F(ServiceLog, CodesAndStartsOutliveAFloodOfLines) {
    config.logBytes = 4096;
    config.logFiles = 2;
    restartService();
    const std::string mobile = "13800138001";
    const Raw sent =
        form({{"mact", "login"}, {"phonekey", "520831"}, {"act", "send_code"}, {"mobile", mobile}});
    ASSERT_EQ(sent.json["status"], 1) << sent.body;
    const std::string code = lastCode(mobile);
    ASSERT_EQ(code.size(), 6u);
    // Requests until no file of the log holds the code's line any more.
    const std::string codeLine = "SMS to " + mobile + ": " + code;
    auto logHoldsTheCode = [&] {
        service->log().flush();
        for (const std::string& line : linesOf(service::Log::files(logFile()))) {
            if (line.find(codeLine) != std::string::npos) return true;
        }
        return false;
    };
    for (int i = 0; i < 2000 && logHoldsTheCode(); ++i) form({{"mact", "hotword"}, {"phonekey", "520831"}});
    ASSERT_FALSE(logHoldsTheCode());

    EXPECT_EQ(lastCode(mobile), code);
    bool listening = false;
    for (const std::string& line : linesOf(service::Log::files(serviceData.path() / "notices.log")))
        listening = listening || line.find(" listening on http://") != std::string::npos;
    EXPECT_TRUE(listening);
    for (const fs::path& file : service::Log::files(serviceData.path() / "notices.log")) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST(ServiceLogFiles, TheNoticesKeepTheirLastHourHoweverMuchIsWritten) {
    TempFolder folder("kelvaro-log");
    const fs::path file = folder.path() / "service.log";
    const fs::path notices = folder.path() / "notices.log";
    service::Log log(file, false, false, 1024, 1, notices);
    auto write = [&](int from, int to) {
        for (int i = from; i < to; ++i) log.lasting("SMS to 138" + std::to_string(10000000 + i) + ": 123456");
    };
    // Some 6 KB of lines in files of 1 KB: the log keeps one earlier file, the notices every one.
    write(0, 120);
    EXPECT_EQ(service::Log::files(file).size(), 2u);
    std::vector<std::string> kept = linesOf(service::Log::files(notices));
    ASSERT_EQ(kept.size(), 120u);
    EXPECT_NE(kept.front().find("SMS to 13810000000: "), std::string::npos);
    // Files whose newest line is over an hour old go beyond the number kept, at the next start anew.
    for (const fs::path& earlier : service::Log::files(notices)) {
        if (earlier != notices) fs::last_write_time(earlier, fs::file_time_type::clock::now() - 2h);
    }
    int next = 120;
    for (auto size = fs::file_size(notices); fs::file_size(notices) >= size; ++next) {
        size = fs::file_size(notices);
        write(next, next + 1);
    }
    EXPECT_EQ(service::Log::files(notices).size(), 2u);
    kept = linesOf(service::Log::files(notices));
    EXPECT_NE(kept.back().find("SMS to " + std::to_string(138'10000000 + next - 1) + ": "),
              std::string::npos);
}

TEST(ServiceLogFiles, AnIntervalsRefusalsAreWrittenAsOneLineWhenItEnds) {
    TempFolder folder("kelvaro-log");
    const fs::path file = folder.path() / "service.log";
    const fs::path notices = folder.path() / "notices.log";
    service::Log log(file, false, false, 0, 3, notices, 1s);
    // Refusals of two networks: the first of each kind (its status and reason, numbers aside) written
    // whole, the others counted.
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i + 1);
        log.gate("refused 503 to 2001:db8:1:2::" + n + ": busy");
        std::string slow = "refused 408 to ::ffff:10.1.2." + n;
        slow += ": a body of " + n + "00 bytes ";
        slow += i % 2 == 0 ? "declared, none of it sent" : "not sent in time";
        log.gate(slow);
    }
    log.gate("error answering GET /: broken");
    auto text = [&](const fs::path& which) {
        std::ifstream in(which);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Real time passes here: the interval, a second, ends by itself.
    ASSERT_TRUE(
        eventually([&] { return text(file).find("to 10.1.2.0/24 within") != std::string::npos; }, 5s));
    const std::string written = text(file);
    EXPECT_TRUE(std::regex_search(
        written, std::regex(R"( refused 9 more to 2001:db8:1:2::/64 within \d+ s \(503: 9\)\n)")))
        << written;
    EXPECT_TRUE(
        std::regex_search(written, std::regex(R"( refused 8 more to 10.1.2.0/24 within \d+ s \(408: 8\)\n)")))
        << written;
    EXPECT_NE(written.find("refused 503 to 2001:db8:1:2::1: busy"), std::string::npos);
    EXPECT_EQ(written.find("refused 503 to 2001:db8:1:2::2: busy"), std::string::npos);
    EXPECT_NE(written.find("refused 408 to ::ffff:10.1.2.1: a body of 100 bytes declared"),
              std::string::npos);
    EXPECT_NE(written.find("refused 408 to ::ffff:10.1.2.2: a body of 200 bytes not sent"),
              std::string::npos);
    EXPECT_EQ(written.find("refused 408 to ::ffff:10.1.2.3:"), std::string::npos);
    // A new interval writes its first refusal whole again; errors are notices.
    log.gate("refused 503 to 2001:db8:1:2::7: busy again");
    log.flush();
    EXPECT_NE(text(file).find("refused 503 to 2001:db8:1:2::7: busy again"), std::string::npos);
    EXPECT_NE(text(notices).find("error answering GET /: broken"), std::string::npos);
}

}  // namespace
