#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/Paths.h"
#include "base/Settings.h"
#include "core/DealCacheController.h"
#include "core/MD5Hash.h"
#include "support/FakeService.h"
#include "support/RequestFixture.h"

namespace fs = std::filesystem;
using Scripted = testsupport::Reply;

namespace {

const std::string kJpeg =
    std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(300, 'x') + "\xFF\xD9";

class DealCacheTest : public ::testing::Test {
  protected:
    ~DealCacheTest() override { DealCacheController::setPictureCodec(nullptr); }

    std::string url(const std::string& path) { return service.baseUrl() + path; }
    static void write(const fs::path& file, size_t bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << std::string(bytes, 'v');
    }

    testsupport::TempDataFolder data;
    testsupport::FakeService service;
    DealCacheController cache;
};

TEST(MD5Hash, UpperCaseDigestOfEveryUtf8Byte) {
    EXPECT_EQ(MD5Hash(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(MD5Hash("The quick brown fox jumps over the lazy dog"), "9E107D9D372BB6826BD81D3542A419D6");
    EXPECT_EQ(MD5Hash("图片"), "20DEF7942674282277C3714ED7EA6CE0");
}

TEST_F(DealCacheTest, StoresByDigestAndServesHitsFromDisk) {
    service.onGet("/img/a.jpg", Scripted::raw(kJpeg));
    const std::string address = url("/img/a.jpg");
    EXPECT_EQ(cache.getImageData(address), kJpeg);
    const fs::path file = base::paths::documents() / (MD5Hash(address) + ".jpg");
    EXPECT_EQ(DealCacheController::cacheFile(address), file);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(service.count(), 1u);

    service.onGet("/img/a.jpg", Scripted::html500());
    EXPECT_EQ(cache.getImageData(address), kJpeg);
    EXPECT_EQ(service.count(), 1u);  // served from the file, no request
}

TEST_F(DealCacheTest, WhatIsNoPictureOrThePlaceholderIsNeverStored) {
    struct Case {
        const char* path;
        Scripted reply;
    };
    const std::vector<Case> cases = {
        {"/placeholder", Scripted::raw(kJpeg.substr(0, 11) + std::string(1163 - 13, 'p') + "\xFF\xD9")},
        {"/error", Scripted::html500()},
        {"/empty", Scripted::raw("")},
        {"/gone", Scripted::noReply()},
    };
    for (const Case& c : cases) {
        service.onGet(c.path, c.reply);
        service.clear();
        EXPECT_EQ(cache.getImageData(url(c.path)), std::nullopt) << c.path;
        EXPECT_EQ(cache.getImageData(url(c.path)), std::nullopt) << c.path;
        EXPECT_EQ(service.count(), 2u) << c.path;  // every call downloads again
        EXPECT_FALSE(fs::exists(DealCacheController::cacheFile(url(c.path)))) << c.path;
    }
    // One byte more or less than the placeholder is stored.
    service.onGet("/bigger", Scripted::raw(kJpeg.substr(0, 11) + std::string(1164 - 13, 'p') + "\xFF\xD9"));
    EXPECT_TRUE(cache.getImageData(url("/bigger")));
}

TEST_F(DealCacheTest, AddressesThatDifferLateGetFilesOfTheirOwn) {
    const std::string a = url("/图片/照片-00000000000000000000000000000001.jpg");
    const std::string b = url("/图片/照片-00000000000000000000000000000002.jpg");
    cache.saveCache(kJpeg, a);
    EXPECT_NE(DealCacheController::cacheFile(a), DealCacheController::cacheFile(b));
    EXPECT_TRUE(cache.getCache(a));
    EXPECT_FALSE(cache.getCache(b));
}

TEST_F(DealCacheTest, TheInstalledCodecTurnsPicturesIntoJpeg) {
    int encodings = 0;
    DealCacheController::setPictureCodec([&](std::string_view bytes) -> std::optional<std::string> {
        ++encodings;
        if (bytes.substr(0, 4) == "\x89PNG") return "JPEG" + std::string(bytes.substr(4));
        if (bytes.substr(0, 4) == "JPEG") return std::string(bytes);
        return std::nullopt;
    });
    cache.saveCache("\x89PNGpixels", "http://x/p.png");
    EXPECT_EQ(cache.getCache("http://x/p.png"), "JPEGpixels");
    EXPECT_EQ(cache.getCache("http://x/p.png"), "JPEGpixels");
    EXPECT_EQ(encodings, 3);  // re-encoded on every read
    cache.saveCache("<html>", "http://x/q.png");
    EXPECT_FALSE(fs::exists(DealCacheController::cacheFile("http://x/q.png")));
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
    EXPECT_FLOAT_EQ(cache.getCacheLengh(), 3 * 1024 + 2);
    EXPECT_FLOAT_EQ(DealCacheController::folderSizeAtPath(documents / "nowhere"), 0);

    cache.cleanCache();
    EXPECT_TRUE(fs::is_directory(documents));
    EXPECT_TRUE(fs::is_empty(documents));
    EXPECT_EQ(cache.getCacheLengh(), 0);
    EXPECT_TRUE(fs::exists(base::settings().file()));
    EXPECT_EQ(base::settings().getString("user"), "kept");
}

TEST_F(DealCacheTest, CleaningRefusesTheRootAndEmptyPathsAndSparesTheSettingsBelowIt) {
    EXPECT_FALSE(DealCacheController::removeEverythingBelow(""));
    EXPECT_FALSE(DealCacheController::removeEverythingBelow("/"));
    EXPECT_FALSE(DealCacheController::removeEverythingBelow("/tmp/.."));
    EXPECT_FALSE(DealCacheController::removeEverythingBelow("relative/folder"));

    // Even asked to clean the whole data folder, the settings store stays.
    base::settings().set("welcome", "YES");
    write(data.path() / "Documents" / "a.jpg", 10);
    EXPECT_TRUE(DealCacheController::removeEverythingBelow(data.path()));
    EXPECT_FALSE(fs::exists(data.path() / "Documents"));
    EXPECT_EQ(base::Settings(base::settings().file()).getString("welcome"), "YES");
}

}  // namespace
