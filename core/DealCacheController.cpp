#include "core/DealCacheController.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which needs FILE
#include <mutex>
#include <set>

#include "base/Files.h"
#include "base/Http.h"
#include "base/Paths.h"
#include "base/Queue.h"
#include "base/Settings.h"
#include "core/MD5Hash.h"
#include "gfx/Image.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kPlaceholderLength = 1163;  // the service's stand-in picture, never cached
constexpr double kDownloadTimeoutSeconds = 60;

// The largest picture taken from the network: a few bytes of header must not cost a quarter of a
// gigabyte of pixels.
constexpr int64_t kMaxPixels = 4096 * 4096;

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void jpegQuiet(j_common_ptr) {}

// The pixel count a JPEG's header declares; 0 when the header cannot be read. Only the header is
// read, nothing is decoded.
int64_t jpegPixels(std::string_view bytes) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.output_message = jpegQuiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const int64_t pixels = int64_t{info.image_width} * int64_t{info.image_height};
    jpeg_destroy_decompress(&info);
    return pixels;
}

// The pixel count a PNG's header (its first chunk, IHDR, after the signature) declares; 0 when there
// is none.
int64_t pngPixels(std::string_view bytes) {
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return 0;
    const auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    const int64_t width = be32(16), height = be32(20);
    if (width > kMaxPixels || height > kMaxPixels) return kMaxPixels + 1;  // too large either way
    return width * height;
}

// Whether the bytes are a picture of a size worth decoding.
bool decodable(std::string_view bytes) {
    static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    int64_t pixels = 0;
    if (bytes.substr(0, kPng.size()) == kPng) {
        pixels = pngPixels(bytes);
    } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xFF\xD8\xFF") {
        pixels = jpegPixels(bytes);
    }
    return pixels > 0 && pixels <= kMaxPixels;
}

// The picture's JPEG encoding at full quality (transparency laid on white); none when the bytes are
// no picture, or one too large.
std::optional<std::string> toJpeg(std::string_view bytes) {
    if (!decodable(bytes)) return std::nullopt;
    const gfx::Image image = gfx::Image::fromData(bytes);
    if (image.empty()) return std::nullopt;
    std::string jpeg = image.jpegData(1.0);
    if (jpeg.empty()) return std::nullopt;
    return jpeg;
}

// Sweeps the temporary files of killed writers from a cache folder, the first time this process
// writes there.
void sweepOnce(const fs::path& folder) {
    static std::mutex* const mutex = new std::mutex();
    static auto* const swept = new std::set<fs::path>();
    std::lock_guard lock(*mutex);
    if (swept->insert(folder).second) base::files::removeOrphans(folder);
}

bool isInside(const fs::path& item, const fs::path& folder) {
    auto f = folder.begin();
    auto i = item.begin();
    for (; f != folder.end(); ++f, ++i) {
        if (i == item.end() || *i != *f) return false;
    }
    return true;
}

// Removes every item below `folder` except `keep` and the folders that lead to it.
void removeBelow(const fs::path& folder, const fs::path& keep) {
    std::error_code error;
    std::vector<fs::path> items;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        items.push_back(it->path());
    }
    for (const fs::path& item : items) {
        if (isInside(keep, item)) {
            if (item != keep && fs::is_directory(fs::symlink_status(item, error))) removeBelow(item, keep);
            continue;
        }
        fs::remove_all(item, error);  // failures (an item already gone) are ignored
    }
}

}  // namespace

std::optional<std::string> DealCacheController::pictureAsJpeg(std::string_view bytes) {
    return toJpeg(bytes);
}

fs::path DealCacheController::cacheFile(const std::string& url) {
    return base::paths::documents() / (MD5Hash(url) + ".jpg");
}

std::optional<std::string> DealCacheController::getImageData(const std::string& url) {
    if (auto cached = getCache(url)) return cached;
    dealImage(url);
    return getCache(url);
}

void DealCacheController::getImageDataAsync(std::string url,
                                            std::function<void(std::optional<std::string>)> done) {
    base::pictureQueue().async([url = std::move(url), done = std::move(done)]() mutable {
        auto picture = DealCacheController().getImageData(url);
        base::mainQueue().async([picture = std::move(picture), done = std::move(done)]() mutable {
            if (done) done(std::move(picture));
        });
    });
}

std::optional<std::string> DealCacheController::getCache(const std::string& url) {
    auto bytes = base::files::read(cacheFile(url));
    if (!bytes) return std::nullopt;
    return toJpeg(*bytes);
}

void DealCacheController::saveCache(std::string_view data, const std::string& url) {
    auto jpeg = toJpeg(data);
    if (!jpeg) return;
    const fs::path file = cacheFile(url);
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    sweepOnce(file.parent_path());
    base::files::writeAtomically(file, *jpeg);
}

void DealCacheController::dealImage(const std::string& url) {
    base::http::Request request;
    request.method = "GET";
    request.url = url;
    request.timeoutSeconds = kDownloadTimeoutSeconds;
    auto response = base::http::send(request);
    const std::string body = response ? response->body : std::string();
    if (body.size() == kPlaceholderLength) return;
    saveCache(body, url);
}

int64_t DealCacheController::fileSizeAtPath(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::is_regular_file(status)) return 0;
    const uintmax_t size = fs::file_size(path, error);
    return error ? 0 : static_cast<int64_t>(size);
}

float DealCacheController::folderSizeAtPath(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return 0;
    int64_t bytes = 0;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
        bytes += fileSizeAtPath(it->path());
    }
    return static_cast<float>(static_cast<double>(bytes) / 1024.0);
}

float DealCacheController::getCacheLengh() {
    return folderSizeAtPath(base::paths::documents());
}

void DealCacheController::cleanCache() {
    removeEverythingBelow(base::paths::documents());
}

bool DealCacheController::removeEverythingBelow(const fs::path& folder) {
    const fs::path normal = folder.lexically_normal();
    if (normal.empty() || !normal.is_absolute() || normal.relative_path().empty()) return false;
    removeBelow(normal, base::settings().file().lexically_normal());
    return true;
}
