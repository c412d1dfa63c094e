#include "core/DealCacheController.h"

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

constexpr size_t kPlaceholderLength = 1163;  // the service's placeholder picture, never cached
constexpr double kDownloadTimeoutSeconds = 60;

// The largest picture taken from the network: a few bytes of header must not cost a quarter of a
// gigabyte of pixels.
constexpr int64_t kMaxPixels = 4096 * 4096;

// Whether the bytes are a picture of a size worth decoding (its header is read, nothing decoded).
bool decodable(std::string_view bytes) {
    const auto size = gfx::Image::declaredPixelSize(bytes);
    return size && size->first > 0 && size->second > 0 && int64_t{size->first} * size->second <= kMaxPixels;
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
    base::postAndReply(
        base::pictureQueue(), [url = std::move(url)] { return DealCacheController().getImageData(url); },
        [done = std::move(done)](std::optional<std::string> picture) {
            if (done) done(std::move(picture));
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
