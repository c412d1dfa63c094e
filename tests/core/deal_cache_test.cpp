/*
 * Checks the picture cache from its file names to its clean-up: a picture is downloaded once,
 * written as JPEG under the digest of its address and read back from there. A scripted service
 * supplies the replies and counts the requests, which is how the tests tell a hit from a download.
 * Helpers make real, damaged and falsely labelled pictures, so that a refusal can be put down to
 * one property. The remaining tests cover measuring and emptying folders, and the asynchronous
 * fetch, whose callbacks need the main loop to run.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "base/Files.h"
#include "base/Paths.h"
#include "base/Queue.h"
#include "base/Settings.h"
#include "core/DealCacheController.h"
#include "core/InitData.h"
#include "core/MD5Hash.h"
#include "gfx/Image.h"
#include "net/Form.h"
#include "net/PostController.h"
#include "support/FakeService.h"
#include "support/RequestFixture.h"

namespace fs = std::filesystem;
using Scripted = testsupport::Reply;

namespace {

// A picture of w x h pixels: opaque red, or with its left half fully transparent.
gfx::Image picture(int w, int h, bool transparentLeft = false) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0xFFFF0000u);
    for (int y = 0; transparentLeft && y < h; ++y) {
        // The cleared pixels have no colour as well as no alpha. If the alpha were merely dropped
        // they would turn black, so finding white later proves that the picture was laid on white.
        for (int x = 0; x < w / 2; ++x) pixels[static_cast<size_t>(y) * w + x] = 0;
    }
    return gfx::Image::fromPixels(w, h, w * 4, reinterpret_cast<const uint8_t*>(pixels.data()));
}

// Looks only at the three leading signature bytes and decodes nothing. A missing value or a text
// of three bytes or fewer is no JPEG.
bool isJpeg(const std::optional<std::string>& bytes) {
    return bytes && bytes->size() > 3 && bytes->compare(0, 3, "\xFF\xD8\xFF") == 0;
}

// A real JPEG whose header declares another size (its frame header patched).
std::string jpegDeclaring(int w, int h) {
    std::string bytes = picture(8, 8).jpegData(0.9);
    // The bound keeps the last patched byte, i + 8, inside the data.
    for (size_t i = 0; i + 9 < bytes.size(); ++i) {
        // FF C0 opens a baseline frame header and FF C2 a progressive one. Two length bytes and
        // one precision byte follow, so the height starts at offset 5 and the width at offset 7,
        // high byte first: 8191 is written as 1F FF.
        if (uint8_t(bytes[i]) == 0xFF && (uint8_t(bytes[i + 1]) == 0xC0 || uint8_t(bytes[i + 1]) == 0xC2)) {
            bytes[i + 5] = char(h >> 8), bytes[i + 6] = char(h & 0xFF);
            bytes[i + 7] = char(w >> 8), bytes[i + 8] = char(w & 0xFF);
            break;
        }
    }
    return bytes;
}

const std::string kJpeg = picture(16, 12).jpegData(0.8);

class DealCacheTest : public ::testing::Test {
  protected:
    std::string url(const std::string& path) { return service.baseUrl() + path; }
    // Creates missing parent folders and writes exactly the given number of bytes, which the size
    // checks rely on.
    static void write(const fs::path& file, size_t bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << std::string(bytes, 'v');
    }

    testsupport::TempDataFolder data;
    testsupport::FakeService service;
    DealCacheController cache;
};

// The last case is two characters but six bytes in UTF-8, so it shows that the digest runs over
// bytes, not characters.
TEST(MD5Hash, UpperCaseDigestOfEveryUtf8Byte) {
    EXPECT_EQ(MD5Hash(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(MD5Hash("The quick brown fox jumps over the lazy dog"), "9E107D9D372BB6826BD81D3542A419D6");
    EXPECT_EQ(MD5Hash("图片"), "20DEF7942674282277C3714ED7EA6CE0");
}

TEST_F(DealCacheTest, StoresByDigestAndServesHitsFromDisk) {
    service.onGet("/img/a.jpg", Scripted::raw(kJpeg));
    const std::string address = url("/img/a.jpg");
    const auto stored = cache.getImageData(address);
    EXPECT_TRUE(isJpeg(stored));
    // The file name is the digest of the whole address, host included, and ends in ".jpg" whatever
    // the address ends in.
    const fs::path file = base::paths::documents() / (MD5Hash(address) + ".jpg");
    EXPECT_EQ(DealCacheController::cacheFile(address), file);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(service.count(), 1u);

    // From here on the service would answer with an error, so a second download would spoil the
    // picture as well as the count.
    service.onGet("/img/a.jpg", Scripted::html500());
    const auto hit = cache.getImageData(address);
    ASSERT_TRUE(isJpeg(hit));
    EXPECT_EQ(gfx::Image::fromData(*hit).pixelWidth(), 16);
    EXPECT_EQ(service.count(), 1u);  // served from the file, no request
}

TEST_F(DealCacheTest, WhatIsNoPictureOrThePlaceholderIsNeverStored) {
    struct Case {
        const char* path;
        Scripted reply;
    };
    std::string placeholder = kJpeg;
    // These bytes still begin with a complete picture, so their length alone is the ground for
    // refusal: 1163 bytes are turned away here, 1164 are stored at the end of the test.
    placeholder.resize(1163, '\0');  // a whole picture, padded to the placeholder's length
    const std::string truncated = picture(64, 64).jpegData(1.0).substr(0, 200);
    // Several of these replies begin with the JPEG signature, so checking the prefix would not be
    // enough to refuse them. The huge one holds 8 x 8 pixels of data but declares 8191 x 8191,
    // which at four bytes per pixel would take about 268 MB to decode.
    const std::vector<Case> cases = {
        {"/placeholder", Scripted::raw(placeholder)},
        {"/error", Scripted::html500()},
        {"/empty", Scripted::raw("")},
        {"/gone", Scripted::noReply()},
        {"/truncated", Scripted::raw(truncated)},
        {"/text", Scripted::raw("\xFF\xD8\xFF but no picture")},
        {"/huge", Scripted::raw(jpegDeclaring(8191, 8191))},
    };
    for (const Case& c : cases) {
        service.onGet(c.path, c.reply);
        // Starts the count afresh for each case, so the two requests expected below are this
        // case's own.
        service.clear();
        EXPECT_EQ(cache.getImageData(url(c.path)), std::nullopt) << c.path;
        EXPECT_EQ(cache.getImageData(url(c.path)), std::nullopt) << c.path;
        EXPECT_EQ(service.count(), 2u) << c.path;  // every call downloads again
        EXPECT_FALSE(fs::exists(DealCacheController::cacheFile(url(c.path)))) << c.path;
    }
    // One byte more than the placeholder is stored.
    placeholder.push_back('\0');
    service.onGet("/bigger", Scripted::raw(placeholder));
    EXPECT_TRUE(isJpeg(cache.getImageData(url("/bigger"))));
}

// The addresses differ in their last digit only, after a long common start with non-ASCII
// characters. A name made from a shortened address would give both the same file, and the second
// lookup would return the first picture.
TEST_F(DealCacheTest, AddressesThatDifferLateGetFilesOfTheirOwn) {
    const std::string a = url("/图片/照片-00000000000000000000000000000001.jpg");
    const std::string b = url("/图片/照片-00000000000000000000000000000002.jpg");
    cache.saveCache(kJpeg, a);
    EXPECT_NE(DealCacheController::cacheFile(a), DealCacheController::cacheFile(b));
    EXPECT_TRUE(cache.getCache(a));
    EXPECT_FALSE(cache.getCache(b));
}

// Pictures are decoded and stored as JPEG at full quality, whatever they came as; a PNG loses its
// transparency (laid on white). Every read decodes the file and encodes it again.
TEST_F(DealCacheTest, PicturesAreStoredAndServedAsJpeg) {
    service.onGet("/logo.png", Scripted::raw(picture(20, 10, true).pngData()));
    const std::string address = url("/logo.png");
    const auto first = cache.getImageData(address);
    ASSERT_TRUE(isJpeg(first));
    EXPECT_TRUE(isJpeg(base::files::read(DealCacheController::cacheFile(address))));
    const gfx::Image decoded = gfx::Image::fromData(*first);
    ASSERT_EQ(decoded.pixelWidth(), 20);
    ASSERT_EQ(decoded.pixelHeight(), 10);
    // The transparent half covers columns 0 to 9. The samples at 2 and 17 keep away from that
    // edge, where JPEG blurs the colours, and the tolerance of 0.1 allows for the remaining loss.
    const gfx::Color left = decoded.pixel({2, 5});
    const gfx::Color right = decoded.pixel({17, 5});
    EXPECT_TRUE(left.near(gfx::Color::white(), 0.1));  // white where it was transparent
    EXPECT_TRUE(right.near(gfx::Color::red(), 0.1));   // red stays red
    // Both calls read the same stored file and encode it in the same way, so the bytes are equal,
    // and the request count stays at one.
    EXPECT_EQ(cache.getImageData(address), cache.getCache(address));
    EXPECT_EQ(service.count(), 1u);

    // What is stored in place of a picture file by someone else is no picture: nothing comes back.
    std::ofstream(DealCacheController::cacheFile(address), std::ios::binary) << "<html>";
    EXPECT_EQ(cache.getCache(address), std::nullopt);
}

// Temporary files that a killed writer left in the documents folder are swept by the first store.
TEST_F(DealCacheTest, LeftoversOfKilledWritersAreSwept) {
    // The child ends at once and is reaped, which yields the id of a process that no longer runs.
    // _exit skips the exit handlers and buffered output that the child inherited from the test.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    const fs::path folder = base::paths::documents();
    fs::create_directories(folder);
    // Two naming patterns count as leftovers, a ".part-" suffix and a hidden ".tmp-" name. Both
    // carry the writer's process id, which is how a dead writer's file can be told apart.
    const fs::path orphan = folder / ("ABC.jpg.part-" + std::to_string(child) + "-4");
    const fs::path newer = folder / (".ABC.jpg.tmp-" + std::to_string(child) + "-5");
    std::ofstream(orphan) << "half";
    std::ofstream(newer) << "half";
    cache.saveCache(kJpeg, "http://x/a.jpg");
    EXPECT_FALSE(fs::exists(orphan));
    EXPECT_FALSE(fs::exists(newer));
    EXPECT_TRUE(cache.getCache("http://x/a.jpg"));
}

TEST_F(DealCacheTest, MeasuresAndCleansTheWholeDocumentsFolderButNeverTheSettings) {
    const fs::path documents = base::paths::documents();
    EXPECT_EQ(cache.getCacheLengh(), 0);
    base::settings().set("user", "kept");

    write(documents / "videos" / "20240102030405.mp4", 3 * 1024 * 1024);
    write(documents / "ABC.jpg", 512);
    write(documents / "deep" / "er" / "x.bin", 1536);
    EXPECT_EQ(DealCacheController::fileSizeAtPath(documents / "ABC.jpg"), 512);
    EXPECT_EQ(DealCacheController::fileSizeAtPath(documents / "missing"), 0);
    // Folder sizes are in units of 1024 bytes and include subfolders: 3 MiB gives 3072, and 512 +
    // 1536 bytes give 2 more, 3074 in all. fileSizeAtPath above counts in bytes. What does not
    // exist measures 0 in both.
    EXPECT_FLOAT_EQ(cache.getCacheLengh(), 3 * 1024 + 2);
    EXPECT_FLOAT_EQ(DealCacheController::folderSizeAtPath(documents / "nowhere"), 0);

    cache.cleanCache();
    // Cleaning empties the folder but leaves the folder itself in place.
    EXPECT_TRUE(fs::is_directory(documents));
    EXPECT_TRUE(fs::is_empty(documents));
    EXPECT_EQ(cache.getCacheLengh(), 0);
    EXPECT_TRUE(fs::exists(base::settings().file()));
    EXPECT_EQ(base::settings().getString("user"), "kept");
}

TEST_F(DealCacheTest, CleaningRefusesTheRootAndEmptyPathsAndSparesTheSettingsBelowIt) {
    EXPECT_FALSE(DealCacheController::removeEverythingBelow(""));
    EXPECT_FALSE(DealCacheController::removeEverythingBelow("/"));
    // This path resolves to the root, so it has to be refused although its text is not "/".
    EXPECT_FALSE(DealCacheController::removeEverythingBelow("/tmp/.."));
    EXPECT_FALSE(DealCacheController::removeEverythingBelow("relative/folder"));

    // Even asked to clean the whole data folder, the settings store stays.
    base::settings().set("welcome", "YES");
    write(data.path() / "Documents" / "a.jpg", 10);
    EXPECT_TRUE(DealCacheController::removeEverythingBelow(data.path()));
    EXPECT_FALSE(fs::exists(data.path() / "Documents"));
    // A new Settings object reads the file again, so this proves that the value survived on disk
    // and not just in the memory of the shared store.
    EXPECT_EQ(base::Settings(base::settings().file()).getString("welcome"), "YES");
}

// Pictures fetched from the picture queue come back on the main thread, while requests go on.
using DealCacheAsyncTest = testsupport::RequestFixture;

TEST_F(DealCacheAsyncTest, PicturesArriveOnTheMainThreadAndRequestsDoNotWaitForThem) {
    service.onGet("/slow.jpg", Scripted::slow(1, Scripted::raw(kJpeg)));
    const std::string address = service.baseUrl() + "/slow.jpg";
    int arrived = 0;
    // All twelve callbacks change the same local counter without a lock. That works because they
    // run on the main thread, and the test waits for all twelve before its locals go away.
    for (int i = 0; i < 12; ++i) {
        DealCacheController::getImageDataAsync(address, [&](const std::optional<std::string>& picture) {
            EXPECT_TRUE(base::isMainThread());
            EXPECT_TRUE(isJpeg(picture));
            ++arrived;
        });
    }
    service.on("classify", Scripted::status(1, base::Json::array()));
    std::promise<bool> answered;
    base::globalQueue().async([&] {
        answered.set_value(
            PostController().connectUrlData(InitData::Path(), Form("classify").body()).received());
    });
    auto future = answered.get_future();
    // The main thread blocks here without running its loop, so finished pictures can only queue
    // up. The time limit turns a request stuck behind the picture downloads into a failure instead
    // of a hang.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(future.get());
    EXPECT_EQ(arrived, 0);  // nothing is handed over before the main loop runs
    loop.runUntil([&] { return arrived == 12; });
    EXPECT_EQ(arrived, 12);
}

}  // namespace
