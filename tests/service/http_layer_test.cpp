// The service's HTTP layer under clients that connect and then hold on: kept-alive connections of a
// few addresses, heads and bodies that stop coming, clients that never read their reply, one address
// opening connection after connection. Whatever they do, a newcomer from another address is answered
// and the stragglers are dropped on the deadlines the test sets. Also byte ranges of served files.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ServiceFixture.h"
#include "service/http/Gate.h"
#include "service/http/RequestSlots.h"

using servicetest::Raw;
using servicetest::ServiceFixture;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// One TCP connection to the service from a loopback address of the test's choosing (the loopback
// answers to all of 127.0.0.0/8, so each address is a client of its own to the service).
class Peer {
  public:
    Peer(int port, const std::string& from)
        : fd_(servicetest::connectFrom(port, from)), connected_(fd_ >= 0) {}
    ~Peer() {
        if (fd_ >= 0) ::close(fd_);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool connected() const { return connected_; }
    // Sends what the connection takes without waiting; false when the service has ended it.
    bool offer(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }
    // Sends all of it, waiting while the service does not take it (5 s at most); false when it could
    // not.
    bool send(std::string_view bytes) {
        const auto until = Clock::now() + 5s;
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                bytes.remove_prefix(static_cast<size_t>(n));
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            pollfd p{fd_, POLLOUT, 0};
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || left.count() <= 0 ||
                ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return false;
        }
        return true;
    }
    // Reads what has come without waiting; false once the service has closed the connection.
    bool drain() {
        char buffer[16 * 1024];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                received_.append(buffer, static_cast<size_t>(n));
                continue;
            }
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
    // Waits until the service answered (its first reply whole) or ended the connection, at most
    // `within`; what it sent, "(closed)" for an end without a reply, "" for nothing yet.
    std::string reply(std::chrono::milliseconds within) {
        const auto until = Clock::now() + within;
        for (;;) {
            const bool open = drain();
            if (servicetest::wholeReply(received_)) return received_;
            if (!open) return received_.empty() ? "(closed)" : received_;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return received_;
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 100)));
        }
    }
    // True once the service has ended the connection, read or not what it sent before.
    bool ended() const {
        tcp_info info{};
        socklen_t size = sizeof info;
        if (::getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return true;
        return info.tcpi_state != TCP_ESTABLISHED;
    }
    const std::string& received() const { return received_; }
    // Reads the next `count` bytes (no more), waiting at most `within`; false when they did not come.
    bool take(size_t count, std::chrono::milliseconds within) {
        const auto until = Clock::now() + within;
        std::string got(count, '\0');
        for (size_t have = 0; have < count;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            const ssize_t n = ::recv(fd_, got.data() + have, count - have, 0);
            if (n <= 0) return false;
            have += static_cast<size_t>(n);
        }
        received_ += got;
        return true;
    }
    // Goes away without reading the rest: by a reset, by a close, or by ending its sending side first
    // and then closing.
    enum class Leaving { Reset, Close, HalfCloseFirst };
    void leave(Leaving how) {
        if (how == Leaving::Reset) {
            const linger abortive{1, 0};
            ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        }
        if (how == Leaving::HalfCloseFirst) ::shutdown(fd_, SHUT_WR);
        ::close(std::exchange(fd_, -1));
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
    std::string received_;
};

// Waits for a condition, looking every 50 ms, at most `within`.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds within) {
    const auto until = Clock::now() + within;
    while (!condition()) {
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

const std::string kSearch = "mact=jobs&&phonekey=520831&&key=Java&&start=0&&row=10";

// A job search from 127.0.0.1, the bystander: whether it was answered within `within`.
bool bystanderSearched(int port, std::chrono::seconds within) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(within);
    client.set_read_timeout(within);
    client.set_write_timeout(within);
    const auto searched = client.Post("/sphone/index.php", kSearch, "application/x-www-form-urlencoded");
    if (!searched || searched->status != 200) return false;
    const auto json = base::parseJson(searched->body);
    return json && (*json)["status"] == 1;
}

// The head of a POST of the script declaring a body of `length` bytes.
std::string postHead(int64_t length, bool multipart) {
    return std::string("POST /sphone/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\n") +
           (multipart ? "Content-Type: multipart/form-data; boundary=0xKhTmLbOuNdArY\r\n"
                      : "Content-Type: application/x-www-form-urlencoded\r\n") +
           "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}

// The largest upload the service takes: a video and the rest of its form.
int64_t largestUpload(const service::Config& config) {
    return std::max(config.maxImageBytes, config.maxVideoBytes) + 1024 * 1024;
}

class HttpLayer : public ServiceFixture {
  protected:
    // `count` connections from each of `addresses` (127.0.0.<first>, 127.0.0.<first + 1>, …).
    std::vector<std::unique_ptr<Peer>> open(int addresses, int count, int first = 11) {
        std::vector<std::unique_ptr<Peer>> peers;
        for (int a = 0; a < addresses; ++a) {
            for (int i = 0; i < count; ++i) {
                peers.push_back(
                    std::make_unique<Peer>(service->port(), "127.0.0." + std::to_string(first + a)));
                EXPECT_TRUE(peers.back()->connected());
            }
        }
        return peers;
    }
    // Runs `step` on every peer every `period` on a thread of its own until the returned guard goes.
    struct Loop {
        std::atomic<bool> running{true};
        std::thread thread;
        ~Loop() {
            running = false;
            thread.join();
        }
    };
    std::unique_ptr<Loop> every(std::chrono::milliseconds period, std::vector<std::unique_ptr<Peer>>& peers,
                                const std::function<void(Peer&)>& step) {
        auto loop = std::make_unique<Loop>();
        loop->thread = std::thread([&peers, period, step, running = &loop->running] {
            while (*running) {
                for (auto& peer : peers) step(*peer);
                // The attack's own pace, in real time.
                std::this_thread::sleep_for(period);
            }
        });
        return loop;
    }
    // Waits until the service has taken or turned away `count` connections more than `before` had.
    bool seen(const service::http::GateReport& before, uint64_t count) {
        return gateHolds([&](const service::http::GateReport& held) {
            return held.admitted + held.turnedAway >= before.admitted + before.turnedAway + count;
        });
    }
    std::string log() {
        service->log().flush();
        std::ifstream in(serviceData.path() / "service.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(HttpLayer, AFewAddressesHoldingConnectionsLeaveRoomForANewcomer) {
    // Fewer connections than the attackers open; each attacker address could hold them all alone.
    config.connections = 64;
    restartService();
    struct Attack {
        const char* name;
        std::string start;  // sent when the connection opens
        std::chrono::milliseconds period;
        std::function<void(Peer&)> step;  // then, every period
    };
    const std::string tinyGet = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::vector<Attack> attacks = {
        {"kept-alive connections sending a tiny GET twice a second", tinyGet, 500ms,
         [&](Peer& peer) {
             peer.drain();
             peer.offer(tinyGet);
         }},
        {"heads sent a byte at a time", "POST /sphone/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\n", 200ms,
         [](Peer& peer) { peer.offer("X"); }},
        {"heads declaring the largest upload, then nothing", postHead(largestUpload(config), true), 200ms,
         [](Peer& peer) { peer.drain(); }},
    };
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.name);
        const service::http::GateReport before = service->gate().report();
        auto peers = open(4, 24);
        for (auto& peer : peers) peer->offer(attack.start);
        auto loop = every(attack.period, peers, attack.step);
        ASSERT_TRUE(seen(before, 96));
        EXPECT_TRUE(bystanderSearched(service->port(), 5s));
        loop.reset();
        // The later addresses found a smaller share left: not every connection was taken.
        int refused = 0;
        for (auto& peer : peers) refused += peer->reply(0ms).rfind("HTTP/1.1 503", 0) == 0;
        EXPECT_GT(refused, 0);
    }
}

TEST_F(HttpLayer, OneAddressTakesAShareThatShrinksAsTheServiceFills) {
    config.connections = 40;
    restartService();
    // One address asks for every place there is, its connections sending their heads a byte a second.
    const service::http::GateReport before = service->gate().report();
    auto peers = open(1, 40);
    auto loop = every(1000ms, peers, [](Peer& peer) { peer.offer("X"); });
    ASSERT_TRUE(seen(before, 40));
    int refused = 0;
    for (auto& peer : peers) refused += peer->reply(0ms).rfind("HTTP/1.1 503", 0) == 0;
    // It got most of them while the service was half empty, fewer after.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, 20);
    // Another address still finds room, for a search and for a few connections of its own.
    EXPECT_TRUE(bystanderSearched(service->port(), 4s));
    auto others = open(1, 3, 21);
    for (auto& other : others) {
        ASSERT_TRUE(other->offer("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        EXPECT_EQ(other->reply(4000ms).substr(0, 12), "HTTP/1.1 200");
    }
    EXPECT_NE(log().find("connections from this address already"), std::string::npos);
}

TEST_F(HttpLayer, ABodyThatStopsComingIsDroppedWithinItsWindow) {
    config.rateSeconds = 1;
    restartService();
    struct Case {
        const char* name;
        std::string start;
        std::string trickle;  // sent every 100 ms after the start ("" nothing)
    };
    const int64_t upload = largestUpload(config);
    const std::vector<Case> cases = {
        {"the largest upload declared, 10 KB of it sent",
         postHead(upload, true) + std::string(10 * 1024, 'v'), ""},
        {"the largest upload declared, 100 KB sent, then a byte now and then",
         postHead(upload, true) + std::string(100 * 1024, 'v'), "v"},
        {"a form of 1,000 bytes declared, 10 sent", postHead(1000, false) + "mact=jobs&", ""},
        {"a form of 200 KB declared, 50 KB sent", postHead(200 * 1024, false) + std::string(50 * 1024, 'k'),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer(service->port(), "127.0.0.3");
        ASSERT_TRUE(peer.connected());
        ASSERT_TRUE(peer.offer(c.start));
        std::string reply;
        const bool answered = eventually(
            [&] {
                if (!c.trickle.empty()) peer.offer(c.trickle);
                reply = peer.reply(100ms);
                return !reply.empty();
            },
            6000ms);
        ASSERT_TRUE(answered) << "still held";
        EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 408") << reply;
        EXPECT_TRUE(eventually([&] { return peer.ended(); }, 2000ms));
    }
    EXPECT_NE(log().find("refused 408 to 127.0.0.3: a body of"), std::string::npos);
    // A body that keeps coming is read and answered, however long it takes in all.
    Peer steady(service->port(), "127.0.0.3");
    const std::string body = kSearch + "&&filler=" + std::string(200 * 1024, 'f');
    ASSERT_TRUE(steady.offer(postHead(static_cast<int64_t>(body.size()), false)));
    for (size_t sent = 0; sent < body.size(); sent += 20 * 1024) {
        ASSERT_TRUE(steady.offer(std::string_view(body).substr(sent, 20 * 1024)));
        // The client's own pace, in real time: 200 KB/s, over the least rate.
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(steady.reply(5000ms).substr(0, 12), "HTTP/1.1 200");
}

// A job search of 50 KB from 127.0.0.1 (longer than a connection keeps in memory of its own, in fields
// of a length the service takes): whether it was answered within `within`.
bool formAnswered(int port, std::chrono::seconds within) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(within);
    client.set_read_timeout(within);
    client.set_write_timeout(within);
    std::string body = kSearch;
    for (int i = 0; body.size() < 50 * 1024; ++i)
        body += "&&note" + std::to_string(i) + "=" + std::string(1500, 'f');
    const auto searched = client.Post("/sphone/index.php", body, "application/x-www-form-urlencoded");
    if (!searched || searched->status != 200) return false;
    const auto json = base::parseJson(searched->body);
    return json && (*json)["status"] == 1;
}

TEST_F(HttpLayer, UploadsOfFiveAddressesLeaveAnotherAddressesFormAnsweredAtOnce) {
    // Five addresses each send two of the largest uploads, slowly: together they declare more than
    // the service would ever hold in memory.
    const int64_t upload = largestUpload(config);
    const auto entries = [&] {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(serviceData.path())) names.push_back(entry.path());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<fs::path> before = entries();
    auto peers = open(5, 2);
    for (auto& peer : peers) ASSERT_TRUE(peer->send(postHead(upload, true) + std::string(64 * 1024, 'v')));
    // The attack's own pace, in real time: 8 KB every 200 ms keeps each body above the least rate.
    const std::string piece(8 * 1024, 'v');
    auto loop = every(200ms, peers, [&](Peer& peer) { peer.offer(piece); });
    // Each address's two bodies go to files as they come.
    const auto attackers = [](const service::http::GateReport& held) {
        std::vector<service::http::Holding> each;
        for (int a = 11; a <= 15; ++a) each.push_back(held.at("127.0.0." + std::to_string(a)));
        return each;
    };
    ASSERT_TRUE(gateHolds([&](const service::http::GateReport& held) {
        for (const service::http::Holding& address : attackers(held))
            if (address.bodiesInFiles != 2 || address.disk < 2 * 64 * 1024) return false;
        return true;
    }));
    // Another address's form is answered at once, again and again (three seconds allow for a busy
    // machine).
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(formAnswered(service->port(), 3s)) << i;
    // Meanwhile the bodies held no memory, and no file of theirs shows in the data folder.
    for (const service::http::Holding& address : attackers(service->gate().report())) {
        EXPECT_EQ(address.bodiesInFiles, 2u);
        EXPECT_EQ(address.memory, 0);
    }
    EXPECT_EQ(entries(), before);
}

TEST_F(HttpLayer, AClientThatStopsReadingHoldsNoSlotAndIsDropped) {
    config.threads = 2;
    config.rateSeconds = 1;
    restartService();
    const fs::path file = serviceData.path() / "files" / "upload" / "video" / "large.mp4";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(25 * 1024 * 1024, 'v');
    // More clients than request slots ask for the file and never read a byte of it.
    auto peers = open(2, 8);
    for (auto& peer : peers)
        ASSERT_TRUE(peer->offer("GET /data/upload/video/large.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    // Every reply has left its slot: the I/O threads send what is left of them.
    ASSERT_TRUE(gateHolds([](const service::http::GateReport& held) {
        return held.at("127.0.0.11").sending + held.at("127.0.0.12").sending == 16;
    }));
    EXPECT_TRUE(bystanderSearched(service->port(), 3s));
    // Each is dropped once its reply stops moving.
    for (auto& peer : peers) EXPECT_TRUE(eventually([&] { return peer->ended(); }, 8000ms));
}

TEST_F(HttpLayer, AReaderThatLeavesMidFileEndsItsConnectionOnly) {
    // A video that a player reads the start of and leaves, its connection reset or closed; longer than
    // the loopback's buffers take at once, so that the service is still sending it.
    const fs::path file = serviceData.path() / "files" / "upload" / "video" / "left.mp4";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "v";
    fs::resize_file(file, 32 * 1024 * 1024);
    for (int round = 0; round < 15; ++round) {
        const auto how = static_cast<Peer::Leaving>(round % 3);
        SCOPED_TRACE(round);
        Peer player(service->port(), "127.0.0.6");
        ASSERT_TRUE(player.connected());
        ASSERT_TRUE(player.offer("GET /data/upload/video/left.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        ASSERT_TRUE(player.take(1024, 5000ms));
        player.leave(how);
        // The service goes on: the next one is answered.
        EXPECT_TRUE(bystanderSearched(service->port(), 5s));
    }
}

TEST_F(HttpLayer, SilentDeclarationsAreDroppedWithinTheIdleTime) {
    // A declared body's first bytes come within a second, while its time and its window are long.
    config.idleSeconds = 1;
    config.rateSeconds = 30;
    config.requestSeconds = 30;
    restartService();
    // Eight addresses declare 1 MB uploads on 12 connections each and send nothing.
    auto peers = open(8, 12);
    for (auto& peer : peers) ASSERT_TRUE(peer->offer(postHead(1024 * 1024, true)));
    // A newcomer from another address is answered meanwhile.
    EXPECT_TRUE(bystanderSearched(service->port(), 3s));
    // Every declaration is refused once the idle time has passed without a byte of its body.
    for (auto& peer : peers) {
        EXPECT_TRUE(eventually([&] { return peer->ended(); }, 3000ms));
        EXPECT_EQ(peer->reply(0ms).substr(0, 12), "HTTP/1.1 408") << peer->received();
    }
    EXPECT_NE(log().find("bytes declared, none of it sent in 1000 ms"), std::string::npos);
    // The memory is free again: an upload of another address is read and answered.
    EXPECT_TRUE(bystanderSearched(service->port(), 3s));
}

TEST_F(HttpLayer, BodiesOnDiskAreBoundedPerAddressAndInAll) {
    // Bodies may hold 1 MB on disk for one address, 2 MB for all.
    config.bodyDiskPerAddress = 1024 * 1024;
    config.bodyDisk = 2 * 1024 * 1024;
    restartService();
    const int64_t length = 600 * 1024;
    const std::string part(500 * 1024, 'v');
    // Three addresses send 500 KB of a 600 KB body each.
    auto holders = open(3, 1);
    for (auto& holder : holders) ASSERT_TRUE(holder->send(postHead(length, true) + part));
    ASSERT_TRUE(
        gateHolds([&](const service::http::GateReport& held) { return held.all.disk == 3 * 500 * 1024; }));
    // A body that would pass its address's share, or the share of all, is refused at once, in the
    // script's words; the last sixteenth of all (128 KB) goes only to an address that has nothing on
    // disk. One that fits is received.
    struct Case {
        const char* from;
        int64_t length;
        std::string reply;  // its status and its message
    };
    const std::vector<Case> cases = {
        {"127.0.0.11", length, "HTTP/1.1 503 同时上传的内容过多，请稍后再试"},
        {"127.0.0.21", length, "HTTP/1.1 503 服务器繁忙，请稍后再试"},
        {"127.0.0.11", 450 * 1024, "HTTP/1.1 503 服务器繁忙，请稍后再试"},
        {"127.0.0.21", 450 * 1024, "HTTP/1.1 200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.length));
        Peer peer(service->port(), c.from);
        ASSERT_TRUE(peer.send(postHead(c.length, true)));
        if (c.reply.find("200") != std::string::npos)
            ASSERT_TRUE(peer.send(std::string(static_cast<size_t>(c.length), 'v')));
        const std::string reply = peer.reply(5000ms);
        EXPECT_EQ(reply.substr(0, 12), c.reply.substr(0, 12)) << reply;
        if (c.reply.size() > 12) EXPECT_NE(reply.find(c.reply.substr(13)), std::string::npos) << reply;
    }
    // The three come whole and are answered, and their room is free again.
    for (auto& holder : holders) {
        ASSERT_TRUE(holder->send(std::string(static_cast<size_t>(length) - part.size(), 'v')));
        EXPECT_EQ(holder->reply(5000ms).substr(0, 12), "HTTP/1.1 200");
    }
    ASSERT_TRUE(gateHolds([](const service::http::GateReport& held) { return held.all.disk == 0; }));
    // Two bodies of one address that each fitted when declared: the one whose bytes would pass the
    // address's share is refused as they come, the other is received.
    Peer first(service->port(), "127.0.0.31"), second(service->port(), "127.0.0.31");
    ASSERT_TRUE(first.send(postHead(length, true)));
    ASSERT_TRUE(second.send(postHead(length, true)));
    ASSERT_TRUE(gateHolds(
        [](const service::http::GateReport& held) { return held.at("127.0.0.31").bodiesInFiles == 2; }));
    ASSERT_TRUE(first.send(part));
    ASSERT_TRUE(gateHolds(
        [&](const service::http::GateReport& held) { return held.at("127.0.0.31").disk == 500 * 1024; }));
    second.send(std::string(static_cast<size_t>(length), 'v'));
    const std::string refused = second.reply(5000ms);
    EXPECT_EQ(refused.substr(0, 12), "HTTP/1.1 503") << refused;
    EXPECT_NE(refused.find("同时上传的内容过多，请稍后再试"), std::string::npos) << refused;
    ASSERT_TRUE(first.send(std::string(static_cast<size_t>(length) - part.size(), 'v')));
    EXPECT_EQ(first.reply(5000ms).substr(0, 12), "HTTP/1.1 200");
    EXPECT_NE(log().find("refused 503 to 127.0.0.31: the bodies of this address on disk leave no room"),
              std::string::npos);
}

TEST(HttpGate, ABodyTheDiskHasNoRoomForIsRefusedAsSuch) {
    if (std::system("unshare -m true") != 0) GTEST_SKIP() << "no private mounts here";
    // A small file system of its own, filled to the last byte, in a mount namespace of a helper; the
    // gate reaches it through the helper's root, as the folder of its bodies' files.
    servicetest::TempFolder full("kelvaro-gate-full");
    const std::string mount = (full.path() / "disk").string();
    fs::create_directories(mount);
    FILE* helper = ::popen(("exec unshare -m sh -c 'mount -t tmpfs -o size=1m tmpfs " + mount +
                            " && (dd if=/dev/zero of=" + mount +
                            "/filler bs=4k >/dev/null 2>&1; true) && echo $$ && exec sleep 600'")
                               .c_str(),
                           "r");
    ASSERT_TRUE(helper);
    char line[32] = {};
    const int pid = std::fgets(line, sizeof line, helper) != nullptr ? std::atoi(line) : 0;
    if (pid > 0) {
        service::http::GateLimits limits;
        limits.spoolFolder = "/proc/" + std::to_string(pid) + "/root" + mount;
        service::http::Gate gate(
            limits, [](const service::http::Request& request, service::http::Response& response) {
                response.setContent(std::to_string(request.body.size()), "text/plain");
            });
        gate.setBusyReply(service::http::Gate::Busy::DiskFull, "text/plain", "no room on disk");
        const int port = gate.listen("127.0.0.1", 0);
        gate.serve();
        // A body longer than a connection keeps in memory has nowhere to go; a short one is answered.
        Peer longer(port, "127.0.0.41");
        ASSERT_TRUE(longer.send(postHead(100 * 1024, false) + std::string(100 * 1024, 'f')));
        const std::string refused = longer.reply(5000ms);
        EXPECT_EQ(refused.substr(0, 12), "HTTP/1.1 503") << refused;
        EXPECT_NE(refused.find("no room on disk"), std::string::npos) << refused;
        Peer shorter(port, "127.0.0.41");
        ASSERT_TRUE(shorter.send(postHead(1000, false) + std::string(1000, 'f')));
        const std::string answered = shorter.reply(5000ms);
        EXPECT_EQ(answered.substr(0, 12), "HTTP/1.1 200") << answered;
        EXPECT_TRUE(gate.awaitReport([](const service::http::GateReport& held) { return held.all.disk == 0; },
                                     5000ms));
        gate.stop();
        ::kill(pid, SIGKILL);
    }
    ::pclose(helper);
    ASSERT_GT(pid, 0) << "the helper holding the full file system did not start";
}

TEST(RequestSlots, AJobThatCameBeforeTheSlotsBeganIsRun) {
    // The slots' threads begin only when the test lets them: the job comes before any slot waits for
    // one, as a request may to a service just started on a busy machine.
    std::promise<void> begin;
    const std::shared_future<void> begun = begin.get_future().share();
    service::http::RequestSlots slots(2, [begun] { begun.wait(); });
    std::promise<void> ran;
    slots.run("127.0.0.1", [&ran] { ran.set_value(); });
    begin.set_value();
    EXPECT_EQ(ran.get_future().wait_for(10s), std::future_status::ready);
}

TEST_F(HttpLayer, AHeadIsAnsweredAsItsGetWithoutTheBody) {
    const fs::path file = serviceData.path() / "files" / "upload" / "photo" / "head.png";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << servicetest::pngBytes(5000);
    Peer peer(service->port(), "127.0.0.7");
    ASSERT_TRUE(peer.connected());
    for (const char* path : {"/data/upload/photo/head.png", "/data/upload/photo/none.png", "/"}) {
        SCOPED_TRACE(path);
        const std::string target = std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        httplib::Client client("127.0.0.1", service->port());
        const auto got = client.Get(path);
        ASSERT_TRUE(got);
        // The same head, on a connection that stays open for the next request.
        const size_t before = peer.received().size();
        ASSERT_TRUE(peer.offer("HEAD " + target));
        ASSERT_TRUE(eventually(
            [&] {
                peer.drain();
                return peer.received().find("\r\n\r\n", before) != std::string::npos;
            },
            3000ms));
        const std::string head = peer.received().substr(before);
        EXPECT_EQ(head.substr(0, 12), "HTTP/1.1 " + std::to_string(got->status));
        EXPECT_NE(head.find("Content-Length: " + std::to_string(got->body.size()) + "\r\n"),
                  std::string::npos);
        EXPECT_NE(head.find("Connection: keep-alive"), std::string::npos);
        EXPECT_EQ(head.size(), head.find("\r\n\r\n") + 4) << "a body came";
    }
}

TEST_F(HttpLayer, SilentBodiesHoldNothing) {
    // 4 MB on disk for the bodies being received; one address may hold 1 MB of it.
    config.bodyDisk = 4 * 1024 * 1024;
    config.bodyDiskPerAddress = 1024 * 1024;
    config.rateSeconds = 1;
    restartService();
    // Five addresses declare 1 MB uploads and send nothing: their bodies wait, holding neither memory
    // nor disk.
    auto peers = open(5, 2);
    for (auto& peer : peers) ASSERT_TRUE(peer->offer(postHead(1024 * 1024, true)));
    ASSERT_TRUE(gateHolds([](const service::http::GateReport& held) { return held.all.bodies == 10; }));
    const service::http::GateReport held = service->gate().report();
    EXPECT_EQ(held.all.memory, 0);
    EXPECT_EQ(held.all.disk, 0);
    // Another address's upload of 600 KB is read and answered.
    httplib::Client client("127.0.0.1", service->port());
    client.set_read_timeout(5s);
    client.set_write_timeout(5s);
    httplib::MultipartFormDataItems items = {
        {"phonekey", "520831", "", ""},
        {"mact", "avatar_photo", "", ""},
        {"act", "avatar", "", ""},
        {"uploadedfile", servicetest::pngBytes(600 * 1024), "a.png", "image/png"}};
    const auto uploaded = client.Post("/sphone/index.php", items);
    ASSERT_TRUE(uploaded) << "no answer";
    EXPECT_EQ(uploaded->status, 200);
    EXPECT_NE(uploaded->body.find("\"status\""), std::string::npos) << uploaded->body;
}

TEST_F(HttpLayer, RequestsSentTogetherAreAnsweredInTurn) {
    // Three requests in one write on one connection, and more after each answer: every one answered,
    // in the order sent.
    Peer peer(service->port(), "127.0.0.5");
    ASSERT_TRUE(peer.connected());
    const std::string search = "POST /sphone/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                               std::to_string(kSearch.size()) + "\r\n\r\n" + kSearch;
    const std::string missing = "GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::string together = search;
    together += missing;
    together += search;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(peer.offer(together));
        std::string replies;
        ASSERT_TRUE(eventually(
            [&] {
                peer.reply(100ms);
                size_t count = 0;
                for (size_t at = peer.received().find("HTTP/1.1 "); at != std::string::npos;
                     at = peer.received().find("HTTP/1.1 ", at + 1))
                    ++count;
                return count >= static_cast<size_t>(3 * (round + 1));
            },
            5000ms));
    }
    std::vector<std::string> statuses;
    for (size_t at = peer.received().find("HTTP/1.1 "); at != std::string::npos;
         at = peer.received().find("HTTP/1.1 ", at + 1))
        statuses.push_back(peer.received().substr(at + 9, 3));
    ASSERT_EQ(statuses.size(), 150u);
    for (size_t i = 0; i < statuses.size(); ++i) EXPECT_EQ(statuses[i], i % 3 == 1 ? "404" : "200") << i;
}

TEST_F(HttpLayer, TheOpenFileLimitIsRaisedAtStart) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= 512)
        GTEST_SKIP() << "a hard limit of 512 or less";
    const rlimit lowered{512, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    restartService();
    rlimit now{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(now.rlim_cur, limit.rlim_max);
}

TEST_F(HttpLayer, TheBaseAddressIsOneAClientReaches) {
    struct Case {
        std::string bind, host;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1", "127.0.0.1"}, {"0.0.0.0", "127.0.0.1"}, {"::1", "[::1]"}, {"::", "[::1]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bind);
        // Each on a free port of its own: the port of another bind may be taken meanwhile, on a busy
        // machine, by a connection of another program on any of the machine's addresses.
        testsupport::StandIn one({}, {.store = testsupport::StandInOptions::Store::SeededCopy,
                                      .clock = servicetest::seedTime(),
                                      .pointClient = false,
                                      .configure = [&](service::Config& settings) {
                                          settings.bind = c.bind;
                                          settings.publicUrl.clear();  // as started without --public-url
                                      }});
        const std::string base = one->baseUrl();
        EXPECT_EQ(base, "http://" + c.host + ":" + std::to_string(one->port()));
        // The file addresses of replies start with it, and a client reaches the service there.
        EXPECT_EQ(one->config().publicUrl, base);
        httplib::Client client(base);
        client.set_connection_timeout(10s);
        client.set_read_timeout(10s);
        const auto got = client.Post("/sphone/index.php", kSearch, "application/x-www-form-urlencoded");
        ASSERT_TRUE(got) << "nothing answered at " << base << ": " << httplib::to_string(got.error());
        EXPECT_EQ(got->status, 200);
    }
}

TEST_F(HttpLayer, ByteRangesOfAFileAreRightOrRefused) {
    const fs::path file = serviceData.path() / "files" / "upload" / "video" / "ranges.mp4";
    fs::create_directories(file.parent_path());
    std::string bytes(32 * 1024, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    std::ofstream(file, std::ios::binary) << bytes;
    { std::ofstream empty(file.parent_path() / "empty.mp4", std::ios::binary); }
    struct Case {
        std::string path, range;
        int status;
        std::string contentRange, body;
    };
    const std::string path = "/data/upload/video/ranges.mp4";
    const std::vector<Case> cases = {
        {path, "", 200, "", bytes},
        {path, "bytes=0-99", 206, "bytes 0-99/32768", bytes.substr(0, 100)},
        {path, "bytes=32700-99999", 206, "bytes 32700-32767/32768", bytes.substr(32700)},
        {path, "bytes=-100", 206, "bytes 32668-32767/32768", bytes.substr(32668)},
        {path, "bytes=100-", 206, "bytes 100-32767/32768", bytes.substr(100)},
        {path, "bytes=99999999-", 416, "bytes */32768", ""},
        {path, "bytes=32768-", 416, "bytes */32768", ""},
        {path, "bytes=-0", 416, "bytes */32768", ""},
        {path, "bytes=0-0,5-9", 416, "bytes */32768", ""},
        {path, "bytes=0-99,99999999-", 416, "bytes */32768", ""},
        {"/data/upload/video/empty.mp4", "bytes=0-", 416, "bytes */0", ""},
        {"/data/upload/video/empty.mp4", "", 200, "", ""},
    };
    httplib::Client client("127.0.0.1", service->port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + c.range);
        httplib::Headers headers;
        if (!c.range.empty()) headers.emplace("Range", c.range);
        const auto got = client.Get(c.path.c_str(), headers);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, c.status);
        EXPECT_EQ(got->get_header_value("Content-Range"), c.contentRange);
        EXPECT_EQ(got->get_header_value("Content-Length"), std::to_string(c.body.size()));
        EXPECT_EQ(got->body == c.body, true) << got->body.size() << " bytes";
        if (c.status != 416) EXPECT_EQ(got->get_header_value("Content-Type"), "video/mp4");
        EXPECT_EQ(got->get_header_value("X-Content-Type-Options"), "nosniff");
    }
}

}  // namespace
