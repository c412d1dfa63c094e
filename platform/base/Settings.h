#pragma once
#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "base/Json.h"

namespace base {

// The persistent key-value store. Values are JSON: text, integers, flags, and archived records as
// nested objects; null is a stored "archive of nothing", distinct from an absent key. Every write is
// durable and atomic (base::files::writeAtomically) and made outside the lock that readers take, so a
// read never waits for the disk. A corrupt file met when opening is moved aside and the store starts
// empty; temporary files that killed writers left are swept then. Safe from any thread.
class Settings {
  public:
    explicit Settings(std::filesystem::path file);

    std::optional<Json> get(const std::string& key) const;
    bool contains(const std::string& key) const;
    std::optional<std::string> getString(const std::string& key) const;
    std::optional<int64_t> getInt(const std::string& key) const;
    std::optional<bool> getBool(const std::string& key) const;

    // Returns false when the write failed (the value stays in memory). Setting the value a key already
    // holds writes nothing once the store's values are all on disk.
    bool set(const std::string& key, Json value);
    bool remove(const std::string& key);

    const std::filesystem::path& file() const { return file_; }

  private:
    bool save(const std::string& text, uint64_t version);
    std::filesystem::path file_;
    mutable std::mutex mutex_;  // guards the values
    Json values_;
    uint64_t version_ = 0;                     // under mutex_: grows with every change
    std::mutex writeMutex_;                    // one file write at a time
    std::atomic<uint64_t> writtenVersion_{0};  // changed under writeMutex_
};

// The application's store, at paths::preferences()/settings.json; reopened when the data folder
// changes.
Settings& settings();

}  // namespace base
