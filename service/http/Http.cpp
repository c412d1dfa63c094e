/*
 * Holds the values a request and its reply are made of, and the small parsing around them. Headers
 * keeps a flat list that each lookup scans with sameName, while Body and FileBody own descriptors,
 * where a negative `fd_` means nothing is left to close. HttpConnection collects a long body in a
 * file and hands it to Body::fromFile once it is whole; handlers then read it through view() or
 * find(). The byte range code depends only on the header text and the size it is given.
 */
#include "service/http/Http.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

namespace service::http {

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower on a negative char is undefined, and header bytes may be above
        // 127.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The pointer leads into `lines_`, so a later add, set or erase may leave it dangling.
const std::string* Headers::find(std::string_view name) const {
    for (const auto& [key, value] : lines_) {
        if (sameName(key, name)) return &value;
    }
    return nullptr;
}

// An absent name and an empty value both give "" here; has() tells them apart.
std::string Headers::value(std::string_view name) const {
    const std::string* found = find(name);
    return found ? *found : std::string();
}

// The views point into the stored values and last only until the lines change.
std::vector<std::string_view> Headers::all(std::string_view name) const {
    std::vector<std::string_view> values;
    for (const auto& [key, value] : lines_) {
        if (sameName(key, name)) values.push_back(value);
    }
    return values;
}

// The new line goes to the end of the list, not to the place of the one it replaces.
void Headers::set(std::string_view name, std::string value) {
    erase(name);
    lines_.emplace_back(std::string(name), std::move(value));
}

void Headers::erase(std::string_view name) {
    std::erase_if(lines_, [&](const auto& line) { return sameName(line.first, name); });
}

FileBody::~FileBody() {
    if (fd_ >= 0) ::close(fd_);
}

// Only `fd_` marks ownership; the source keeps its offset and length but closes nothing.
FileBody::FileBody(FileBody&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), offset_(other.offset_), length_(other.length_) {}

FileBody& FileBody::operator=(FileBody&& other) noexcept {
    // Without this check a self-assignment would close the descriptor it is about to keep.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        offset_ = other.offset_;
        length_ = other.length_;
    }
    return *this;
}

Body Body::fromFile(int fd, size_t length) {
    Body body;
    // Stored before anything can fail, so that the throw below closes the descriptor through the
    // destructor.
    body.fd_ = fd;
    body.length_ = length;
    // mmap refuses a length of zero; the body still counts as one in a file, with an empty view.
    if (length == 0) return body;
    void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        throw std::system_error(errno, std::generic_category(), "cannot map a request body");
    body.map_ = map;
    return body;
}

Body::~Body() {
    drop();
}

void Body::drop() {
    // Needs `length_` as it was mapped, so the fields are reset only afterwards; the reset makes a
    // second drop() harmless.
    if (map_ != nullptr) ::munmap(map_, length_);
    if (fd_ >= 0) ::close(fd_);
    map_ = nullptr;
    fd_ = -1;
    length_ = 0;
}

Body::Body(Body&& other) noexcept
    : memory_(std::move(other.memory_)),
      fd_(std::exchange(other.fd_, -1)),
      map_(std::exchange(other.map_, nullptr)),
      length_(std::exchange(other.length_, 0)) {}

Body& Body::operator=(Body&& other) noexcept {
    if (this != &other) {
        drop();
        memory_ = std::move(other.memory_);
        fd_ = std::exchange(other.fd_, -1);
        map_ = std::exchange(other.map_, nullptr);
        length_ = std::exchange(other.length_, 0);
    }
    return *this;
}

size_t Body::find(std::string_view needle, size_t from) const {
    if (fd_ < 0) return std::string_view(memory_).find(needle, from);
    // Compared by subtraction, since `from + needle.size()` could wrap; the first test keeps the
    // subtraction from going below zero.
    if (from > length_ || needle.size() > length_ - from) return std::string_view::npos;
    // Also keeps `needle.size() - 1` below from wrapping.
    if (needle.empty()) return from;
    // Pieces read from the file, each starting with the end of the one before that a needle across the
    // two may begin in.
    constexpr size_t kPiece = 64 * 1024;
    // At least twice the needle, so that room to read remains after its last `keep` bytes are
    // carried over.
    std::string piece(std::max(kPiece, 2 * needle.size()), '\0');
    const size_t keep = needle.size() - 1;
    size_t at = from;  // where piece[0] stands in the body
    size_t have = 0;
    for (;;) {
        const size_t want = std::min(piece.size() - have, length_ - (at + have));
        const ssize_t got = ::pread(fd_, piece.data() + have, want, static_cast<off_t>(at + have));
        if (got < 0 && errno == EINTR) continue;
        // A file that cannot be read is read through the mapping.
        if (got <= 0) return view().find(needle, at);
        have += static_cast<size_t>(got);
        const size_t hit = std::string_view(piece.data(), have).find(needle);
        if (hit != std::string_view::npos) return at + hit;
        if (at + have >= length_) return std::string_view::npos;
        // Too little read to slide yet: `have - keep` must not go below zero.
        if (have <= keep) continue;
        // With a needle of 5 bytes, `keep` is 4: a full piece of 65536 without a hit moves its
        // last 4 bytes to the front and `at` on by 65532. Those 4 cannot hold a whole needle, so
        // no hit is passed over.
        std::memmove(piece.data(), piece.data() + have - keep, keep);
        at += have - keep;
        have = keep;
    }
}

void Response::setContent(std::string content, std::string_view type) {
    body = std::move(content);
    headers.set("Content-Type", std::string(type));
}

std::string_view reason(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 206:
            return "Partial Content";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 415:
            return "Unsupported Media Type";
        case 416:
            return "Range Not Satisfiable";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        default:
            // An unlisted status takes the phrase of its range: 204 gives "OK", 409 "Bad Request",
            // 502 "Internal Server Error".
            return status < 300 ? "OK" : status < 500 ? "Bad Request" : "Internal Server Error";
    }
}

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Decimal digits only; a number too large for 64 bits is the largest there is (beyond any file).
std::optional<uint64_t> number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, which could wrap. Once at the maximum the value stays there,
        // yet the loop goes on, so a later non-digit still rejects the text.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
            value = std::numeric_limits<uint64_t>::max();
        } else {
            value = value * 10 + digit;
        }
    }
    return value;
}

}  // namespace

// `first` and `length` mean something only for a Part; the other kinds leave them 0.
ByteRange byteRange(const std::string* header, uint64_t size) {
    ByteRange whole;
    if (!header) return whole;
    std::string_view text = trimmed(*header);
    constexpr std::string_view kUnit = "bytes=";
    if (text.size() < kUnit.size() || !sameName(text.substr(0, kUnit.size()), kUnit)) return whole;
    text.remove_prefix(kUnit.size());
    ByteRange refused;
    refused.kind = ByteRange::Kind::Unsatisfiable;
    // Several ranges are not served (a multipart reply no client of the service asks for).
    if (text.find(',') != std::string_view::npos) return refused;
    text = trimmed(text);
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) return whole;
    const std::string_view from = trimmed(text.substr(0, dash));
    const std::string_view to = trimmed(text.substr(dash + 1));
    ByteRange part;
    part.kind = ByteRange::Kind::Part;
    if (from.empty()) {
        // The last bytes: "-n".
        const auto suffix = number(to);
        if (!suffix) return whole;
        if (*suffix == 0 || size == 0) return refused;
        // "-500" of 2000 bytes gives first 1500 and length 500; of 200 bytes it gives the whole
        // 200 from 0.
        part.length = std::min(*suffix, size);
        part.first = size - part.length;
        return part;
    }
    const auto first = number(from);
    if (!first) return whole;
    uint64_t last = size == 0 ? 0 : size - 1;
    if (!to.empty()) {
        const auto given = number(to);
        // A reversed range such as "9-5" is ignored as malformed, even where its start lies beyond
        // the end.
        if (!given || *given < *first) return whole;
        last = std::min(last, *given);
    }
    // Past this test `last` is at least `*first`, so the length below cannot wrap.
    if (*first >= size) return refused;
    part.first = *first;
    // Both ends are inclusive: "490-600" of 500 bytes has `last` cut to 499 and gives 10 bytes.
    part.length = last - *first + 1;
    return part;
}

}  // namespace service::http
