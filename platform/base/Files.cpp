/*
 * Reads whole files, replaces files in one step and clears away what interrupted replacements
 * left. A temporary file's name carries its writer's process id: writeAtomically builds that name
 * and writerOf takes it apart for removeOrphans, so both must change together.
 */
#include "base/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace base::files {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::string_view kOldTemporaryMark = ".part-";  // the temporaries of earlier versions

struct Hook {
    std::mutex mutex;
    std::function<void(const fs::path&)> call;
};

Hook& hook() {
    static Hook* const instance = new Hook();  // never destroyed: writers may run at exit
    return *instance;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take only part of the bytes: if 4 of 10 go out, the next round sends the
        // other 6.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A rename changes the folder, so the folder needs its own flush for the new name to last through
// a power cut.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// The process id of a temporary file's writer: the digits after the mark; 0 when the name is no
// temporary file's.
pid_t writerOf(std::string_view name) {
    // ".a.json.tmp-412-3" leaves "412-3" after the mark, so the writer is 412. The last mark is
    // taken, as the file's own name may contain one.
    size_t at = name.rfind(kTemporaryMark);
    size_t skip = kTemporaryMark.size();
    if (at == std::string_view::npos || name.front() != '.') {
        at = name.rfind(kOldTemporaryMark);
        skip = kOldTemporaryMark.size();
    }
    if (at == std::string_view::npos) return 0;
    std::string_view rest = name.substr(at + skip);
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    long pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > 1'000'000'000) return 0;
        pid = pid * 10 + (c - '0');
    }
    for (char c : rest.substr(dash + 1)) {
        if (c < '0' || c > '9') return 0;
    }
    return static_cast<pid_t>(pid);
}

bool running(pid_t pid) {
    // Signal 0 only asks whether the process exists; EPERM means that it does, under another user.
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

std::optional<std::string> read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

bool writeAtomically(const fs::path& file, std::string_view bytes) {
    static std::atomic<uint64_t> counter{0};
    const fs::path folder = folderOf(file);
    // The process id keeps processes apart and the counter keeps threads apart.
    const fs::path temporary = folder / ("." + file.filename().string() + std::string(kTemporaryMark) +
                                         std::to_string(::getpid()) + "-" + std::to_string(++counter));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The bytes must be on the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    const bool written = writeAll(fd, bytes) && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed) {
        std::function<void(const fs::path&)> call;
        {
            // Copied under the lock and called outside it, so a hook may itself write files or
            // replace the hook.
            std::lock_guard lock(hook().mutex);
            call = hook().call;
        }
        if (call) call(file);
    }
    if (!written || !closed || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

int removeOrphans(const fs::path& folder) {
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const pid_t writer = writerOf(it->path().filename().string());
        if (writer <= 0 || running(writer)) continue;
        std::error_code ignored;
        // The link's own status is read, so a symbolic link with such a name stays.
        if (fs::is_regular_file(it->symlink_status(ignored)) && fs::remove(it->path(), ignored)) ++removed;
    }
    return removed;
}

void setWriteHookForTesting(std::function<void(const fs::path& file)> hook_) {
    std::lock_guard lock(hook().mutex);
    hook().call = std::move(hook_);
}

}  // namespace base::files
