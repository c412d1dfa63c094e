/*
 * Keeps a JSON object of settings in memory and writes the whole object to its file after a
 * change. Reads copy a value under mutex_ and convert it outside the lock. Changes take a text
 * snapshot and a version number under that same lock, then hand both to save(), which does the
 * disk work under writeMutex_. Comparing versions drops late snapshots and lets set() try a failed
 * write again. settings() hands out one store for the current preferences folder.
 */
#include "base/Settings.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

#include "base/Dates.h"
#include "base/Files.h"
#include "base/Paths.h"
#include "base/Text.h"

namespace base {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readAll(const fs::path& file, bool& missing) {
    missing = false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        return std::nullopt;
    }
    std::string text;
    char chunk[65536];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

// Syncing the directory makes the rename itself durable; syncing a file does not cover its
// directory entry.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Moves an unreadable file to "<file>.corrupt-<yyyyMMddHHmmss>[-n]" so it can still be looked at.
void moveAside(const fs::path& file) {
    const std::string stamp = dates::format(static_cast<int64_t>(std::time(nullptr)), dates::Pattern::Stamp);
    fs::path target = file;
    target += ".corrupt-" + stamp;
    std::error_code error;
    // Two files set aside within the same second would share a name, so the second gets "-1" and
    // the next "-2"; rename would otherwise replace the earlier copy.
    for (int n = 1; fs::exists(target, error); ++n) {
        target = file;
        target += ".corrupt-" + stamp + "-" + std::to_string(n);
    }
    fs::rename(file, target, error);
    if (!error) syncFolder(folderOf(file));
}

}  // namespace

Settings::Settings(fs::path file) : file_(std::move(file)), values_(Json::object()) {
    files::removeOrphans(folderOf(file_));
    bool missing = false;
    const auto text = readAll(file_, missing);
    if (missing) return;
    std::optional<Json> parsed;
    if (text) parsed = parseJson(*text);
    // Valid JSON that is not an object, such as [1,2], is moved aside too, because lookups by key
    // need values_ to be an object.
    if (parsed && parsed->is_object()) {
        values_ = std::move(*parsed);
    } else if (text) {
        moveAside(file_);  // truncated, damaged or not ours: keep it for inspection, start empty
    }
}

std::optional<Json> Settings::get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

bool Settings::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

std::optional<std::string> Settings::getString(const std::string& key) const {
    const auto value = get(key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<int64_t> Settings::getInt(const std::string& key) const {
    const auto value = get(key);
    if (!value) return std::nullopt;
    if (value->is_number_integer()) {
        // Unsigned values above the int64_t maximum are clamped, as a plain conversion would turn
        // 2^63 into a negative number.
        if (value->is_number_unsigned() &&
            value->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return std::numeric_limits<int64_t>::max();
        }
        return value->get<int64_t>();
    }
    if (value->is_number_float()) {
        const double d = value->get<double>();
        if (std::isnan(d)) return 0;
        // The bound is 2^63, the first double above the int64_t range, where the cast would be
        // undefined. Inside the range the cast drops the fraction: 3.9 gives 3 and -3.9 gives -3.
        if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
        if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(d);
    }
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    if (value->is_string()) return text::longValue(value->get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<bool> Settings::getBool(const std::string& key) const {
    const auto value = get(key);
    if (!value) return std::nullopt;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    if (value->is_string()) return text::boolValue(value->get_ref<const std::string&>());
    return std::nullopt;
}

bool Settings::set(const std::string& key, Json value) {
    std::string text;
    uint64_t version = 0;
    {
        std::lock_guard lock(mutex_);
        const auto it = values_.find(key);
        // The numbers 1 and 1.0 compare equal with ==, so the dumps are compared as well; storing
        // 1.0 over 1 then still counts as a change.
        if (it != values_.end() && *it == value && it->dump() == value.dump()) {
            // Nothing changes: written only when an earlier write of these values failed.
            if (version_ <= writtenVersion_.load()) return true;
            version = version_;
        } else {
            values_[key] = std::move(value);
            version = ++version_;
        }
        // Text and version are taken under one lock, so a higher version holds the later state.
        text = dumpJson(values_, 2);
    }
    return save(text, version);
}

bool Settings::remove(const std::string& key) {
    std::string text;
    uint64_t version = 0;
    {
        std::lock_guard lock(mutex_);
        if (values_.erase(key) == 0) return true;
        text = dumpJson(values_, 2);
        version = ++version_;
    }
    return save(text, version);
}

// Writes a snapshot outside the values' lock, so readers never wait for the disk. Writes go one at a
// time, and a snapshot older than the one already written is not written: the file always ends with
// the newest values.
bool Settings::save(const std::string& text, uint64_t version) {
    std::lock_guard lock(writeMutex_);
    // If versions 5 and 6 race and 6 is written first, 5 returns true without writing, because
    // snapshot 6 was taken after that change.
    if (version <= writtenVersion_) return true;
    std::error_code error;
    fs::create_directories(folderOf(file_), error);
    // On failure the change stays in memory and writtenVersion_ stays behind, so setting the same
    // value again retries the write.
    if (!files::writeAtomically(file_, text)) return false;
    writtenVersion_ = version;
    return true;
}

Settings& settings() {
    struct Holder {
        std::mutex mutex;
        std::unique_ptr<Settings> current;
        // Stores of earlier data folders stay alive: another thread may still hold a reference.
        std::vector<std::unique_ptr<Settings>> retired;
    };
    static Holder* const holder = new Holder();
    const fs::path file = paths::preferences() / "settings.json";
    std::lock_guard lock(holder->mutex);
    // The path is worked out on each call, so a new preferences folder swaps in a new store. The
    // store is built under the lock, so simultaneous first callers share one instance.
    if (!holder->current || holder->current->file() != file) {
        if (holder->current) holder->retired.push_back(std::move(holder->current));
        holder->current = std::make_unique<Settings>(file);
    }
    return *holder->current;
}

}  // namespace base
