// Acknowledged writes survive a killed service: the kelvaro-service program runs on one data folder
// while 8 writers (feedback and job publishing) and 8 readers (searches and job pages) keep it busy;
// it is killed with SIGKILL at a random moment, the store's integrity is checked, every write the
// service acknowledged is looked up, and the service starts again on the same folder. Several rounds.
//
//   bench_service_durability [--rounds N] [--seconds S]
#include <SQLiteCpp/SQLiteCpp.h>
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifndef KELVARO_SERVICE_PROGRAM
// execl does not search PATH, so this bare name is found only in the working directory; a build
// that keeps the program elsewhere defines its full path.
#define KELVARO_SERVICE_PROGRAM "kelvaro-service"
#endif

namespace {

namespace fs = std::filesystem;
constexpr const char* kScript = "/sphone/index.php";

// Percent-escapes each byte outside letters, digits, '_', '.' and '-', so a '&' or '=' in a value
// cannot end its field. The unsigned type keeps c >> 4 within 0 to 15 for UTF-8 bytes: 0xE7
// becomes "%E7".
std::string encode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '_' || c == '.' || c == '-') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Returns only once the service answers 200, so the caller's load meets a running service. It
// forks while no other thread runs, the last round's having been joined, which lets the child
// build strings before execl.
pid_t startService(const fs::path& data, int port) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string folder = data.string(), portText = std::to_string(port);
        ::freopen((data / "service.err").c_str(), "a", stderr);
        ::execl(KELVARO_SERVICE_PROGRAM, KELVARO_SERVICE_PROGRAM, "--data", folder.c_str(), "--port",
                portText.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The program tells its start only by answering: asked every 10 ms, for 3 minutes at most (a
    // first start seeds the demo data).
    httplib::Client client("127.0.0.1", port);
    for (int i = 0; i < 18000; ++i) {
        if (auto result = client.Get("/"); result && result->status == 200) return pid;
        // A child that has already ended, such as by the 127 of a failed execl, stops the wait at
        // once.
        if (::waitpid(pid, nullptr, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(stderr, "the service did not start; its messages are in %s\n",
                 (data / "service.err").c_str());
    // Leaves without main's clean-up, so the folder and the messages named above remain to be
    // read.
    std::exit(1);
}

// Kept across rounds, so each check covers the writes of earlier rounds too. The mutex guards both
// lists while writers run; main reads them unlocked after joining the threads.
struct Acknowledged {
    std::mutex mutex;
    std::vector<std::pair<int64_t, std::string>> feedback;  // id, text
    std::vector<std::pair<int64_t, std::string>> jobs;      // id, name
};

// The number after the first "key": in the body, or 0 when the key is absent. The opening quote in
// the pattern keeps "id" from matching inside "pid".
int64_t idIn(const std::string& body, const char* key) {
    const std::string pattern = std::string("\"") + key + "\":";
    const size_t at = body.find(pattern);
    return at == std::string::npos ? 0 : std::atoll(body.c_str() + at + pattern.size());
}

// Writers 0 to 3 send feedback, 4 to 7 publish jobs. In round 1 writer 4 takes (4 + 4) % 10 = 8,
// so hr19, and writer 6 takes 10 % 10 = 0, so hr11.
void writer(int port, int index, int round, std::atomic<bool>& stop, Acknowledged& acknowledged) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_connection_timeout(1, 0);
    client.set_read_timeout(2, 0);
    // Companies take turns round by round, each well below its limit of open jobs.
    const std::string company = "hr" + std::to_string(11 + (index + 4 * round) % 10);
    for (int n = 0; !stop.load(); ++n) {
        // Round, writer and counter make each text unique in the run, as in r2w5n17, so a lookup
        // cannot match another write's row.
        const std::string tag =
            "r" + std::to_string(round) + "w" + std::to_string(index) + "n" + std::to_string(n);
        const bool feedback = index < 4;
        const std::string body =
            feedback
                ? "phonekey=520831&&mact=suggest&&infotype=1&&tel=13800000000&&feedback=" +
                      encode("耐久" + tag)
                : "phonekey=520831&&mact=add_jobs&&act=save&&username=" + company +
                      "&&userpwd=demo123&&add_mode=1&&jobs_name=" + encode("耐久" + tag) +
                      "&&nature=1&&topclass=1&&category=12&&subclass=121&&amount=1&&district=0&&subsite_id=5"
                      "&&wage=4&&education=4&&experience=2&&contents=x&&contact=" +
                      encode("王") + "&&telephone=13912345678";
        auto result = client.Post(kScript, body, "application/x-www-form-urlencoded");
        // A failed, timed-out or refused request is not recorded: after a kill such a write may or
        // may not be stored, and neither outcome counts as a loss.
        if (!result || result->status != 200 || result->body.find("\"status\":1") == std::string::npos)
            continue;
        const int64_t id = idIn(result->body, feedback ? "id" : "pid");
        std::lock_guard lock(acknowledged.mutex);
        (feedback ? acknowledged.feedback : acknowledged.jobs).emplace_back(id, "耐久" + tag);
    }
}

void reader(int port, int index, std::atomic<bool>& stop) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_connection_timeout(1, 0);
    client.set_read_timeout(2, 0);
    for (int n = 0; !stop.load(); ++n) {
        // Odd turns list jobs of sites 4 to 6 (n = 1, 3, 5 give 5, 4, 6), even turns show jobs 1
        // to 50. The replies are dropped, as readers only add load.
        const std::string body =
            n % 2 ? "phonekey=520831&&mact=jobs&&subsite_id=" + std::to_string(4 + n % 3)
                  : "phonekey=520831&&mact=jobs_show&&id=" + std::to_string(1 + (n + index) % 50);
        client.Post(kScript, body, "application/x-www-form-urlencoded");
    }
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    double seconds = 1.5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    }
    // mkdtemp writes the chosen name over the X's, hence a string that can be changed.
    std::string pattern = (fs::temp_directory_path() / "kelvaro-durability-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path data = pattern;
    // Between 20000 and 39999 by process id (45678 gives 25678), so runs side by side seldom meet
    // on one port.
    const int port = 20000 + static_cast<int>(::getpid() % 20000);
    std::mt19937 random(std::random_device{}());
    Acknowledged acknowledged;
    int failures = 0;
    for (int round = 1; round <= rounds; ++round) {
        const pid_t pid = startService(data, port);
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        threads.reserve(16);
        for (int i = 0; i < 8; ++i)
            threads.emplace_back(writer, port, i, round, std::ref(stop), std::ref(acknowledged));
        for (int i = 0; i < 8; ++i) threads.emplace_back(reader, port, i, std::ref(stop));
        // Killed at a random moment of the load, in real time.
        std::uniform_real_distribution<double> when(seconds * 0.5, seconds * 1.5);
        std::this_thread::sleep_for(std::chrono::duration<double>(when(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // Set only after the kill, so that requests are still under way when it strikes.
        stop = true;
        for (auto& thread : threads) thread.join();

        // Opened once the killed process is reaped, and for writing, since SQLite may have to
        // recover from the journal it left. Closed at the end of the round, before the next start.
        SQLite::Database db((data / "kelvaro.db").string(), SQLite::OPEN_READWRITE);
        const std::string integrity = db.execAndGet("PRAGMA integrity_check").getString();
        size_t lost = 0;
        SQLite::Statement feedback(db, "SELECT COUNT(*) FROM feedback WHERE id = ? AND feedback = ?");
        SQLite::Statement job(db, "SELECT COUNT(*) FROM job WHERE id = ? AND jobs_name = ?");
        for (auto* list : {&acknowledged.feedback, &acknowledged.jobs}) {
            auto& query = list == &acknowledged.feedback ? feedback : job;
            for (const auto& [id, text] : *list) {
                // SQLite refuses new bindings on a statement that has been stepped and not reset.
                query.reset();
                query.bind(1, id);
                query.bind(2, text);
                query.executeStep();
                // COUNT(*) gives a row even without a match, so a missing id and an id holding
                // another text both read 0.
                if (query.getColumn(0).getInt64() != 1) ++lost;
            }
        }
        std::printf("round %d: killed; integrity %s; acknowledged so far %zu feedback + %zu jobs; lost %zu\n",
                    round, integrity.c_str(), acknowledged.feedback.size(), acknowledged.jobs.size(), lost);
        std::fflush(stdout);
        if (integrity != "ok" || lost != 0) ++failures;
    }
    std::error_code ignored;
    fs::remove_all(data, ignored);
    std::printf("%s\n", failures ? "FAILED: writes lost or store damaged" : "no acknowledged write lost");
    return failures ? 1 : 0;
}
