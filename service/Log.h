#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace service {

// The service's log, service.log in the data folder: one line per request and per code sent, the
// refusals (counted, below), and the notices a person starting the service needs (the start, the
// seeding, where it listens, errors), which also go to standard error. Lines are gathered and written
// together at most every 100 ms, by flush() and when the log closes; with `eachLine` every line is
// written at once. Once the file passes `maxBytes` (0: never) it is started anew, the earlier ones
// kept as <file>.1 (the newest) to <file>.<keep>, older ones removed.
//
// What a person needs later (codes sent, starts, errors) also goes to the notices, a file of its own
// (`notices`; none: the log alone) that no flood of requests or refusals fills: it starts anew by the
// same size, and a kept one is removed only once it is past `keep` and its newest line is more than an
// hour old, so nothing of the last hour goes. Refusals of the HTTP layer are counted by client network
// (an IPv4 /24, an IPv6 /64) and interval (`interval`): the first of each kind (its status and reason,
// numbers aside; a few kinds a network) is written as it comes, the rest as one line of counts per
// network when the interval ends.
class Log {
  public:
    Log(const std::filesystem::path& file, bool toStderr, bool eachLine = false, int64_t maxBytes = 0,
        int keep = 3, std::filesystem::path notices = {},
        std::chrono::milliseconds interval = std::chrono::seconds(10));
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    // Writes `text` as one line, its control characters and backslashes escaped (escaped()), to the
    // file only: no line of a request, and no code sent, reaches standard error.
    void line(const std::string& text);
    // A line a person needs later (a code sent): to the file and to the notices, written at once.
    void lasting(const std::string& text);
    // The same as lasting(), also to standard error (when the log was made so).
    void notice(const std::string& text);
    // A line of the HTTP layer: a refusal ("refused <status> to <address>: <why>") is counted as above,
    // an error ("error ...") is a notice, anything else a line.
    void gate(const std::string& text);
    // Writes the gathered lines now.
    void flush();
    // Writes the refusals counted so far and the gathered lines, as the log does when it closes.
    void finish();
    // `text` with backslashes doubled and control characters written as \xHH (C1 controls and the
    // line and paragraph separators as \uHHHH): no value can break a line or pass for a line of its own.
    static std::string escaped(std::string_view text);
    // The files of the log `file` there are, the oldest first (the kept ones, then the file itself).
    static std::vector<std::filesystem::path> files(const std::filesystem::path& file);
    // The network an address counts under: "a.b.c.0/24", "x:x:x:x::/64" (an IPv4 address mapped into
    // IPv6 as IPv4); anything else as it is.
    static std::string networkOf(std::string_view address);
    // The networks whose refusals are counted apart in one interval; refusals of further networks are
    // counted together.
    static constexpr size_t kCountedNetworks = 256;
    // The kinds of refusal of one network written whole in one interval.
    static constexpr size_t kWrittenKinds = 8;

  private:
    // One file of the log and its kept predecessors.
    struct File {
        std::filesystem::path path;
        bool keepTheHour = false;  // kept ones of the last hour are never removed
        std::ofstream out;         // under writeMutex_
        int64_t size = 0;          // under writeMutex_
        std::string pending;       // under mutex_
    };
    // The refusals of one network in the interval: those counted (not written) by status, and the kinds
    // written.
    struct Counts {
        std::map<int, int64_t> counted;
        std::set<std::string> written;
    };

    std::mutex writeMutex_;  // taken before mutex_ by whoever writes
    File log_, notices_;
    const bool toStderr_;
    const bool eachLine_;
    const int64_t maxBytes_;
    const int keep_;
    const std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pendingStderr_;  // under mutex_
    bool closing_ = false;       // under mutex_
    // Under mutex_: the interval's refusals by network, those of networks beyond kCountedNetworks, and
    // when the interval began (with its first refusal).
    std::unordered_map<std::string, Counts> refusals_;
    Counts otherRefusals_;
    std::chrono::steady_clock::time_point intervalStart_;
    std::thread writer_;

    enum class To { Log, Notices, Everywhere };
    void add(const std::string& text, To to);
    void refused(int status, std::string_view address, std::string_view why, const std::string& text);
    // Adds the lines of the interval's counts to the pending ones and starts a new interval. Under
    // mutex_.
    void countRefusals(std::chrono::steady_clock::time_point now);
    // Opens the file to append to, the owner's alone from its making. Under writeMutex_.
    void open(File& file);
    // Keeps the file as <file>.1 (and those kept before one number further) and starts it anew.
    // Under writeMutex_.
    void rotate(File& file);
    void write(File& file, const std::string& lines);
};

}  // namespace service
