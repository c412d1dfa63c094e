#include "service/Log.h"

#include <chrono>
#include <iostream>

#include "service/Files.h"
#include "service/Rows.h"

namespace service {

namespace fs = std::filesystem;

Log::Log(const fs::path& file, bool toStderr, bool eachLine) : toStderr_(toStderr), eachLine_(eachLine) {
    // The log holds the codes "sent" and what clients asked: the owner's alone, from its creation.
    keepPrivate(file, true);
    file_.open(file, std::ios::app);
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
    add(text, true);
}

void Log::privateLine(const std::string& text) {
    add(text, false);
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
    if (file_ && !lines.empty()) {
        file_ << lines;
        file_.flush();
    }
    if (!shown.empty()) {
        std::cerr << shown;
        std::cerr.flush();
    }
}

}  // namespace service
