/*
 * Gathers log lines in memory and writes them in batches to the log, the notices and standard
 * error. The public calls end in add(), which queues a line under mutex_, and flush() takes the
 * queues and writes them under writeMutex_. A background thread flushes about every 100 ms and
 * turns the refusals of a finished interval into lines of counts. writeMutex_ is always taken
 * before mutex_, so neither add() nor flush() may be called with mutex_ held.
 */
#include "service/Log.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <iostream>

#include "service/Files.h"
#include "service/ReplyRows.h"

namespace service {

namespace fs = std::filesystem;

namespace {

// The number is added to the whole name, extension included: service.log with 2 gives
// service.log.2. A higher number means an older file.
fs::path keptFile(const fs::path& file, int n) {
    return fs::path(file.string() + "." + std::to_string(n));
}

}  // namespace

// A negative `keep` counts as 0 and an interval below 1 ms as 1 ms. The thread starts last, once
// the files are open and the fields it reads are set.
Log::Log(const fs::path& file, bool toStderr, bool eachLine, int64_t maxBytes, int keep, fs::path notices,
         std::chrono::milliseconds interval)
    : toStderr_(toStderr),
      eachLine_(eachLine),
      maxBytes_(maxBytes),
      keep_(std::max(keep, 0)),
      interval_(std::max(interval, std::chrono::milliseconds(1))) {
    log_.path = file;
    notices_.path = std::move(notices);
    notices_.keepTheHour = true;
    std::lock_guard writing(writeMutex_);
    for (File* each : {&log_, &notices_}) {
        // An empty path stands for no notices file: it is never opened, and add() and flush() pass
        // it over.
        if (each->path.empty()) continue;
        // The kept files hold codes too: the owner's alone, as the log is.
        for (const fs::path& kept : files(each->path)) keepPrivate(kept, false);
        open(*each);
    }
    writer_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!closing_) {
            // There is no predicate, so an early wake only makes this round come sooner. A
            // notification sent while the thread is writing is not needed either, because the loop
            // tests closing_ again under the lock.
            wake_.wait_for(lock, std::chrono::milliseconds(100));
            const auto now = std::chrono::steady_clock::now();
            if ((!refusals_.empty() || !otherRefusals_.counted.empty()) && now - intervalStart_ >= interval_)
                countRefusals(now);
            if (log_.pending.empty() && notices_.pending.empty() && pendingStderr_.empty()) continue;
            // flush() locks mutex_ itself and takes writeMutex_ before it, so holding the lock
            // here would deadlock.
            lock.unlock();
            flush();
            lock.lock();
        }
    });
}

void Log::open(File& file) {
    // The log holds the codes "sent" and what clients asked: the owner's alone, from its creation.
    keepPrivate(file.path, true);
    file.out.open(file.path, std::ios::app);
    std::error_code error;
    // The file is opened to append, so the size starts from what it already holds and the limit
    // covers earlier runs too. If the size cannot be read, counting starts at 0.
    const auto size = fs::file_size(file.path, error);
    file.size = error ? 0 : static_cast<int64_t>(size);
}

void Log::rotate(File& file) {
    file.out.close();
    std::error_code ignored;
    int held = 0;
    while (fs::exists(keptFile(file.path, held + 1))) ++held;
    // Renames from the highest number down, so no file lands on one still to be moved: with two
    // kept, .2 becomes .3, .1 becomes .2, and then the log becomes .1.
    for (int n = held; n >= 1; --n) fs::rename(keptFile(file.path, n), keptFile(file.path, n + 1), ignored);
    fs::rename(file.path, keptFile(file.path, 1), ignored);
    // Those past the number kept go, the oldest first; of the notices only those whose newest line is
    // more than an hour old.
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Goes from the oldest to the newest: with keep_ at 2 and .3 just made, only .3 is up for
    // removal. The first notices file written within the last hour ends the loop, since those with
    // lower numbers are newer still.
    for (int n = held + 1; n > keep_; --n) {
        const fs::path kept = keptFile(file.path, n);
        if (file.keepTheHour) {
            const auto written = fs::last_write_time(kept, ignored);
            if (!ignored && written > hourAgo) break;
        }
        fs::remove(kept, ignored);
    }
    open(file);
}

// Probes upwards from .1 and stops at the first gap, which gives the newest first. The list is
// then reversed and the current file added last, so reading them in turn follows time.
std::vector<fs::path> Log::files(const fs::path& file) {
    std::vector<fs::path> found;
    for (int n = 1;; ++n) {
        fs::path kept = keptFile(file, n);
        if (!fs::exists(kept)) break;
        found.push_back(std::move(kept));
    }
    std::reverse(found.begin(), found.end());
    if (fs::exists(file)) found.push_back(file);
    return found;
}

// The thread is joined before finish(), so nothing else is writing when the last counts and lines
// go out.
Log::~Log() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
    finish();
}

std::string Log::escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Gives 0 past the end, so a sequence cut short matches none of the cases below and its
        // bytes are copied as they are.
        const auto next = [&](size_t n) {
            return i + n < text.size() ? static_cast<unsigned char>(text[i + n]) : 0;
        };
        // Doubling the backslash keeps the escapes unambiguous: a client's literal \x0a comes out
        // as \\x0a, while a real line feed comes out as \x0a.
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else if (byte == 0xc2 && next(1) >= 0x80 && next(1) <= 0x9f) {
            // C1 controls (NEL among them), which some readers take for line breaks.
            out += "\\u00";
            out += kHex[next(1) >> 4];
            out += kHex[next(1) & 15];
            ++i;
        } else if (byte == 0xe2 && next(1) == 0x80 && (next(2) == 0xa8 || next(2) == 0xa9)) {
            out += next(2) == 0xa8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

// Tries IPv4 first, then IPv6, on a copy that ends in a null byte, as inet_pton needs, and has any
// zone after '%' cut off. Text that parses as neither is returned whole, zone included.
std::string Log::networkOf(std::string_view address) {
    std::string text(address.substr(0, address.find('%')));
    auto v4 = [](const unsigned char* bytes) {
        return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) +
               ".0/24";
    };
    in_addr four{};
    if (::inet_pton(AF_INET, text.c_str(), &four) == 1)
        return v4(reinterpret_cast<const unsigned char*>(&four.s_addr));
    in6_addr six{};
    if (::inet_pton(AF_INET6, text.c_str(), &six) != 1) return std::string(address);
    // A mapped address holds its IPv4 bytes in the last 4 of 16, so a client counts under the same
    // network in either form.
    if (IN6_IS_ADDR_V4MAPPED(&six)) return v4(six.s6_addr + 12);
    // Clears the lower 64 bits, so all addresses of one /64 give the same text.
    std::fill(six.s6_addr + 8, six.s6_addr + 16, 0);
    char network[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, &six, network, sizeof network);
    return std::string(network) + "/64";
}

void Log::line(const std::string& text) {
    add(text, To::Log);
}

void Log::lasting(const std::string& text) {
    add(text, To::Notices);
}

void Log::notice(const std::string& text) {
    add(text, To::Everywhere);
}

// Sorts by the text's form alone. A line that starts like a refusal but lacks a numeric status or
// the ": " falls through to the checks below and is logged as an ordinary line.
void Log::gate(const std::string& text) {
    constexpr std::string_view kRefused = "refused ";
    if (text.rfind(kRefused, 0) == 0) {
        // "refused <status> to <address>: <why>"; an address holds no ": " (an IPv6 one no space).
        const size_t to = text.find(" to ", kRefused.size());
        const size_t colon = to == std::string::npos ? to : text.find(": ", to + 4);
        const std::string_view status = std::string_view(text).substr(kRefused.size(), to - kRefused.size());
        // Three digits at most also keep std::stoi within range, so it cannot throw here.
        if (colon != std::string::npos && !status.empty() && status.size() <= 3 &&
            std::all_of(status.begin(), status.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return refused(std::stoi(std::string(status)),
                           std::string_view(text).substr(to + 4, colon - to - 4),
                           std::string_view(text).substr(colon + 2), text);
        }
    }
    if (text.rfind("error ", 0) == 0) return notice(text);
    line(text);
}

void Log::refused(int status, std::string_view address, std::string_view why, const std::string& text) {
    const std::string network = networkOf(address);
    // Its kind: the status and the reason, its numbers aside, as far as its first 64 bytes go.
    std::string kind = std::to_string(status) + ' ';
    // A run of digits shrinks to one '#', so 413 with "body of 20481 bytes" becomes "413 body of #
    // bytes", and refusals that differ only in their numbers share a kind.
    for (const char c : why.substr(0, 64)) {
        if (c < '0' || c > '9') {
            kind += c;
        } else if (kind.back() != '#') {
            kind += '#';
        }
    }
    {
        std::lock_guard lock(mutex_);
        // Both collections empty means that no interval is running, so this refusal starts one.
        if (refusals_.empty() && otherRefusals_.counted.empty())
            intervalStart_ = std::chrono::steady_clock::now();
        auto counts = refusals_.find(network);
        if (counts == refusals_.end() && refusals_.size() < kCountedNetworks)
            counts = refusals_.emplace(network, Counts()).first;
        // Once the table is full, a new network gets no entry and no line of its own, only a count
        // by status. This bounds the memory that many different networks can take.
        if (counts == refusals_.end()) {
            ++otherRefusals_.counted[status];
            return;
        }
        // The first of its kind in the interval is written whole, the others counted.
        auto& written = counts->second.written;
        if (written.size() >= kWrittenKinds || !written.insert(std::move(kind)).second) {
            ++counts->second.counted[status];
            return;
        }
    }
    // Outside the block above because line() leads to add(), which locks mutex_ again.
    line(text);
}

void Log::countRefusals(std::chrono::steady_clock::time_point now) {
    // Rounded to the nearest second and never below 1: 9,600 ms gives 10, and 300 ms gives 1.
    const auto seconds = std::max<int64_t>(
        1,
        (std::chrono::duration_cast<std::chrono::milliseconds>(now - intervalStart_).count() + 500) / 1000);
    const auto stamp = minuteText(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count(),
        true);
    auto write = [&](const std::string& whom, const Counts& counts, const char* more) {
        int64_t all = 0;
        std::string each;
        // Statuses come in ascending order from the map: 2 of 403 and 5 of 413 give "refused 7
        // more to ... (403: 2, 413: 5)". A network whose refusals were all written whole has a
        // total of 0 and gets no line.
        for (const auto& [status, count] : counts.counted) {
            if (count == 0) continue;
            all += count;
            each += (each.empty() ? "" : ", ") + std::to_string(status) + ": " + std::to_string(count);
        }
        if (all == 0) return;
        // Appends to the queue directly instead of calling add(), because the caller already holds
        // mutex_.
        log_.pending += stamp + ' ' +
                        escaped("refused " + std::to_string(all) + more + " to " + whom + " within " +
                                std::to_string(seconds) + " s (" + each + ")") +
                        '\n';
    };
    for (const auto& [network, counts] : refusals_) write(network, counts, " more");
    write("other networks", otherRefusals_, "");
    // Emptying both also ends the interval, so the next refusal sets a new start and may again be
    // written whole.
    refusals_.clear();
    otherRefusals_ = Counts();
}

// The line is built before the lock is taken, which keeps the time under mutex_ short. The log
// gets every line, and `to` decides only about the notices and standard error.
void Log::add(const std::string& text, To to) {
    const auto now = std::chrono::system_clock::now();
    const std::string stamp =
        minuteText(std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count(), true);
    // Values a client sent are part of many lines: none of them may end a line or start another.
    const std::string line = stamp + ' ' + escaped(text) + '\n';
    {
        std::lock_guard lock(mutex_);
        log_.pending += line;
        if (to != To::Log && !notices_.path.empty()) notices_.pending += line;
        if (to == To::Everywhere && toStderr_) pendingStderr_ += line;
    }
    // What a person needs later is written at once.
    if (eachLine_ || to != To::Log) flush();
}

void Log::write(File& file, const std::string& lines) {
    if (lines.empty()) return;
    // A batch is never split: with a limit of 1,000, a size of 900 and 200 bytes to write, the
    // file is rotated first and the new one holds 200. An empty file is not rotated, so a batch
    // larger than the limit still goes in whole.
    if (maxBytes_ > 0 && file.size > 0 && file.size + static_cast<int64_t>(lines.size()) > maxBytes_)
        rotate(file);
    if (file.out) {
        file.out << lines;
        file.out.flush();
        file.size += static_cast<int64_t>(lines.size());
    }
}

void Log::flush() {
    // Held from the swap to the last write, so two threads flushing at once cannot put their
    // batches into a file in the wrong order. mutex_ is held for the swaps alone, so other threads
    // can queue lines during the disk writes.
    std::lock_guard writing(writeMutex_);
    std::string lines, notices, shown;
    {
        std::lock_guard lock(mutex_);
        lines.swap(log_.pending);
        notices.swap(notices_.pending);
        shown.swap(pendingStderr_);
    }
    write(log_, lines);
    if (!notices_.path.empty()) write(notices_, notices);
    if (!shown.empty()) {
        std::cerr << shown;
        std::cerr.flush();
    }
}

void Log::finish() {
    {
        std::lock_guard lock(mutex_);
        // Writes the counts even when the interval has not run its full length. The lock ends with
        // this block, before flush() takes both mutexes in their order.
        if (!refusals_.empty() || !otherRefusals_.counted.empty())
            countRefusals(std::chrono::steady_clock::now());
    }
    flush();
}

}  // namespace service
