/*
 * Keeps one descriptor to a temporary file that has no name on disk, so its space is freed once
 * the last descriptor closes; failures come back as errno values.
 */
#include "service/http/BodyFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace service::http {

int BodyFile::open(const std::string& folder) {
    close();
    const std::string dir = folder.empty() ? std::filesystem::temp_directory_path().string() : folder;
    fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) return 0;
    // These errors can mean that O_TMPFILE is unsupported, so a named file is created and unlinked
    // instead.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    std::string name = dir + "/.body-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return errno;
    ::unlink(name.c_str());
    return 0;
}

int BodyFile::write(const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t wrote = ::write(fd_, bytes, count);
        if (wrote < 0 && errno == EINTR) continue;
        // A write of 0 bytes is reported as a full disk, as retrying could loop forever.
        if (wrote <= 0) return wrote < 0 ? errno : ENOSPC;
        bytes += wrote;
        count -= static_cast<size_t>(wrote);
    }
    return 0;
}

int BodyFile::release() {
    return std::exchange(fd_, -1);
}

void BodyFile::close() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

}  // namespace service::http
