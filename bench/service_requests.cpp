// The stand-in service on loopback against its floor, the fastest of the bare HTTP servers that answer
// every request with a fixed body of the size the service answers: the service's HTTP library
// (Boost.Beast on Boost.Asio) with a context on each of its threads, answering on the thread that
// reads, once with a thread for each processor it may run on and once with a thread for each of eight
// clients (the faster of the two is its figure), and cpp-httplib (a thread for each connection). They
// run in this process, in turns of a fifth of the measuring time each, so that the machine's noise
// falls on all alike. Clients are closed loops, each on its own kept-alive connection, written
// to and read from the socket itself (one write and a read or two a request), so that the floor, not
// the client, sets the pace.
//
//   bench_service_requests [--seconds S] [--scale N] [--only CASE] [--clients N] [--no-floor]
//                          [--server-cpus LIST] [--client-cpus LIST]
//
// Prints for a job search, a keyword search, a mix of 1,000 distinct searches (keys, filters, pages),
// a job page and a login at 1 and 8 clients: the requests a second of the service and of the Beast and
// cpp-httplib floors, the service's ratio to the fastest floor, and the 50th and 99th percentile
// latencies of the service and of that floor. Then the keyword search on the demo store against the
// demo store grown by 20,000 published jobs (holding the key and not; `--only "grown keyword search"`),
// one client asking the two in turn and each at 8 clients; then the search latencies on a store N times
// the demo data (default 10) against the demo store, one client asking the two stores in turn. The
// cases ask the same requests again, as clients do; the comparisons of stores ask each search anew (a
// field of its own that the list ignores), so that no reply the service keeps is given again and the
// figures are the searches' own work. `--only` measures the one case of that name (with `--clients`, at
// that many clients only), and `--no-floor` drives the service alone, for a profile of it; the client
// threads are named "bench-client". `--server-cpus` and `--client-cpus` (lists such as "0-3" or "1,5")
// pin the servers (the service and the floors) and the clients to processors of their own.
#include <SQLiteCpp/SQLiteCpp.h>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "service/Service.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kScript = "/sphone/index.php";

// Processors, as a list such as "0-3,6" names them; empty for none.
cpu_set_t processors(const std::string& list) {
    cpu_set_t set;
    CPU_ZERO(&set);
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(at, end - at);
        const size_t dash = item.find('-');
        const int first = std::atoi(item.c_str());
        const int last = dash == std::string::npos ? first : std::atoi(item.c_str() + dash + 1);
        for (int cpu = first; cpu <= last && cpu < CPU_SETSIZE; ++cpu)
            if (cpu >= 0) CPU_SET(cpu, &set);
        at = end + 1;
    }
    return set;
}

// The processors the clients run on (none: wherever the system puts them).
cpu_set_t clientProcessors;

// The processors this thread may run on.
int processorsOfThisThread() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return static_cast<int>(std::thread::hardware_concurrency());
    return std::max(1, CPU_COUNT(&set));
}

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "kelvaro-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// The service with the program's own settings (its password hashing, a store N times the demo data),
// not the tests' stand-in, which hashes passwords at the lowest cost: a login measured here costs what
// it costs the program.
struct Running {
    Folder folder;
    std::unique_ptr<service::Service> service;
    explicit Running(int scale) {
        service::Config config;
        config.port = 0;
        config.dataDir = folder.path;
        config.logToStderr = false;
        config.seedScale = scale;
        service = std::make_unique<service::Service>(config);
        service->start();
    }
};

// A floor: a bare server of the service's HTTP library (Boost.Beast on Boost.Asio), `threads` threads
// each running a context of its own that answers the connections handed to it in turn, one fixed reply.
// A thread for each processor it may run on is its fastest on processors of its own; on processors
// that other programs share, more threads take a larger share of them: both are measured.
struct BeastFloor {
    struct Loop {
        boost::asio::io_context io{1};
        // Runs until stopped, connections or none.
        boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{io.get_executor()};
        std::thread thread;
    };
    std::vector<std::unique_ptr<Loop>> loops;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor;
    size_t next = 0;
    std::string body;
    int port = 0;

    struct Session : std::enable_shared_from_this<Session> {
        boost::asio::ip::tcp::socket socket;
        const std::string& body;
        boost::beast::flat_buffer buffer;
        boost::beast::http::request<boost::beast::http::string_body> request;
        boost::beast::http::response<boost::beast::http::string_body> response;
        Session(boost::asio::ip::tcp::socket s, const std::string& b) : socket(std::move(s)), body(b) {}
        void read() {
            request = {};
            boost::beast::http::async_read(
                socket, buffer, request, [self = shared_from_this()](boost::beast::error_code error, size_t) {
                    if (!error) self->answer();
                });
        }
        void answer() {
            response = {};
            response.result(boost::beast::http::status::ok);
            response.set(boost::beast::http::field::content_type, "application/json; charset=utf-8");
            response.keep_alive(request.keep_alive());
            response.body() = body;
            response.prepare_payload();
            boost::beast::http::async_write(
                socket, response, [self = shared_from_this()](boost::beast::error_code error, size_t) {
                    if (!error) self->read();
                });
        }
    };
    void accept() {
        Loop& loop = *loops[next++ % loops.size()];
        acceptor->async_accept(
            loop.io, [this, &loop](boost::beast::error_code error, boost::asio::ip::tcp::socket socket) {
                if (error) return;
                socket.set_option(boost::asio::ip::tcp::no_delay(true));
                boost::asio::post(
                    loop.io,
                    [this, s = std::make_shared<boost::asio::ip::tcp::socket>(std::move(socket))]() mutable {
                        std::make_shared<Session>(std::move(*s), body)->read();
                    });
                accept();
            });
    }
    explicit BeastFloor(int threads) {
        for (int i = 0; i < std::max(1, threads); ++i) loops.push_back(std::make_unique<Loop>());
        acceptor = std::make_unique<boost::asio::ip::tcp::acceptor>(loops.front()->io);
        const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), 0);
        acceptor->open(endpoint.protocol());
        acceptor->bind(endpoint);
        acceptor->listen();
        port = acceptor->local_endpoint().port();
        accept();
        for (auto& loop : loops) loop->thread = std::thread([&io = loop->io] { io.run(); });
    }
    ~BeastFloor() {
        for (auto& loop : loops) loop->io.stop();
        for (auto& loop : loops) loop->thread.join();
        acceptor.reset();
    }
};

// A floor: a bare server of cpp-httplib (a thread for each connection, from a pool of as many as the
// service has request slots), one fixed reply.
struct HttplibFloor {
    httplib::Server server;
    std::thread thread;
    std::string body;
    int port = 0;
    HttplibFloor() {
        const service::Config defaults;
        const int threads = std::max(1, defaults.threads);
        server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
        server.set_payload_max_length(512ull * 1024 * 1024);
        server.set_keep_alive_max_count(1000);
        server.set_keep_alive_timeout(2);
        server.set_tcp_nodelay(true);
        server.Post(kScript, [this](const httplib::Request&, httplib::Response& response,
                                    const httplib::ContentReader& reader) {
            std::string received;
            reader([&](const char* bytes, size_t size) {
                received.append(bytes, size);
                return true;
            });
            response.set_content(body, "application/json; charset=utf-8");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HttplibFloor() {
        server.stop();
        thread.join();
    }
};

struct Figures {
    double perSecond = 0;
    double p50 = 0, p99 = 0;  // milliseconds
    int failures = 0;
};

// Latencies (milliseconds) and the time they were measured over.
struct Samples {
    std::vector<double> latencies;
    double seconds = 0;
    int failures = 0;

    void add(const Samples& more) {
        latencies.insert(latencies.end(), more.latencies.begin(), more.latencies.end());
        seconds += more.seconds;
        failures += more.failures;
    }
    Figures figures() {
        Figures figures;
        figures.failures = failures;
        if (latencies.empty()) return figures;
        std::sort(latencies.begin(), latencies.end());
        figures.perSecond = static_cast<double>(latencies.size()) / seconds;
        figures.p50 = latencies[latencies.size() / 2];
        figures.p99 = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
        return figures;
    }
};

// A client's kept-alive connection, as little as a client can be: each request written whole in one
// write, its reply read by the length its head declares, a new connection when the server ends one.
class Wire {
  public:
    explicit Wire(int port) : port_(port) {}
    ~Wire() { drop(); }
    Wire(const Wire&) = delete;
    Wire& operator=(const Wire&) = delete;

    // A whole POST of `body` to the script.
    static std::string request(const std::string& body) {
        return std::string("POST ") + kScript +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
               "Content-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    // Sends a whole request and reads its reply: the reply's status, 0 when there was none. `body`
    // (when given) takes the reply's body.
    int exchange(const std::string& request, std::string* body = nullptr) {
        // A kept-alive connection the server has just ended is opened again, once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (fd_ < 0 && !open()) return 0;
            bool answered = false;
            const int status = roundTrip(request, body, answered);
            if (status != 0 || answered) return status;
            drop();
        }
        return 0;
    }

  private:
    bool open() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            drop();
            return false;
        }
        return true;
    }
    void drop() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // `answered`: some of the reply came (a failure then is no connection ended between requests).
    int roundTrip(const std::string& request, std::string* body, bool& answered) {
        for (size_t sent = 0; sent < request.size();) {
            const ssize_t n = ::send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return 0;
            sent += static_cast<size_t>(n);
        }
        size_t have = 0, headEnd = std::string::npos, total = 0;
        for (;;) {
            if (have == buffer_.size()) buffer_.resize(buffer_.size() * 2);
            const ssize_t n = ::recv(fd_, buffer_.data() + have, buffer_.size() - have, 0);
            if (n <= 0) return 0;
            answered = true;
            const size_t searchFrom = have < 3 ? 0 : have - 3;
            have += static_cast<size_t>(n);
            if (headEnd == std::string::npos) {
                const std::string_view seen(buffer_.data(), have);
                const size_t end = seen.find("\r\n\r\n", searchFrom);
                if (end == std::string_view::npos) continue;
                headEnd = end + 4;
                total = headEnd + declaredLength(seen.substr(0, end));
                if (buffer_.size() < total) buffer_.resize(total);
            }
            if (have >= total) break;
        }
        const std::string_view head(buffer_.data(), headEnd);
        if (head.size() < 12 || head.substr(0, 5) != "HTTP/") return 0;
        const int status = std::atoi(buffer_.data() + 9);
        if (body) body->assign(buffer_.data() + headEnd, total - headEnd);
        if (closes(head)) drop();
        return status;
    }
    // The value of a header of the head, its name in any case ("" none).
    static std::string_view header(std::string_view head, std::string_view name) {
        size_t at = head.find("\r\n");
        while (at != std::string_view::npos && at + 2 < head.size()) {
            const size_t line = at + 2;
            at = head.find("\r\n", line);
            const std::string_view text =
                head.substr(line, at == std::string_view::npos ? head.npos : at - line);
            if (text.size() <= name.size() || text[name.size()] != ':') continue;
            bool same = true;
            for (size_t i = 0; i < name.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(text[i])) == name[i];
            if (!same) continue;
            std::string_view value = text.substr(name.size() + 1);
            while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
            return value;
        }
        return {};
    }
    static size_t declaredLength(std::string_view head) {
        const std::string_view value = header(head, "content-length");
        size_t length = 0;
        for (const char c : value) {
            if (c < '0' || c > '9') break;
            length = length * 10 + static_cast<size_t>(c - '0');
        }
        return length;
    }
    static bool closes(std::string_view head) {
        const std::string_view value = header(head, "connection");
        return value.size() >= 5 && (value.substr(0, 5) == "close" || value.substr(0, 5) == "Close");
    }

    int port_;
    int fd_ = -1;
    std::vector<char> buffer_ = std::vector<char>(64 * 1024);
};

// Where a client thread runs: on the clients' processors when they are named.
void placeClient() {
    ::pthread_setname_np(::pthread_self(), "bench-client");
    if (CPU_COUNT(&clientProcessors) > 0)
        ::pthread_setaffinity_np(::pthread_self(), sizeof clientProcessors, &clientProcessors);
}

// Whether the same request may be answered again from what the service keeps, or each is asked anew:
// with a field of its own that the list ignores, so that the figures are the search's own work.
enum class Asking { Again, Anew };

// The request of a body; asked anew, the `n`th of a client `c`'s requests.
std::string requestOf(const std::string& body, Asking asking, size_t c, size_t n) {
    if (asking == Asking::Again) return Wire::request(body);
    return Wire::request(body + "&&asked=" + std::to_string(c) + "-" + std::to_string(n));
}

// `clients` closed loops against `port` for `seconds` after a short warm-up, each sending the bodies in
// turn (client i starts at body i of `clients` spread over the list).
Samples drive(int port, const std::vector<std::string>& bodies, int clients, double seconds,
              Asking asking = Asking::Again) {
    std::vector<std::string> requests;
    requests.reserve(bodies.size());
    for (const auto& body : bodies) requests.push_back(Wire::request(body));
    std::atomic<int> phase{0};  // 0 warm-up, 1 measured, 2 done
    std::vector<std::vector<double>> latencies(clients);
    std::vector<int> failures(clients, 0);
    std::vector<std::thread> threads;
    threads.reserve(clients);
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            placeClient();
            Wire wire(port);
            size_t next = static_cast<size_t>(c) * requests.size() / static_cast<size_t>(clients);
            auto& mine = latencies[static_cast<size_t>(c)];
            mine.reserve(1 << 17);
            for (int now = phase.load(); now != 2; now = phase.load()) {
                const size_t n = next++;
                const std::string anew = asking == Asking::Anew
                                             ? requestOf(bodies[n % bodies.size()], asking, c, n)
                                             : std::string();
                const std::string& request = asking == Asking::Anew ? anew : requests[n % requests.size()];
                const auto start = Clock::now();
                const int status = wire.exchange(request);
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                if (status != 200) ++failures[static_cast<size_t>(c)];
                if (now == 1 && phase.load() == 1) mine.push_back(ms);
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = Clock::now();
    phase = 1;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    phase = 2;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& thread : threads) thread.join();
    Samples samples;
    samples.seconds = elapsed;
    for (int c = 0; c < clients; ++c) {
        const auto& mine = latencies[static_cast<size_t>(c)];
        samples.latencies.insert(samples.latencies.end(), mine.begin(), mine.end());
        samples.failures += failures[static_cast<size_t>(c)];
    }
    return samples;
}

// One client asking two servers in turn, each request asked anew: the latencies of each.
std::pair<Samples, Samples> alternate(int first, int second, const std::vector<std::string>& bodies,
                                      double seconds) {
    std::pair<Samples, Samples> out;
    std::thread client([&] {
        placeClient();
        Wire a(first), b(second);
        const auto start = Clock::now();
        for (size_t n = 0; std::chrono::duration<double>(Clock::now() - start).count() < seconds; ++n) {
            const std::string request = requestOf(bodies[n / 2 % bodies.size()], Asking::Anew, 0, n / 2);
            const bool toFirst = n % 2 == 0;
            const auto sent = Clock::now();
            const int status = (toFirst ? a : b).exchange(request);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            Samples& samples = toFirst ? out.first : out.second;
            if (status != 200) ++samples.failures;
            if (n >= 200) samples.latencies.push_back(ms);  // after a warm-up
        }
    });
    client.join();
    out.first.seconds = out.second.seconds = seconds;
    return out;
}

// The service's reply to a body, checked to be a success.
std::string replyOf(int port, const std::string& body) {
    Wire wire(port);
    std::string reply;
    const int status = wire.exchange(Wire::request(body), &reply);
    if (status != 200 || reply.find("\"status\":1") == std::string::npos) {
        std::fprintf(stderr, "the service refused %s: %s\n", body.c_str(), status != 0 ? reply.c_str() : "-");
        std::exit(1);
    }
    return reply;
}

struct Case {
    const char* name;
    std::vector<std::string> bodies;
};

// 1,000 distinct job searches, as a crowd of users asks them: keys (none among them), branch sites,
// job categories, publish windows, education and wage codes and pages, in an order fixed by a seed.
std::vector<std::string> distinctSearches(const std::string& key) {
    const char* const words[] = {"",     "开发", "工程师", "销售", "经理", "助理", "设计", "会计",
                                 "司机", "教师", "客服",   "运维", "厨师", "前端", "专员", "Java"};
    const char* const categories[] = {"", "2", "2.21", "1", "1.11", "3.33", "5.52"};
    std::vector<std::string> all;
    for (const char* word : words) {
        // Percent-escaped, as the benchmark's other keys are.
        std::string escaped;
        for (const unsigned char c : std::string(word)) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += c < 0x80 ? std::string(1, static_cast<char>(c)) : hex;
        }
        for (int site : {4, 5, 6})
            for (const char* category : categories)
                for (int settr : {0, 7, 30})
                    for (int education : {0, 5})
                        for (int wage : {0, 4})
                            for (int start : {0, 1}) {
                                char body[512];
                                std::snprintf(
                                    body, sizeof body,
                                    "mact=jobs&&%s&&start=%d&&row=10&&jobcategory=%s&&citycategory="
                                    "&&trade=&&settr=%d&&wage=%d&&experience=0&&education=%d&&key=%s"
                                    "&&subsite_id=%d",
                                    key.c_str(), start, category, settr, wage, education, escaped.c_str(),
                                    site);
                                all.emplace_back(body);
                            }
    }
    std::mt19937 random(20261213);
    std::shuffle(all.begin(), all.end(), random);
    all.resize(1000);
    return all;
}

std::vector<Case> cases() {
    const std::string key = "phonekey=520831";
    Case search{"job search", {}};
    for (int site : {4, 5, 6})
        search.bodies.push_back("mact=jobs&&" + key +
                                "&&start=0&&row=10&&subsite_id=" + std::to_string(site));
    Case keyed{"keyword search",
               {"mact=jobs&&" + key +
                "&&start=0&&row=10&&jobcategory=&&citycategory=&&trade=&&settr=0&&wage=0&&experience=0"
                "&&education=0&&key=%E5%BC%80%E5%8F%91&&subsite_id=4"}};
    Case mix{"search mix", distinctSearches(key)};
    Case page{"job page", {}};
    for (int id = 1; id <= 20; ++id)
        page.bodies.push_back("mact=jobs_show&&" + key + "&&id=" + std::to_string(id));
    Case login{"login",
               {"mact=login&&" + key + "&&act=username_login&&username=demo_person&&password=demo123"}};
    return {search, keyed, mix, page, login};
}

// The store an outsider grows by publishing: 20,000 more open jobs of one company in the branch site
// the keyword case searches, newer than every other, written through the store as published jobs are;
// `holding`: their names hold the searched key ("开发"), else none of their texts do.
void addPublishedJobs(service::Service& grown, bool holding) {
    const int64_t now = grown.config().now();
    const std::string name = holding ? "'软件开发助理' || i" : "'仓储搬运工' || i";
    std::lock_guard lock(grown.store().mutex());
    SQLite::Transaction transaction(grown.store().db());
    grown.store().db().exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO job (uid, company_id, companyname, jobs_name, contents, category_cn, subsite_id, "
        "district_cn, wage_cn, refreshtime, addtime, deadline) SELECT uid, id, companyname, " +
        name +
        ", '负责货物装卸、盘点与日常搬运，早晚两班倒，包午餐。', '普工', 4, '北京/海淀区', "
        "'3000-4500元/月', " +
        std::to_string(now) + " - i, " + std::to_string(now) + ", " + std::to_string(now + 30 * 86400) +
        " FROM n CROSS JOIN (SELECT uid, id, companyname FROM company ORDER BY id LIMIT 1)");
    transaction.commit();
}

// The keyword case on the demo store against the demo store grown by an outsider's jobs: one client
// asking the two in turn, and each at 8 clients; each search asked anew, for the work it costs.
void compareGrownKeywordSearch(int demoPort, const std::vector<std::string>& bodies, double seconds) {
    std::printf(
        "\nkeyword search asked anew, demo store against the demo store with 20,000 more jobs published\n");
    for (const bool holding : {false, true}) {
        Running grown(1);
        addPublishedJobs(*grown.service, holding);
        // The store's background rounds of the next minute, at once: they merge what the new jobs added
        // to the text index, as they do while an outsider publishes.
        for (int round = 0; round < 60; ++round) grown.service->store().maintain();
        const int port = grown.service->port();
        replyOf(port, bodies.front());
        auto [demoSamples, grownSamples] = alternate(demoPort, port, bodies, 2 * seconds);
        const Figures one = demoSamples.figures();
        const Figures many = grownSamples.figures();
        Samples demoEight, grownEight;
        for (int turn = 0; turn < 5; ++turn) {
            demoEight.add(drive(demoPort, bodies, 8, seconds / 5, Asking::Anew));
            grownEight.add(drive(port, bodies, 8, seconds / 5, Asking::Anew));
        }
        const Figures demo8 = demoEight.figures();
        const Figures grown8 = grownEight.figures();
        std::printf("%-28s 1 client p50 %7.3fms against %7.3fms: %.2fx (p99 %7.3fms against %7.3fms)\n",
                    holding ? "jobs holding the key" : "jobs not holding the key", one.p50, many.p50,
                    one.p50 > 0 ? many.p50 / one.p50 : 0, one.p99, many.p99);
        std::printf("%-28s 8 clients %8.0f/s against %8.0f/s: %.2fx (p99 %7.3fms against %7.3fms)%s\n", "",
                    demo8.perSecond, grown8.perSecond,
                    grown8.perSecond > 0 ? demo8.perSecond / grown8.perSecond : 0, demo8.p99, grown8.p99,
                    demo8.failures + grown8.failures ? "  (failures)" : "");
        std::fflush(stdout);
    }
}

}  // namespace

// The whole run; what fails in it ends the program with its message.
static int measure(int argc, char** argv) {
    double seconds = 2.0;
    int scale = 10;
    std::string only;
    int onlyClients = 0;
    bool withFloor = true;
    std::string serverCpus;
    CPU_ZERO(&clientProcessors);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-floor") == 0) {
            withFloor = false;
            continue;
        }
        if (i + 1 >= argc) break;
        const char* value = argv[++i];
        if (std::strcmp(argv[i - 1], "--seconds") == 0) seconds = std::atof(value);
        if (std::strcmp(argv[i - 1], "--scale") == 0) scale = std::atoi(value);
        if (std::strcmp(argv[i - 1], "--only") == 0) only = value;
        if (std::strcmp(argv[i - 1], "--clients") == 0) onlyClients = std::atoi(value);
        if (std::strcmp(argv[i - 1], "--client-cpus") == 0) clientProcessors = processors(value);
        if (std::strcmp(argv[i - 1], "--server-cpus") == 0) serverCpus = value;
    }
    // The servers' threads are made by this one and run where it may.
    if (!serverCpus.empty()) {
        const cpu_set_t set = processors(serverCpus);
        if (::sched_setaffinity(0, sizeof set, &set) != 0) {
            std::fprintf(stderr, "bench_service_requests: cannot run on processors %s\n", serverCpus.c_str());
            return 1;
        }
    }
    if (!only.empty()) scale = 1;
    Running demo(1);
    BeastFloor beast(processorsOfThisThread());
    BeastFloor beastMany(static_cast<int>(std::max(8u, std::thread::hardware_concurrency())));
    HttplibFloor httplibFloor;
    const int port = demo.service->port();
    std::printf("%-15s %7s | %10s %10s %10s %6s | %9s %9s | %9s %9s\n", "case", "clients", "service/s",
                "beast/s", "httplib/s", "ratio", "svc p50", "svc p99", "floor p50", "floor p99");
    std::fflush(stdout);
    for (const auto& c : cases()) {
        if (!only.empty() && only != c.name) continue;
        // The floors answer as much as the service does: the size of its replies, on average over a mix.
        size_t replied = 0;
        for (const auto& body : c.bodies) replied += replyOf(port, body).size();
        beast.body = beastMany.body = httplibFloor.body = std::string(replied / c.bodies.size(), ' ');
        for (int clients : {1, 8}) {
            if (onlyClients > 0 && clients != onlyClients) continue;
            Samples service, beastSamples, beastManySamples, httplibSamples;
            for (int turn = 0; turn < 5; ++turn) {
                service.add(drive(port, c.bodies, clients, seconds / 5));
                if (!withFloor) continue;
                beastSamples.add(drive(beast.port, c.bodies, clients, seconds / 5));
                beastManySamples.add(drive(beastMany.port, c.bodies, clients, seconds / 5));
                httplibSamples.add(drive(httplibFloor.port, c.bodies, clients, seconds / 5));
            }
            const Figures s = service.figures();
            const Figures one = beastSamples.figures();
            const Figures many = beastManySamples.figures();
            const Figures b = one.perSecond >= many.perSecond ? one : many;
            const Figures h = httplibSamples.figures();
            // The floor is the fastest of the bare servers.
            const Figures& f = b.perSecond >= h.perSecond ? b : h;
            std::printf("%-15s %7d | %10.0f %10.0f %10.0f %6.3f | %7.3fms %7.3fms | %7.3fms %7.3fms", c.name,
                        clients, s.perSecond, b.perSecond, h.perSecond,
                        f.perSecond > 0 ? s.perSecond / f.perSecond : 0, s.p50, s.p99, f.p50, f.p99);
            if (s.failures + one.failures + many.failures + h.failures > 0)
                std::printf("  (failed: service %d, beast %d, httplib %d)", s.failures,
                            one.failures + many.failures, h.failures);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    if (only.empty() || only == "grown keyword search") {
        for (const auto& c : cases())
            if (std::string(c.name) == "keyword search") compareGrownKeywordSearch(port, c.bodies, seconds);
    }
    if (scale > 1) {
        Running large(scale);
        std::printf("\nsearch latency, 1 client, each search asked anew: demo store against %dx\n", scale);
        for (const auto& c : cases()) {
            if (std::string(c.name).find("search") == std::string::npos) continue;
            replyOf(large.service->port(), c.bodies.front());
            auto [demoSamples, largeSamples] = alternate(port, large.service->port(), c.bodies, 2 * seconds);
            const Figures one = demoSamples.figures();
            const Figures many = largeSamples.figures();
            std::printf("%-15s p50 %7.3fms against %7.3fms: %.2fx (p99 %7.3fms against %7.3fms)\n", c.name,
                        one.p50, many.p50, one.p50 > 0 ? many.p50 / one.p50 : 0, one.p99, many.p99);
        }
    }
    return 0;
}

int main(int argc, char** argv) {
    try {
        return measure(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_service_requests: %s\n", error.what());
        return 1;
    }
}
