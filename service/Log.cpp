#include "service/Log.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "service/Files.h"
#include "service/ReplyRows.h"

namespace service {

namespace fs = std::filesystem;

Log::Log(const fs::path& file, bool toStderr, bool eachLine, int64_t maxBytes, int keep)
    : path_(file), toStderr_(toStderr), eachLine_(eachLine), maxBytes_(maxBytes), keep_(std::max(keep, 0)) {
    // The kept files hold codes too: the owner's alone, as the log is.
    for (const fs::path& kept : files(path_)) keepPrivate(kept, false);
    open();
    if (eachLine_) return;
    writer_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!closing_) {
            wake_.wait_for(lock, std::chrono::milliseconds(100));
            if (pending_.empty()) continue;
            lock.unlock();
            flush();
            lock.lock();
        }
    });
}

void Log::open() {
    // The log holds the codes "sent" and what clients asked: the owner's alone, from its creation.
    keepPrivate(path_, true);
    file_.open(path_, std::ios::app);
    std::error_code error;
    const auto size = fs::file_size(path_, error);
    size_ = error ? 0 : static_cast<int64_t>(size);
}

void Log::rotate() {
    file_.close();
    std::error_code ignored;
    const auto kept = [&](int n) { return fs::path(path_.string() + "." + std::to_string(n)); };
    fs::remove(kept(keep_), ignored);
    for (int n = keep_ - 1; n >= 1; --n) fs::rename(kept(n), kept(n + 1), ignored);
    if (keep_ > 0) {
        fs::rename(path_, kept(1), ignored);
    } else {
        fs::remove(path_, ignored);
    }
    open();
}

std::vector<fs::path> Log::files(const fs::path& file) {
    std::vector<fs::path> found;
    for (int n = 1;; ++n) {
        fs::path kept(file.string() + "." + std::to_string(n));
        if (!fs::exists(kept)) break;
        found.push_back(std::move(kept));
    }
    std::reverse(found.begin(), found.end());
    if (fs::exists(file)) found.push_back(file);
    return found;
}

Log::~Log() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
    flush();
}

std::string Log::escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = [&](size_t n) {
            return i + n < text.size() ? static_cast<unsigned char>(text[i + n]) : 0;
        };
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

void Log::line(const std::string& text) {
    add(text, false);
}

void Log::notice(const std::string& text) {
    add(text, true);
}

void Log::add(const std::string& text, bool everywhere) {
    const auto now = std::chrono::system_clock::now();
    const std::string stamp =
        minuteText(std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count(), true);
    // Values a client sent are part of many lines: none of them may end a line or start another.
    const std::string line = stamp + ' ' + escaped(text) + '\n';
    {
        std::lock_guard lock(mutex_);
        pending_ += line;
        if (everywhere && toStderr_) pendingStderr_ += line;
    }
    if (eachLine_) flush();
}

void Log::flush() {
    std::lock_guard writing(writeMutex_);
    std::string lines, shown;
    {
        std::lock_guard lock(mutex_);
        lines.swap(pending_);
        shown.swap(pendingStderr_);
    }
    if (!lines.empty()) {
        if (maxBytes_ > 0 && size_ > 0 && size_ + static_cast<int64_t>(lines.size()) > maxBytes_) rotate();
        if (file_) {
            file_ << lines;
            file_.flush();
            size_ += static_cast<int64_t>(lines.size());
        }
    }
    if (!shown.empty()) {
        std::cerr << shown;
        std::cerr.flush();
    }
}

}  // namespace service
