#include "service/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <system_error>

#include "gfx/Image.h"
#include "service/RequestContext.h"
#include "service/Store.h"
#include "service/http/Http.h"

namespace service {

namespace fs = std::filesystem;

void writeFileAtomically(const fs::path& file, std::string_view bytes, mode_t mode) {
    fs::create_directories(file.parent_path());
    const fs::path temporary = file.string() + ".part" + std::to_string(::getpid());
    // Made with its rights from the start: no one else may read it while it is written.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot write " + file.string());
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    for (size_t done = 0; error == 0 && done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            error = wrote < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(wrote);
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw std::system_error(error, std::generic_category(), "cannot write " + file.string());
    }
}

void keepPrivate(const fs::path& file, bool create) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd < 0) {
        if (errno == ENOENT && !create) return;
        throw std::system_error(errno, std::generic_category(), "cannot open " + file.string());
    }
    struct stat status {};
    const bool shared = ::fstat(fd, &status) == 0 && (status.st_mode & 077) != 0;
    const int error = shared && ::fchmod(fd, 0600) != 0 ? errno : 0;
    ::close(fd);
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "cannot keep " + file.string() + " private");
}

namespace {

const char* contentTypeOf(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".mp4") return "video/mp4";
    if (ext == ".html") return "text/html; charset=utf-8";
    return "application/octet-stream";
}

void notFound(http::Response& response) {
    response.status = 404;
    response.setContent("not found", "text/plain");
}

}  // namespace

void serveFile(Service& service, const http::Request& request, std::string_view relative,
               http::Response& response) {
    // A file is what its name says (the service named it by its bytes), never what a browser guesses.
    response.headers.set("X-Content-Type-Options", "nosniff");
    const fs::path path{std::string(relative)};
    for (const auto& part : path) {
        if (part == ".." || part == ".") return notFound(response);
    }
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string_view::npos)
        return notFound(response);
    const fs::path file = service.config().dataDir / "files" / path;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return notFound(response);
    http::FileBody opened(fd, 0, 0);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return notFound(response);
    const auto size = static_cast<uint64_t>(status.st_size);
    response.headers.set("Accept-Ranges", "bytes");
    const http::ByteRange range = http::byteRange(request.headers.find("Range"), size);
    if (range.kind == http::ByteRange::Kind::Unsatisfiable) {
        response.status = 416;
        response.headers.set("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    response.headers.set("Content-Type", contentTypeOf(file));
    if (range.kind == http::ByteRange::Kind::Part) {
        response.status = 206;
        response.headers.set("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                  std::to_string(range.first + range.length - 1) + "/" +
                                                  std::to_string(size));
        response.file.emplace(opened.release(), range.first, range.length);
        return;
    }
    response.file.emplace(opened.release(), 0, size);
}

namespace {

// A path the service gave an upload (never a seeded file, never outside files/upload).
bool isUploaded(const std::string& relative) {
    return relative.rfind("upload/", 0) == 0 && relative.find("..") == std::string::npos;
}

// True when a row of the store names the file.
bool named(SQLite::Database& db, const std::string& relative) {
    Query query(db,
                "SELECT EXISTS (SELECT 1 FROM member WHERE photo = ?1 OR logo = ?1) OR "
                "EXISTS (SELECT 1 FROM company WHERE logo = ?1 OR video = ?1) OR "
                "EXISTS (SELECT 1 FROM resume WHERE photo = ?1 OR video = ?1)");
    query.bind(1, relative);
    query.executeStep();
    return query.getColumn(0).getInt() != 0;
}

}  // namespace

std::string saveUpload(const RequestContext& call, const std::string& folder, const std::string& ext,
                       std::string_view bytes) {
    // 128 random bits: no one finds a file by guessing its name, whatever they know of its owner or
    // its time.
    std::string path = "upload/" + folder + "/" + randomHex(16) + "." + ext;
    writeFileAtomically(call.config.dataDir / "files" / path, bytes);
    return path;
}

std::string replaceUpload(RequestContext& call, const std::string& folder, const std::string& ext,
                          std::string_view bytes, const std::vector<std::string>& replaced,
                          const std::function<void(const std::string&)>& point) {
    std::string path = saveUpload(call, folder, ext, bytes);
    try {
        point(path);
    } catch (...) {
        // The transaction is rolled back: no row will name the new file.
        std::error_code ignored;
        fs::remove(call.config.dataDir / "files" / path, ignored);
        throw;
    }
    std::vector<std::string> paths = replaced;
    paths.push_back(path);
    removeWhenUnnamed(call, std::move(paths));
    return path;
}

void removeWhenUnnamed(RequestContext& call, std::vector<std::string> paths) {
    std::erase_if(paths, [](const std::string& path) { return !isUploaded(path); });
    if (paths.empty()) return;
    call.lasting.push_back(
        [root = call.config.dataDir / "files", paths = std::move(paths)](SQLite::Database& db) {
            for (const auto& path : paths) {
                if (named(db, path)) continue;
                std::error_code ignored;
                fs::remove(root / path, ignored);
            }
        });
}

int64_t storedBytes(const RequestContext& call, int64_t uid, const std::vector<std::string>& leaving) {
    Query query(call.db,
                "SELECT photo FROM member WHERE uid = ?1 UNION SELECT logo FROM member WHERE uid = ?1 UNION "
                "SELECT logo FROM company WHERE uid = ?1 UNION SELECT photo FROM resume WHERE uid = ?1 UNION "
                "SELECT video FROM resume WHERE uid = ?1");
    query.bind(1, uid);
    int64_t total = 0;
    while (query.executeStep()) {
        const std::string path = query.getColumn(0).getString();
        if (!isUploaded(path) || std::find(leaving.begin(), leaving.end(), path) != leaving.end()) continue;
        std::error_code error;
        const auto size = fs::file_size(call.config.dataDir / "files" / path, error);
        if (!error) total += static_cast<int64_t>(size);
    }
    return total;
}

// ---- What uploaded bytes are

namespace {

uint32_t be32(std::string_view bytes, size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

uint64_t be64(std::string_view bytes, size_t at) {
    return (uint64_t(be32(bytes, at)) << 32) | be32(bytes, at + 4);
}

// A PNG from its signature to its IEND chunk, which ends the bytes: chunks of letters whose lengths
// fit, the header chunk first and picture data among them. Gives the header's width and height.
bool wholePng(std::string_view bytes, uint32_t& width, uint32_t& height) {
    if (bytes.size() < 8 || bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) return false;
    size_t at = 8;
    bool data = false;
    while (bytes.size() - at >= 12) {
        const uint32_t length = be32(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        if (length > 0x7FFFFFFFu || bytes.size() - at - 12 < length) return false;
        for (const char c : type) {
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
        }
        if ((at == 8) != (type == "IHDR")) return false;
        if (type == "IHDR") {
            if (length != 13) return false;
            width = be32(bytes, at + 8);
            height = be32(bytes, at + 12);
        }
        data = data || type == "IDAT";
        at += 12 + size_t(length);
        if (type == "IEND") return at == bytes.size() && data;
    }
    return false;
}

// Where a JPEG's frame header keeps its height and width (four bytes), found by walking the marker
// segments before the scan; npos when there is none.
size_t jpegFrameSize(std::string_view bytes) {
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (uint8_t(bytes[at]) != 0xFF) return std::string_view::npos;
        const uint8_t marker = uint8_t(bytes[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length of their own
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::string_view::npos;  // no frame before the scan
        const size_t length = (size_t(uint8_t(bytes[at + 2])) << 8) | uint8_t(bytes[at + 3]);
        if (length < 2 || at + 2 + length > bytes.size()) return std::string_view::npos;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) return length >= 7 ? at + 5 : std::string_view::npos;
        at += 2 + length;
    }
    return std::string_view::npos;
}

// A box of a QuickTime / MP4 file: its type and where its contents begin and it ends.
struct Box {
    std::string_view type;
    size_t body = 0;
    size_t end = 0;
};

// The box at `at`, which must end by `end`. A size of 0 (up to the end) is taken only at the top.
bool readBox(std::string_view bytes, size_t at, size_t end, bool top, Box& box) {
    if (end - at < 8) return false;
    uint64_t size = be32(bytes, at);
    size_t header = 8;
    box.type = bytes.substr(at + 4, 4);
    for (const char c : box.type) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    if (size == 1) {
        if (end - at < 16) return false;
        size = be64(bytes, at + 8);
        header = 16;
    } else if (size == 0) {
        if (!top) return false;
        size = end - at;
    }
    if (size < header || size > end - at) return false;
    box.body = at + header;
    box.end = at + size;
    return true;
}

// Calls `each` for the boxes inside [at, end); false when one does not fit. Inside a box a tail too
// short for a box is left (QuickTime ends some lists with a zero word); the top level is filled whole.
template <typename Each>
bool eachBox(std::string_view bytes, size_t at, size_t end, bool top, Each each) {
    while (at < end) {
        if (!top && end - at < 8) return true;
        Box box;
        if (!readBox(bytes, at, end, top, box)) return false;
        if (!each(box)) return false;
        at = box.end;
    }
    return true;
}

// The first box of a type inside a box.
bool child(std::string_view bytes, const Box& parent, std::string_view type, Box& found) {
    bool seen = false;
    const bool whole = eachBox(bytes, parent.body, parent.end, false, [&](const Box& box) {
        if (!seen && box.type == type) {
            found = box;
            seen = true;
        }
        return true;
    });
    return whole && seen;
}

// A track whose media handler is video ("vide" after the handler box's version, flags and component
// type).
bool videoTrack(std::string_view bytes, const Box& trak) {
    Box media, handler;
    if (!child(bytes, trak, "mdia", media) || !child(bytes, media, "hdlr", handler)) return false;
    return handler.end - handler.body >= 12 && bytes.substr(handler.body + 8, 4) == "vide";
}

}  // namespace

PictureCheck checkPicture(std::string_view bytes) {
    uint32_t width = 0, height = 0;
    if (bytes.size() >= 8 && bytes.substr(0, 4) == std::string_view("\x89PNG", 4)) {
        if (!wholePng(bytes, width, height) || width == 0 || height == 0) return PictureCheck::NotAPicture;
        // A whole PNG whose header the client does not take is one larger than it decodes.
        return gfx::Image::declaredPixelSize(bytes) ? PictureCheck::Png : PictureCheck::TooLarge;
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3)) {
        if (gfx::Image::declaredPixelSize(bytes)) return PictureCheck::Jpeg;
        // Refused for its size alone when the same header declaring one pixel is taken.
        const size_t at = jpegFrameSize(bytes);
        if (at == std::string_view::npos) return PictureCheck::NotAPicture;
        const uint32_t heightWidth = be32(bytes, at);
        if ((heightWidth >> 16) == 0 || (heightWidth & 0xFFFF) == 0) return PictureCheck::NotAPicture;
        std::string onePixel(bytes);
        onePixel.replace(at, 4, std::string("\x00\x01\x00\x01", 4));
        return gfx::Image::declaredPixelSize(onePixel) ? PictureCheck::TooLarge : PictureCheck::NotAPicture;
    }
    return PictureCheck::NotAPicture;
}

bool isMovie(std::string_view bytes) {
    int boxes = 0, movies = 0, data = 0;
    bool video = false;
    const bool whole = eachBox(bytes, 0, bytes.size(), true, [&](const Box& box) {
        if (boxes++ == 0 && (box.type != "ftyp" || box.end - box.body < 8)) return false;
        if (box.type == "mdat") ++data;
        if (box.type != "moov") return true;
        ++movies;
        return eachBox(bytes, box.body, box.end, false, [&](const Box& inner) {
            video = video || (inner.type == "trak" && videoTrack(bytes, inner));
            return true;
        });
    });
    return whole && boxes > 0 && movies == 1 && data > 0 && video;
}

Service::Answer refusedAsTooLarge(Service& service, const Fields& head, bool multipart) {
    const std::string* mact = head.find("mact");
    std::string message = "请求内容过大";
    if (multipart && mact && *mact == "edit_resume_video") {
        message = "视频大小不能超过30M";
    } else if (multipart && mact && (*mact == "avatar_photo" || *mact == "logo")) {
        message = "图片大小不能超过2M";
    }
    Service::Answer answer;
    answer.status = 0;
    answer.body = base::dumpJson({{"status", 0}, {"data", nullptr}, {"errormsg", message}});
    service.log().line("op=" + (mact ? *mact : std::string("-")) + " status=0 msg=" + message +
                       " (body too large)");
    return answer;
}

}  // namespace service
