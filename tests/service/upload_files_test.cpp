// The files behind uploads: a new one takes the place of the one before, a member's files together
// have a limit, pictures and videos are taken only when their bytes are what they claim, and every
// file is served as the kind the service named it, never sniffed as another.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>

#include "ServiceFixture.h"

using servicetest::Raw;
using servicetest::ServiceFixture;

namespace fs = std::filesystem;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// One kind of upload: the operation, its fields after the member's, the file part and its folder.
struct Slot {
    const char* what;
    const char* username;
    const char* mact;
    Fields fields;
    const char* part;
    const char* filename;
    const char* folder;
    const char* replyKey;
};

const Slot kAvatar{"avatar",       "demo_person",   "avatar_photo", {{"act", "avatar"}},
                   "uploadedfile", "filename0.png", "avatar",       "photo_img"};
const Slot kPhoto{"resume photo", "demo_person",   "avatar_photo", {{"act", "photo"}, {"pid", "1"}},
                  "uploadedfile", "filename0.png", "photo",        "photo_img"};
const Slot kVideo{
    "resume video",       "demo_person", "edit_resume_video", {{"act", "save"}, {"pid", "1"}}, "video_url",
    "20240521093015.mp4", "video",       "video_url"};
const Slot kLogo{"logo", "demo_company", "logo", {}, "uploadedfile", "filename0.png", "logo", "logo"};

class UploadFiles : public ServiceFixture {
  protected:
    Raw send(const Slot& slot, const std::string& bytes, const Fields& extra = {}) {
        std::string& jar = jars_[slot.username];
        if (jar.empty()) jar = sessionOf(slot.username);
        Fields fields = {{"phonekey", "520831"}, {"mact", slot.mact}, {"username", slot.username}};
        for (const auto& field : extra.empty() ? slot.fields : extra) fields.push_back(field);
        fields.push_back({"userpwd", "demo123"});
        return upload(fields, slot.part, slot.filename, bytes, jar);
    }
    // The address path ("/data/...") an accepted upload answered.
    static std::string addressOf(const Slot& slot, const Raw& raw) {
        const std::string url = raw.json["data"].value(slot.replyKey, std::string());
        const size_t at = url.find("/data/");
        return at == std::string::npos ? std::string() : url.substr(at);
    }
    size_t filesIn(const std::string& folder) {
        const fs::path dir = serviceData.path() / "files" / "upload" / folder;
        if (!fs::exists(dir)) return 0;
        size_t n = 0;
        for (const auto& entry : fs::directory_iterator(dir)) n += entry.is_regular_file();
        return n;
    }
    httplib::Result get(const std::string& path, const httplib::Headers& headers = {}) {
        httplib::Client client("127.0.0.1", service->port());
        return client.Get(path.c_str(), headers);
    }
    int status(const std::string& path) {
        auto result = get(path);
        return result ? result->status : 0;
    }
    // The address path ("/data/...") of the file the store's `sql` names.
    std::string addressIn(const std::string& sql) {
        std::lock_guard lock(service->store().mutex());
        return "/data/" + service->store().db().execAndGet(sql).getString();
    }

  private:
    std::map<std::string, std::string> jars_;
};

TEST_F(UploadFiles, EachUploadTakesThePlaceOfTheFileBefore) {
    const std::string seededPhoto = addressIn("SELECT photo FROM member WHERE username = 'demo_person'");
    for (const Slot& slot : {kAvatar, kPhoto, kVideo, kLogo}) {
        SCOPED_TRACE(slot.what);
        const bool video = std::string(slot.folder) == "video";
        std::vector<std::string> addresses;
        for (int n = 0; n < 5; ++n) {
            // The first three in one second, the others a second later.
            if (n >= 3) advance(1);
            const std::string bytes = video   ? servicetest::movieBytes(3000 + n)
                                      : n % 2 ? servicetest::jpegBytes(500 + n)
                                              : servicetest::pngBytes(500 + n);
            const Raw raw = send(slot, bytes);
            ASSERT_EQ(raw.json["status"], 1) << raw.body;
            addresses.push_back(addressOf(slot, raw));
        }
        // No address is given twice: the client keeps pictures by address.
        EXPECT_EQ(std::set<std::string>(addresses.begin(), addresses.end()).size(), addresses.size());
        EXPECT_EQ(filesIn(slot.folder), 1u);
        for (size_t n = 0; n + 1 < addresses.size(); ++n)
            EXPECT_EQ(status(addresses[n]), 404) << addresses[n];
        EXPECT_EQ(status(addresses.back()), 200);

        // A refused upload leaves the stored file and the row naming it.
        const Raw refused = send(slot, "<html><body>not a file of its kind</body></html>");
        EXPECT_EQ(refused.json["status"], 0);
        EXPECT_EQ(filesIn(slot.folder), 1u);
        EXPECT_EQ(status(addresses.back()), 200);
    }
    // The company's logo and the member's are the one file.
    EXPECT_EQ(count("SELECT COUNT(*) FROM member m JOIN company c ON c.uid = m.uid "
                    "WHERE m.username = 'demo_company' AND m.logo = c.logo AND m.logo LIKE 'upload/logo/%'"),
              1);
    // The seeded photo the resume and the avatar showed before stays for the others that show it.
    EXPECT_EQ(status(seededPhoto), 200);
}

TEST_F(UploadFiles, ADeletedResumeTakesItsPhotoAndVideoAlong) {
    const std::string seededPhoto = addressIn("SELECT photo FROM resume WHERE id = 1");
    const Fields second = {{"act", "photo"}, {"pid", "2"}};
    const Raw photo = send(kPhoto, servicetest::pngBytes(600), second);
    ASSERT_EQ(photo.json["status"], 1) << photo.body;
    const Raw video = send(kVideo, servicetest::movieBytes(3000), {{"act", "add"}, {"pid", "2"}});
    ASSERT_EQ(video.json["status"], 1) << video.body;
    ASSERT_EQ(filesIn("photo") + filesIn("video"), 2u);

    const Raw deleted = form({{"mact", "delete_resume"},
                              {"phonekey", "520831"},
                              {"username", "demo_person"},
                              {"userpwd", "demo123"},
                              {"pid", "2"}},
                             sessionOf("demo_person"));
    ASSERT_EQ(deleted.json["status"], 1) << deleted.body;
    EXPECT_EQ(filesIn("photo") + filesIn("video"), 0u);
    EXPECT_EQ(status(addressOf(kPhoto, photo)), 404);
    EXPECT_EQ(status(addressOf(kVideo, video)), 404);
    EXPECT_EQ(status(seededPhoto), 200);  // the other resume's seeded photo
}

TEST_F(UploadFiles, AMembersFilesTogetherHaveALimit) {
    config.maxStoredBytes = 1024 * 1024;
    restartService();
    const std::string message = "上传文件总大小不能超过1M";
    const size_t big = 600 * 1024;

    // The seeded photo and video of demo_person count nothing; a video replaced counts no more.
    ASSERT_EQ(send(kVideo, servicetest::movieBytes(big)).json["status"], 1);
    ASSERT_EQ(send(kVideo, servicetest::movieBytes(big + 1)).json["status"], 1);
    const Raw second = send(kVideo, servicetest::movieBytes(big), {{"act", "add"}, {"pid", "2"}});
    EXPECT_EQ(second.json["status"], 0);
    EXPECT_EQ(second.json["errormsg"], message);
    EXPECT_EQ(count("SELECT COUNT(*) FROM resume WHERE id = 2 AND video = ''"), 1);
    EXPECT_EQ(filesIn("video"), 1u);
    // Pictures count too.
    ASSERT_EQ(send(kAvatar, servicetest::pngBytes(300 * 1024)).json["status"], 1);
    const Raw photo = send(kPhoto, servicetest::pngBytes(200 * 1024));
    EXPECT_EQ(photo.json["status"], 0);
    EXPECT_EQ(photo.json["errormsg"], message);
    EXPECT_EQ(filesIn("photo"), 0u);
    // A smaller avatar in place of the larger one still fits.
    EXPECT_EQ(send(kAvatar, servicetest::pngBytes(100 * 1024)).json["status"], 1);
    // Each member has a share of its own.
    const Slot other{
        "person01's video",   "person01", "edit_resume_video", {{"act", "save"}, {"pid", "3"}}, "video_url",
        "20240521093015.mp4", "video",    "video_url"};
    EXPECT_EQ(send(other, servicetest::movieBytes(big)).json["status"], 1);
}

TEST_F(UploadFiles, PicturesAreTakenForWhatTheirBytesAre) {
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    auto header = [&](uint32_t width, uint32_t height) {
        std::string ihdr;
        for (uint32_t value : {width, height}) {
            for (int shift = 24; shift >= 0; shift -= 8)
                ihdr.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
        ihdr += std::string("\x08\x06\x00\x00\x00", 5);
        return signature + servicetest::pngChunk("IHDR", ihdr);
    };
    const std::string html = "<html><script>document.write(document.cookie)</script></html>";
    // A JPEG whose frame header declares 60000 x 60000 pixels.
    std::string wideJpeg = servicetest::jpegBytes(400);
    const size_t frame = wideJpeg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    wideJpeg.replace(frame + 5, 4, "\xEA\x60\xEA\x60");

    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"HTML after the PNG's first bytes", std::string("\x89PNG", 4) + html, "图片格式不正确"},
        {"HTML after a PNG's header", header(16, 16) + html, "图片格式不正确"},
        {"a PNG without its end", header(16, 16) + servicetest::pngChunk("IDAT", "x"), "图片格式不正确"},
        {"a PNG header of 100000 x 100000",
         header(100000, 100000) + servicetest::pngChunk("IDAT", "x") + servicetest::pngChunk("IEND", ""),
         "图片尺寸过大"},
        {"a JPEG header of 60000 x 60000", wideJpeg, "图片尺寸过大"},
        {"HTML after the JPEG's first bytes", std::string("\xFF\xD8\xFF", 3) + html, "图片格式不正确"},
        {"a GIF", std::string("GIF89a\x01\x00\x01\x00", 10), "图片格式不正确"},
    };
    for (const Slot& slot : {kAvatar, kLogo}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(slot.what) + ": " + c.what);
            const Raw raw = send(slot, c.bytes);
            EXPECT_EQ(raw.json["status"], 0);
            EXPECT_EQ(raw.json["errormsg"], c.message);
        }
        EXPECT_EQ(filesIn(slot.folder), 0u);
    }

    // The client calls every picture filename0.png, image/png: stored and served as what it is.
    const Raw jpeg = send(kAvatar, servicetest::jpegBytes(500));
    ASSERT_EQ(jpeg.json["status"], 1) << jpeg.body;
    EXPECT_EQ(addressOf(kAvatar, jpeg).substr(addressOf(kAvatar, jpeg).size() - 4), ".jpg");
    auto served = get(addressOf(kAvatar, jpeg));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(served->body, servicetest::jpegBytes(500));
}

TEST_F(UploadFiles, VideosAreMoviesWithAVideoTrack) {
    std::mt19937 random(20240521);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    const std::string movie = servicetest::movieBytes(4000);
    std::string sound = movie;
    sound.replace(sound.find("vide"), 4, "soun");
    std::string noMoov = movie;
    noMoov.replace(noMoov.find("moov"), 4, "free");

    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"random bytes", noise},
        {"HTML", "<html><script>alert(1)</script></html>"},
        {"a movie's first box then random bytes", movie.substr(0, 28) + noise},
        {"a movie cut short", movie.substr(0, 3000)},
        {"a movie with bytes after its last box", movie + "<html>"},
        {"a movie without a movie box", noMoov},
        {"a movie of sound alone", sound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Raw raw = send(kVideo, c.bytes);
        EXPECT_EQ(raw.json["status"], 0);
        EXPECT_EQ(raw.json["errormsg"], "视频格式不正确");
    }
    EXPECT_EQ(filesIn("video"), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM resume WHERE id = 1 AND video LIKE 'seed/%'"), 1);
    EXPECT_EQ(send(kVideo, movie).json["status"], 1);
}

TEST_F(UploadFiles, TheSeededPicturesAndVideosPassTheChecks) {
    const fs::path seeded = servicetest::seededTemplate() / "files" / "seed";
    size_t pictures = 0, videos = 0;
    for (const auto& entry : fs::recursive_directory_iterator(seeded)) {
        if (!entry.is_regular_file()) continue;
        const std::string extension = entry.path().extension().string();
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        if (extension == ".png") {
            EXPECT_EQ(send(kAvatar, bytes).json["status"], 1);
            ++pictures;
        } else if (extension == ".mp4") {
            EXPECT_EQ(send(kVideo, bytes).json["status"], 1);
            ++videos;
        }
    }
    EXPECT_GT(pictures, 0u);
    EXPECT_EQ(filesIn("avatar"), 1u);
    EXPECT_EQ(filesIn("video"), videos > 0 ? 1u : 0u);
}

TEST_F(UploadFiles, ServedFilesAreNeverSniffed) {
    const Raw avatar = send(kAvatar, servicetest::pngBytes(500));
    ASSERT_EQ(avatar.json["status"], 1);
    const Raw video = send(kVideo, servicetest::movieBytes(4000));
    ASSERT_EQ(video.json["status"], 1);
    const std::string seededPhoto = addressIn("SELECT photo FROM resume WHERE id = 3");
    struct Case {
        std::string path;
        httplib::Headers headers;
        int status;
        const char* type;
    };
    const Case cases[] = {
        {addressOf(kAvatar, avatar), {}, 200, "image/png"},
        {addressOf(kVideo, video), {{"Range", "bytes=0-99"}}, 206, "video/mp4"},
        {seededPhoto, {}, 200, "image/png"},
        {"/data/upload/avatar/none.png", {}, 404, "text/plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto result = get(c.path, c.headers);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->get_header_value("Content-Type"), c.type);
        EXPECT_EQ(result->get_header_value("X-Content-Type-Options"), "nosniff");
    }
}

TEST_F(UploadFiles, NoOneFindsAFileByGuessingItsName) {
    // An address a stranger works out of what anyone may know: the owner (member or resume) and the
    // second of the upload, as older services named files.
    const int64_t uploaded = clock.load();
    std::map<std::string, std::string> stored;
    for (const Slot& slot : {kAvatar, kPhoto, kVideo, kLogo}) {
        SCOPED_TRACE(slot.what);
        const bool video = std::string(slot.folder) == "video";
        const Raw raw = send(slot, video ? servicetest::movieBytes(3000) : servicetest::pngBytes(500));
        ASSERT_EQ(raw.json["status"], 1) << raw.body;
        const std::string address = addressOf(slot, raw);
        const std::regex unguessable("/data/upload/" + std::string(slot.folder) +
                                     "/[0-9a-f]{32}\\.(png|mp4)");
        EXPECT_TRUE(std::regex_match(address, unguessable)) << address;
        stored[slot.folder] = address;
    }
    // The resume goes private: a guest is refused its page, and none of the names around the upload
    // finds its video or photo (or the avatar and logo of its owner and of the company).
    {
        std::lock_guard lock(service->store().mutex());
        service->store().db().exec("UPDATE resume SET display = 2 WHERE id = 1");
    }
    const Raw shown = form({{"mact", "show_resume"}, {"phonekey", "520831"}, {"pid", "1"}});
    EXPECT_EQ(shown.json["errormsg"], "该简历已设为保密") << shown.body;
    const std::pair<const char*, const char*> owners[] = {
        {"video", "1"}, {"photo", "1"}, {"avatar", "1"}, {"logo", "2"}};
    int found = 0;
    for (const auto& [folder, owner] : owners) {
        for (int64_t second = uploaded - 30; second <= uploaded + 30; ++second) {
            for (const char* n : {"", "_2"}) {
                for (const char* ext : {".mp4", ".png", ".jpg"}) {
                    const std::string guess = std::string("/data/upload/") + folder + "/" + owner + "_" +
                                              std::to_string(second) + n + ext;
                    found += status(guess) != 404;
                }
            }
        }
    }
    EXPECT_EQ(found, 0);
    for (const auto& [folder, address] : stored) EXPECT_EQ(status(address), 200) << folder;
    // The seeded files are named so too, but for the default logo: the demo data's names give nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM resume WHERE video <> '' AND video NOT LIKE 'upload/%' AND "
                    "(length(video) <> 47 OR video NOT GLOB 'seed/video/*.mp4')"),
              0);
    EXPECT_GT(count("SELECT COUNT(*) FROM resume WHERE video LIKE 'seed/%'"), 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM member WHERE photo LIKE 'seed/photo/p%'"), 0);
    EXPECT_EQ(status("/data/seed/video/r00.mp4"), 404);
    EXPECT_EQ(status(addressIn("SELECT video FROM resume WHERE id = 3")), 200);
    EXPECT_EQ(status("/data/seed/logo/default.png"), 200);
}

TEST_F(UploadFiles, FilesStoredUnderEarlierNamesStillAnswer) {
    // A store of an earlier service names its files by owner and second: they stay where they are.
    const std::string earlier = "upload/video/1_1700000000.mp4";
    const std::string movie = servicetest::movieBytes(3000);
    fs::create_directories(serviceData.path() / "files" / "upload" / "video");
    std::ofstream(serviceData.path() / "files" / earlier, std::ios::binary) << movie;
    {
        std::lock_guard lock(service->store().mutex());
        service->store().db().exec("UPDATE resume SET video = '" + earlier + "' WHERE id = 1");
    }
    auto result = get("/data/" + earlier);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, movie);
    // A new upload takes its place under a new name, and the earlier file goes with its last row.
    const Raw raw = send(kVideo, servicetest::movieBytes(3100));
    ASSERT_EQ(raw.json["status"], 1) << raw.body;
    EXPECT_EQ(status("/data/" + earlier), 404);
    EXPECT_EQ(status(addressOf(kVideo, raw)), 200);
}

}  // namespace
