#pragma once
#include <cstddef>
#include <string>

namespace service::http {

// The temporary file a longer request body is written to as it comes. No name leads to it, so that
// nothing of it outlives its body, even a crash: an unnamed file where the file system makes one, else
// a named one removed at once. Closed with the object unless released.
class BodyFile {
  public:
    BodyFile() = default;
    ~BodyFile() { close(); }
    BodyFile(const BodyFile&) = delete;
    BodyFile& operator=(const BodyFile&) = delete;

    // A new file in `folder` (empty: the system's temporary folder): 0, or the errno of why none could
    // be made.
    int open(const std::string& folder);
    bool isOpen() const { return fd_ >= 0; }
    // Writes all `count` bytes: 0, or the errno of why not (ENOSPC when the file system took none).
    int write(const char* bytes, size_t count);
    // The descriptor, no longer the file's to close.
    int release();
    void close();

  private:
    int fd_ = -1;
};

}  // namespace service::http
