#include "core/DealCacheController.h"

#include <mutex>

#include "base/Files.h"
#include "base/Http.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "core/MD5Hash.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kPlaceholderLength = 1163;  // the service's stand-in picture, never cached
constexpr double kDownloadTimeoutSeconds = 60;

bool isJpeg(std::string_view bytes) {
    return bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

struct CodecHolder {
    std::mutex mutex;
    DealCacheController::PictureCodec codec;
};

CodecHolder& codecHolder() {
    static CodecHolder* const holder = new CodecHolder();
    return *holder;
}

std::optional<std::string> toJpeg(std::string_view bytes) {
    DealCacheController::PictureCodec codec;
    {
        std::lock_guard lock(codecHolder().mutex);
        codec = codecHolder().codec;
    }
    if (codec) return codec(bytes);
    if (isJpeg(bytes)) return std::string(bytes);
    return std::nullopt;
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

void DealCacheController::setPictureCodec(PictureCodec codec) {
    std::lock_guard lock(codecHolder().mutex);
    codecHolder().codec = std::move(codec);
}

fs::path DealCacheController::cacheFile(const std::string& url) {
    return base::paths::documents() / (MD5Hash(url) + ".jpg");
}

std::optional<std::string> DealCacheController::getImageData(const std::string& url) {
    if (auto cached = getCache(url)) return cached;
    dealImage(url);
    return getCache(url);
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
