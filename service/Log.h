#pragma once
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace service {

// The service's log, service.log in the data folder: one line per request, per refusal and per code
// sent, and the notices a person starting the service needs (the start, the seeding, where it listens,
// errors), which also go to standard error. Lines are gathered and written together at most every
// 100 ms, by flush() and when the log closes; with `eachLine` every line is written at once. Once the
// file passes `maxBytes` (0: never) it is started anew, the earlier ones kept as <file>.1 (the newest)
// to <file>.<keep>, older ones removed.
class Log {
  public:
    Log(const std::filesystem::path& file, bool toStderr, bool eachLine = false, int64_t maxBytes = 0,
        int keep = 3);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    // Writes `text` as one line, its control characters and backslashes escaped (escaped()), to the
    // file only: no line of a request, and no code sent, reaches standard error.
    void line(const std::string& text);
    // The same, also to standard error (when the log was made so).
    void notice(const std::string& text);
    // Writes the gathered lines now.
    void flush();
    // `text` with backslashes doubled and control characters written as \xHH (C1 controls and the
    // line and paragraph separators as \uHHHH): no value can break a line or pass for a line of its own.
    static std::string escaped(std::string_view text);
    // The files of the log `file` there are, the oldest first (the kept ones, then the file itself).
    static std::vector<std::filesystem::path> files(const std::filesystem::path& file);

  private:
    const std::filesystem::path path_;
    std::mutex writeMutex_;  // taken before mutex_ by whoever writes
    std::ofstream file_;     // under writeMutex_
    int64_t size_ = 0;       // of the file, under writeMutex_
    const bool toStderr_;
    const bool eachLine_;
    const int64_t maxBytes_;
    const int keep_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;        // under mutex_: for the file
    std::string pendingStderr_;  // under mutex_: for standard error
    bool closing_ = false;       // under mutex_
    std::thread writer_;

    void add(const std::string& text, bool everywhere);
    // Opens the file to append to, the owner's alone from its making. Under writeMutex_.
    void open();
    // Keeps the file as <file>.1 (and those kept before one number further) and starts it anew.
    // Under writeMutex_.
    void rotate();
};

}  // namespace service
