// The service's listener and request slots, and how requests framed otherwise than our client frames
// them are answered on the wire: a request that comes before the slots are up, a second service on a
// port in use, a restart on the port just left, heads with other line ends, methods and target forms.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ServiceFixture.h"
#include "support/StandIn.h"

using servicetest::ServiceFixture;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class GateTest : public ServiceFixture {};

const std::string kSearch = "mact=jobs&&phonekey=520831&&key=Java&&start=0&&row=10";

std::string searchRequest() {
    return "POST /sphone/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
           "application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(kSearch.size()) + "\r\n\r\n" + kSearch;
}

// One connection from 127.0.0.1 that sends bytes and reads what comes back.
class Connection {
  public:
    explicit Connection(int port) : fd_(servicetest::connectFrom(port, "127.0.0.1")) {}
    ~Connection() {
        if (fd_ >= 0) ::close(fd_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool send(const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // The first reply whole, or what came before the service closed the connection ("(closed)" for
    // nothing) or before `within` passed ("" for nothing).
    std::string reply(std::chrono::milliseconds within) {
        const auto until = Clock::now() + within;
        std::string got;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return got;
            char buffer[16 * 1024];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return got.empty() ? "(closed)" : got;
            got.append(buffer, static_cast<size_t>(n));
            if (servicetest::wholeReply(got)) return got;
        }
    }
    // Waits until the service has closed its side (after its reply), at most `within`.
    bool closedByService(std::chrono::milliseconds within) {
        const auto until = Clock::now() + within;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            char buffer[4096];
            if (::recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
        }
    }

  private:
    int fd_ = -1;
};

// The script's status in a whole reply, -1 when it carries none.
int scriptStatus(const std::string& reply) {
    const size_t body = reply.find("\r\n\r\n");
    if (body == std::string::npos) return -1;
    const auto json = base::parseJson(reply.substr(body + 4));
    if (!json || !json->is_object() || !json->contains("status")) return -1;
    return (*json)["status"].get<int>();
}

// Waits for a condition, looking every 10 ms, at most `within`.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds within) {
    const auto until = Clock::now() + within;
    while (!condition()) {
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The program's exit status and what it wrote on standard error, run by the shell.
struct ProgramRun {
    int status = -1;
    std::string output;
};
ProgramRun runProgram(const std::string& arguments) {
    ProgramRun run;
    // Bounded, should it start after all.
    FILE* pipe = ::popen(
        ("timeout 60 " + std::string(KELVARO_SERVICE_PROGRAM) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST_F(GateTest, ARequestThatComesBeforeTheSlotsAreUpIsAnsweredOnceTheyAre) {
    // Every request slot is held at its start, as on a machine too busy to run its threads yet.
    std::promise<void> up;
    std::shared_future<void> slotsUp = up.get_future().share();
    struct Release {
        std::promise<void>& up;
        bool done = false;
        void operator()() {
            if (!std::exchange(done, true)) up.set_value();
        }
        ~Release() { (*this)(); }
    } release{up};
    config.slotStart = [slotsUp] { slotsUp.wait(); };
    restartService();

    Connection first(service->port());
    ASSERT_TRUE(first.send(searchRequest()));
    ASSERT_TRUE(eventually([&] { return service->requestsWaiting(); }, 10s))
        << "the request never came whole";
    release();
    // No other request comes: the slots, once up, take the one that waits.
    const std::string reply = first.reply(10s);
    EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 200") << reply;
    EXPECT_EQ(scriptStatus(reply), 1) << reply;
}

TEST_F(GateTest, ASecondServiceOnAPortInUseRefusesToStartAndSaysWhy) {
    const int port = service->port();
    const std::string inUse = "port " + std::to_string(port) + " is in use";
    // Another data folder, as a second instance of the program would have.
    servicetest::TempFolder other("kelvaro-service-second");
    testsupport::copySeededStore(other.path(), servicetest::seedTime());
    service::Config second = config;
    second.dataDir = other.path();
    second.port = port;
    {
        service::Service intruder(second);
        try {
            intruder.start();
            ADD_FAILURE() << "a second service started on port " << port;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(inUse), std::string::npos) << error.what();
        }
    }
    const ProgramRun run = runProgram("--port " + std::to_string(port) + " --data " + other.path().string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(inUse), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("answering on"), std::string::npos) << run.output;
    // The first one still answers every request.
    for (int i = 0; i < 8; ++i) {
        Connection client(port);
        ASSERT_TRUE(client.send(searchRequest()));
        EXPECT_EQ(scriptStatus(client.reply(10s)), 1);
    }
}

TEST_F(GateTest, AServiceStartedAgainRightAfterOneStoppedOnItsPortBindsIt) {
    const int port = service->port();
    {
        // The service ends this connection first, so its side of it stays on the port a while
        // (TIME_WAIT) once the client has closed too.
        Connection closing(port);
        ASSERT_TRUE(closing.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
        EXPECT_EQ(closing.reply(10s).substr(0, 12), "HTTP/1.1 200");
        ASSERT_TRUE(closing.closedByService(10s));
    }
    ASSERT_NO_THROW(restartService());
    EXPECT_EQ(service->port(), port);
    Connection client(port);
    ASSERT_TRUE(client.send(searchRequest()));
    EXPECT_EQ(scriptStatus(client.reply(10s)), 1);
}

// The tests stop the stand-in and start it again on its port (an outage the application meets, other
// settings): meanwhile no other program's socket may take that port, as a connection of another
// program on a busy machine could (its local port), or the next start would find it in use.
TEST_F(GateTest, NoOtherSocketTakesTheStandInsPortWhileItIsStopped) {
    const int port = service->port();
    service.stop();
    const int other = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(other, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    EXPECT_NE(::bind(other, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << "another socket took the port";
    EXPECT_NO_THROW(restartService());
    ::close(other);
    EXPECT_EQ(service->port(), port);
    Connection client(port);
    ASSERT_TRUE(client.send(searchRequest()));
    EXPECT_EQ(scriptStatus(client.reply(10s)), 1);
}

TEST_F(GateTest, HeadsFramedOtherwiseAreAnsweredAsDocumentedAtOnce) {
    struct Case {
        std::string name;
        std::string request;
        std::string status;  // the reply's status line's start
        int script;          // the script's status in the reply, -1 for none
    };
    const std::vector<Case> cases = {
        {"lines ending in LF only", "GET / HTTP/1.1\nHost: 127.0.0.1\n\n", "HTTP/1.1 400", -1},
        {"lines ending in CR only", "GET / HTTP/1.1\rHost: 127.0.0.1\r\r", "HTTP/1.1 400", -1},
        {"a method in lower case", "get / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 501", -1},
        {"a method the service does not know",
         "PUT /sphone/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\nmact=",
         "HTTP/1.1 501", -1},
        {"a malformed method", "G@T / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 400", -1},
        {"an absolute-form target",
         "GET http://127.0.0.1/sphone/index.php?" + kSearch + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
         "HTTP/1.1 200", 1},
        {"an absolute-form POST",
         "POST HTTP://127.0.0.1:8620/sphone/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
             std::to_string(kSearch.size()) + "\r\n\r\n" + kSearch,
         "HTTP/1.1 200", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connection client(service->port());
        ASSERT_TRUE(client.send(c.request));
        // Answered at once; well within the time a head has (10 s), allowing for a busy machine.
        const std::string reply = client.reply(5s);
        EXPECT_EQ(reply.substr(0, 12), c.status) << reply;
        EXPECT_EQ(scriptStatus(reply), c.script) << reply;
    }
}

}  // namespace
