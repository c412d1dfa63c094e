// Reading requests and choosing the operation: the body format, the dispatch refusals, the pages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

#include "ServiceFixture.h"
#include "service/RequestBody.h"
#include "service/http/Http.h"
#include "service/http/HttpFraming.h"

using servicetest::ServiceFixture;

namespace {

// Results are compared as ordered lists of pairs, so duplicate names, empty names and empty values
// all stay visible; a comparison through a map would hide them.
TEST(FormBody, DecodesExactlyWhatTheClientEncodes) {
    struct Case {
        const char* body;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    // Splitting comes before decoding: `a=x%26%26y` is cut at the literal `&&` first, so its
    // escaped ampersands end up inside the value. In `&&&&a=&&b&&=v&&` the empty pieces vanish,
    // `a=` and `b` both give an empty value, and `=v` gives an empty name. Only the first `=`
    // divides a field, and malformed escapes such as `%zz` and `%4` stay as written.
    const Case cases[] = {
        {"a=1&&b=2", {{"a", "1"}, {"b", "2"}}},
        {"a=x%26%26y&&b=1+1%3D2", {{"a", "x&&y"}, {"b", "1+1=2"}}},
        {"a=100%25&&b=%zz%4", {{"a", "100%"}, {"b", "%zz%4"}}},
        {"&&&&a=&&b&&=v&&", {{"a", ""}, {"b", ""}, {"", "v"}}},
        {"a=b=c&&a=second", {{"a", "b=c"}, {"a", "second"}}},
        {"k=%E4%B8%AD&&raw=中", {{"k", "中"}, {"raw", "中"}}},
        {"single&one=1", {{"single&one", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(service::parseFormBody(c.body).items(), c.fields);
    }
    EXPECT_EQ(*service::parseFormBody("a=first&&a=second").find("a"), "first");
    // A query string is also cut at a single `&`, where a form body keeps it as part of the name,
    // as in `single&one=1` above.
    EXPECT_EQ(service::parseQuery("mact=x&&id=3&y=4").items(),
              (std::vector<std::pair<std::string, std::string>>{{"mact", "x"}, {"id", "3"}, {"y", "4"}}));
}

TEST(MultipartBody, PartsFieldsAndFiles) {
    // The file's content holds a line starting with `--B` that goes on with `-not-yet`. A
    // delimiter must be followed by a line end or by `--`, so a search for the bare prefix would
    // cut the content short here.
    const std::string body =
        "--B\r\nContent-Disposition: form-data; name=\"mact\"\r\n\r\nlogo\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"username\"\r\n\r\na%26b+c\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"uploadedfile\"; filename=\"../../x\"\r\n"
        "Content-Type: image/png\r\n\r\n\x89PNG\r\n--B-not-yet\r\n"
        "--B--\r\n";
    auto parsed = service::parseMultipart(body, "B");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed->fields.find("mact"), "logo");
    EXPECT_EQ(*parsed->fields.find("username"), "a%26b+c");  // taken as it is
    ASSERT_EQ(parsed->files.size(), 1u);
    // The client's file name comes through unchanged, directories included, so code that uses it
    // cannot take it for a plain name.
    EXPECT_EQ(parsed->files[0].filename, "../../x");
    EXPECT_EQ(parsed->files[0].content, "\x89PNG\r\n--B-not-yet");
    // Cut short: none, or the complete parts when asked for the head.
    EXPECT_FALSE(service::parseMultipart(body.substr(0, 150), "B"));
    // The first two parts fill 123 bytes, so a cut at 150 falls inside the headers of the file
    // part. The strict parse gives nothing, while the head parse still yields the parts that were
    // already closed.
    auto head = service::parseMultipart(body.substr(0, 150), "B", true);
    ASSERT_TRUE(head);
    EXPECT_EQ(*head->fields.find("mact"), "logo");
    EXPECT_FALSE(service::parseMultipart("no boundary here", "B"));
    EXPECT_EQ(service::http::multipartBoundary("multipart/form-data; boundary=0xKhTmLbOuNdArY"),
              "0xKhTmLbOuNdArY");
    // The media type matches in any letter case, other parameters are passed over, and quotes are
    // removed so that a boundary may contain a space. The next check shows that a boundary
    // parameter alone is not enough: the type must be multipart.
    EXPECT_EQ(service::http::multipartBoundary("Multipart/Form-Data; charset=x; boundary=\"q q\""), "q q");
    EXPECT_FALSE(service::http::multipartBoundary("text/plain; boundary=x"));
}

class DispatchTest : public ServiceFixture {};

TEST(MultipartBody, ABodyInAFileReadsAsTheSameParts) {
    // A body in a file is searched in pieces of 64 KB: its delimiters stand across their ends, and far
    // past the first.
    const std::string field = "--B\r\nContent-Disposition: form-data; name=\"mact\"\r\n\r\nlogo\r\n";
    const std::string fileHead =
        "--B\r\nContent-Disposition: form-data; name=\"uploadedfile\"; filename=\"a.png\"\r\n\r\n";
    const std::string closing = "\r\n--B--\r\n";
    servicetest::TempFolder folder("kelvaro-spooled-body");
    // The closing delimiter is 9 bytes long. Starting at 65528, eight of them lie before the 64 KB
    // edge and one after; each step moves it on until it starts at 65537, just past the edge.
    // Adding 3 * 65536 repeats the same alignments at a later edge.
    for (size_t delimiterAt = 65536 - 8; delimiterAt <= 65536 + 1; ++delimiterAt) {
        for (const size_t far : {size_t{0}, size_t{3 * 65536}}) {
            const size_t at = delimiterAt + far;
            SCOPED_TRACE(at);
            std::string bytes = field + fileHead;
            // The filler makes the closing delimiter start exactly at `at`. The subtraction is
            // unsigned, so the two part heads must stay shorter than the smallest offset, 65528.
            bytes += std::string(at - bytes.size(), 'v');
            bytes += closing;
            const auto file = folder.path() / "body";
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before the file is opened for reading.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            const service::http::Body body = service::http::Body::fromFile(fd, bytes.size());
            ASSERT_TRUE(body.inFile());
            EXPECT_EQ(body.find("\r\n--B--"), at);
            // Offsets are absolute in the whole body. Starting one byte past the delimiter must
            // find nothing, even though the same prefix also stands earlier, between the two
            // parts.
            EXPECT_EQ(body.find("\r\n--B", at + 1), std::string::npos);
            // For a body in a file the third argument limits what the fields may hold; the
            // in-memory call above passes a flag for reading the head there.
            const auto inFile = service::parseMultipart(body, "B", 1024);
            const auto inMemory = service::parseMultipart(bytes, "B");
            ASSERT_TRUE(inFile && inMemory);
            EXPECT_EQ(inFile->fields.items(), inMemory->fields.items());
            ASSERT_EQ(inFile->files.size(), 1u);
            EXPECT_EQ(inFile->files[0].content.size(), at - field.size() - fileHead.size());
            EXPECT_EQ(inFile->files[0].content, inMemory->files[0].content);
            EXPECT_FALSE(inFile->overlong);
            // Fields over what the form may hold keep none.
            const auto tight = service::parseMultipart(body, "B", 3);
            // Going over the limit is not a failed parse: a result still comes back, with
            // `overlong` set and no fields. Here `logo` alone is four bytes against a limit of
            // three.
            ASSERT_TRUE(tight);
            EXPECT_TRUE(tight->overlong);
            EXPECT_TRUE(tight->fields.items().empty());
        }
    }
}

TEST_F(DispatchTest, RefusalsBeforeAnyOperation) {
    struct Case {
        std::string body;
        const char* message;
    };
    // The cases also fix which refusal wins: `mact=jobs` without a key is told about the key, not
    // the operation. The key is compared exactly, so a trailing space fails. Text must be valid
    // UTF-8 both after decoding (`%FF%FE`) and as raw bytes in a field name (`\xC3` with no
    // continuation byte).
    const Case cases[] = {
        {"", "缺少操作名"},
        {"phonekey=520831&&mact=", "缺少操作名"},
        {"mact=(null)&&phonekey=520831", "缺少操作名"},
        {"mact=jobs", "客户端密钥错误"},
        {"mact=jobs&&phonekey=520832", "客户端密钥错误"},
        {"mact=jobs&&phonekey=520831 ", "客户端密钥错误"},
        {"mact=drop_table&&phonekey=520831", "未知的操作：drop_table"},
        {"mact=login&&phonekey=520831", "未知的操作类型："},
        {"mact=login&&phonekey=520831&&act=admin", "未知的操作类型：admin"},
        {"mact=jobs&&phonekey=520831&&key=%FF%FE", "请求内容编码错误"},
        {"mact=jobs&&phonekey=520831&&k\xC3=1", "请求内容编码错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto raw = post(c.body);
        // A refusal is an ordinary HTTP 200; clients learn of it from `status` and `errormsg` in
        // the JSON.
        EXPECT_EQ(raw.http, 200);
        EXPECT_EQ(raw.json["status"], 0);
        EXPECT_EQ(raw.json["errormsg"], c.message);
        EXPECT_TRUE(raw.json["data"].is_null());
    }
    // Field order never matters, the first of two equal names counts, "+" stays a plus.
    EXPECT_EQ(post("phonekey=520831&&mact=hotword").json["status"], 1);
    EXPECT_EQ(post("mact=hotword&&phonekey=520831&&phonekey=1").json["status"], 1);
    EXPECT_EQ(post("mact=hotword&&phonekey=1&&phonekey=520831").json["status"], 0);
    const auto plus = post("mact=jobs&&phonekey=520831&&key=C%2B%2B&&subsite_id=0");
    ASSERT_EQ(plus.json["status"], 1);
    for (const auto& row : plus.json["data"])
        EXPECT_NE(row["jobs_name"].get<std::string>().find("C++"), std::string::npos);
}

TEST_F(DispatchTest, ReplyShapeAndGetRequests) {
    httplib::Client client("127.0.0.1", service->port());
    auto got = client.Get("/sphone/index.php?mact=hotword&&phonekey=520831");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->get_header_value("Content-Type"), "application/json; charset=utf-8");
    auto json = base::parseJson(got->body);
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["status"], 1);
    EXPECT_EQ((*json)["errormsg"], "");
    EXPECT_TRUE((*json)["data"].is_array());
    for (const char* path : {"/other.php", "/sphone/other.php", "/data/../secret.key"}) {
        auto missing = client.Get(path);
        ASSERT_TRUE(missing);
        EXPECT_EQ(missing->status, 404) << path;
    }
    auto home = client.Get("/");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->status, 200);
    EXPECT_NE(home->body.find("Kelvaro"), std::string::npos);
}

TEST_F(DispatchTest, NewsArticlePage) {
    httplib::Client client("127.0.0.1", service->port());
    // Read before the page is fetched, so the check below depends on the increase and not on the
    // stored starting value.
    const int64_t clicks = count("SELECT click FROM news WHERE id = 1");
    auto page = client.Get("/sphone/index.php?mact=news_show&&phonekey=520831&&id=1");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page->body.find("<h1>"), std::string::npos);
    EXPECT_NE(page->body.find("width=device-width"), std::string::npos);
    EXPECT_NE(page->body.find("<p>"), std::string::npos);
    EXPECT_EQ(page->body.find("<script"), std::string::npos);
    EXPECT_EQ(count("SELECT click FROM news WHERE id = 1"), clicks + 1);
    auto wrongKey = client.Get("/sphone/index.php?mact=news_show&&phonekey=1&&id=1");
    ASSERT_TRUE(wrongKey);
    // The article page reports refusals through the HTTP status, 403 for a wrong key and 404 for
    // an unknown article, unlike the JSON operations, which answer 200 with `status` 0.
    EXPECT_EQ(wrongKey->status, 403);
    EXPECT_NE(wrongKey->body.find("客户端密钥错误"), std::string::npos);
    auto missing = client.Get("/sphone/index.php?mact=news_show&&phonekey=520831&&id=9999");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_NE(missing->body.find("该资讯不存在或已删除"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(DispatchTest, OneLogLinePerRequest) {
    post("mact=hotword&&phonekey=520831");
    post("mact=login&&phonekey=520831&&act=username_login&&username=demo_person&&password=wrong-password");
    // The file is read while the service is still running, so lines still held by the logger must
    // be written out first.
    service->log().flush();
    std::ifstream log(serviceData.path() / "service.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        // Only lines with an operation are kept, so anything else the service logs does not change
        // the count.
        if (line.find(" op=") != std::string::npos) lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 2u);
    // A request without an `act` is logged with `-` in its place, which keeps the columns aligned
    // for searching.
    EXPECT_NE(lines[0].find("op=hotword act=- status=1 time="), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("op=login act=username_login status=0"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("用户名或密码错误"), std::string::npos);
    // The log records the reason for a failed login but must not contain the password that was
    // tried.
    EXPECT_EQ(lines[1].find("wrong-password"), std::string::npos);
}

// The first store is closed at the end of its block, so what the second one sees must have come
// from the file.
TEST(StoreSchema, ReopeningKeepsRowsAndVersion) {
    servicetest::TempFolder folder("kelvaro-store");
    const auto file = folder.path() / "kelvaro.db";
    {
        service::Store store(file);
        // A new store counts as empty although its tables already exist: the insert that follows
        // needs no further setup.
        EXPECT_TRUE(store.empty());
        store.db().exec("INSERT INTO hotword (w_word, w_hot) VALUES ('保留', 3)");
    }
    service::Store again(file);
    EXPECT_EQ(again.db().execAndGet("PRAGMA user_version").getInt(), service::Store::schemaVersion());
    EXPECT_EQ(again.db().execAndGet("SELECT w_hot FROM hotword WHERE w_word = '保留'").getInt(), 3);
    // SQLite records WAL mode in the database file itself, so it holds across connections.
    EXPECT_EQ(again.db().execAndGet("PRAGMA journal_mode").getString(), "wal");
}

}  // namespace
