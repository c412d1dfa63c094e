#pragma once
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace service {

// One line per request and per code sent, to service.log in the data folder and (but the codes) to
// standard error. Lines are gathered and written together at most every 100 ms, by flush() and when
// the log closes; with `eachLine` every line is written at once.
class Log {
  public:
    Log(const std::filesystem::path& file, bool toStderr, bool eachLine = false);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    // Writes `text` as one line, its control characters and backslashes escaped (escaped()).
    void line(const std::string& text);
    // The same, to the log file only: a line with a secret (a code sent), which only the owner reads.
    void privateLine(const std::string& text);
    // Writes the gathered lines now.
    void flush();
    // `text` with backslashes doubled and control characters written as \xHH (C1 controls and the
    // line and paragraph separators as \uHHHH): no value can break a line or pass for a line of its own.
    static std::string escaped(std::string_view text);

  private:
    std::mutex writeMutex_;  // taken before mutex_ by whoever writes
    std::ofstream file_;     // under writeMutex_
    bool toStderr_;
    bool eachLine_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;        // under mutex_: for the file
    std::string pendingStderr_;  // under mutex_: for standard error
    bool closing_ = false;       // under mutex_
    std::thread writer_;

    void add(const std::string& text, bool everywhere);
};

}  // namespace service
