#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The service's own requests and replies: what the HTTP layer (Gate) hands the handlers once a
// request has come whole, and what they answer.
namespace service::http {

// Header lines in the order they came or were set; names compare without case.
class Headers {
  public:
    // The first value of the name, none when it is absent.
    const std::string* find(std::string_view name) const;
    std::string value(std::string_view name) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }
    // Every value of the name, in order.
    std::vector<std::string_view> all(std::string_view name) const;
    void add(std::string name, std::string value) { lines_.emplace_back(std::move(name), std::move(value)); }
    // Replaces every line of the name by one.
    void set(std::string_view name, std::string value);
    void erase(std::string_view name);
    const std::vector<std::pair<std::string, std::string>>& lines() const { return lines_; }

  private:
    std::vector<std::pair<std::string, std::string>> lines_;
};

bool sameName(std::string_view a, std::string_view b);

// A request's body as the layer received it: in memory when it is short, else in a temporary file of
// the data folder that it was written to as it came, which no name leads to and which goes with the
// body. Either reads as one string_view: a body in a file through a read-only mapping of it, whose
// pages cost the process memory only where something reads them.
class Body {
  public:
    Body() = default;
    explicit Body(std::string bytes) : memory_(std::move(bytes)) {}
    // The `length` bytes of the file `fd`, which the body owns (and closes) from now on, mapped. Throws
    // std::system_error when it cannot be mapped (the descriptor closed).
    static Body fromFile(int fd, size_t length);
    ~Body();
    Body(Body&& other) noexcept;
    Body& operator=(Body&& other) noexcept;
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    std::string_view view() const {
        return fd_ < 0 ? std::string_view(memory_)
                       : std::string_view(static_cast<const char*>(map_), length_);
    }
    size_t size() const { return fd_ < 0 ? memory_.size() : length_; }
    bool empty() const { return size() == 0; }
    bool inFile() const { return fd_ >= 0; }
    // Where `needle` first stands at or after `from`, npos when nowhere. A body in a file is searched in
    // pieces read from the file, so a search through it costs the process no memory.
    size_t find(std::string_view needle, size_t from = 0) const;
    // The bytes of a body in memory, as the layer receives them.
    std::string& memory() { return memory_; }

  private:
    void drop();
    std::string memory_;
    int fd_ = -1;
    void* map_ = nullptr;
    size_t length_ = 0;
};

struct Request {
    std::string method;  // "GET", "POST", … (a HEAD comes as its GET: the layer sends the reply's head alone)
    std::string target;  // the path and the query as sent (of an absolute-form target, from its path on)
    std::string path;    // the target's path, percent-decoded
    std::string query;   // what follows the "?" of the target, as sent ("" none)
    Headers headers;
    Body body;  // whole: the layer receives it before a handler sees the request
    // What the head declared of the body, which the layer has checked and read by: its length (the
    // body's) and, for a multipart/form-data body, its boundary ("" for any other kind).
    int64_t length = 0;
    std::string boundary;
    std::string remoteAddress;  // the client's IP address as text
};

// A file a reply sends from disk: `length` bytes from `offset`. The reply owns the descriptor.
class FileBody {
  public:
    FileBody(int fd, uint64_t offset, uint64_t length) : fd_(fd), offset_(offset), length_(length) {}
    ~FileBody();
    FileBody(FileBody&& other) noexcept;
    FileBody& operator=(FileBody&& other) noexcept;
    FileBody(const FileBody&) = delete;
    FileBody& operator=(const FileBody&) = delete;
    int fd() const { return fd_; }
    // The descriptor, no longer the body's to close.
    int release() { return std::exchange(fd_, -1); }
    uint64_t offset() const { return offset_; }
    uint64_t length() const { return length_; }

  private:
    int fd_ = -1;
    uint64_t offset_ = 0, length_ = 0;
};

struct Response {
    int status = 200;
    Headers headers;  // Content-Length and Connection are the layer's
    std::string body;
    std::optional<FileBody> file;  // sent in place of `body`
    bool close = false;            // the connection ends after this reply
    // The head only, declaring a body of `body.size()` bytes that never comes, and then the end of the
    // connection: a client takes it for no reply at all.
    bool headOnly = false;
    // The reply leaves this long after the handler returns, sent by the connection's I/O thread: its
    // request slot is free meanwhile.
    std::chrono::microseconds delay{0};

    void setContent(std::string content, std::string_view type);
};

// The reason phrase of a status ("Not Found").
std::string_view reason(int status);

// What a Range header asks of a file of `size` bytes: the whole file (no header, or one the layer
// ignores as malformed), one part, or nothing it can give (416: a range beyond the end, several
// ranges).
struct ByteRange {
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind kind = Kind::Whole;
    uint64_t first = 0, length = 0;
};
ByteRange byteRange(const std::string* header, uint64_t size);

}  // namespace service::http
