#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The image file cache in the documents folder: one JPEG file per address, named by the upper-case
// MD5 of the address and ".jpg", with no index, expiry or size limit. It also measures and empties
// the whole documents folder (recorded videos included). Callable from any thread; several downloads
// of one address may run at once, each file is replaced whole.
class DealCacheController {
  public:
    // The cached picture, else a download stored first; none when neither gives a picture.
    std::optional<std::string> getImageData(const std::string& url);
    // getImageData on the picture queue (base::pictureQueue), which requests never wait behind; `done`
    // gets the result on the main queue.
    static void getImageDataAsync(std::string url, std::function<void(std::optional<std::string>)> done);
    // The cached picture as JPEG, re-encoded from its file; none when the file is missing or no picture.
    std::optional<std::string> getCache(const std::string& url);
    // Decodes a downloaded picture (PNG or JPEG) and stores its JPEG encoding at full quality, with
    // any transparency laid on white; data that is no picture, or a picture of more than 4096 x 4096
    // pixels, stores nothing.
    void saveCache(std::string_view data, const std::string& url);
    // Downloads the address (60-second time-out, no network check, no alert) and stores it, unless the
    // body is exactly 1163 bytes long.
    void dealImage(const std::string& url);

    // The JPEG encoding (full quality, transparency laid on white) of picture bytes; none when they
    // are no PNG or JPEG picture, or one of more than 4096 x 4096 pixels.
    static std::optional<std::string> pictureAsJpeg(std::string_view bytes);

    // <documents>/<MD5Hash(url)>.jpg
    static std::filesystem::path cacheFile(const std::string& url);

    // Bytes of the file at the path; 0 for a folder or when nothing is there.
    static int64_t fileSizeAtPath(const std::filesystem::path& path);
    // Kilobytes of every file below the folder; 0 when it is missing.
    static float folderSizeAtPath(const std::filesystem::path& folder);
    // folderSizeAtPath of the documents folder.
    float getCacheLengh();
    // Removes everything below the documents folder (the folder stays). Refuses an empty path or "/".
    void cleanCache();
    // Removes every item below the folder but the settings store; refuses (false) an empty or relative
    // path and the root.
    static bool removeEverythingBelow(const std::filesystem::path& folder);
};
