// What a stranger who reads the source tries from outside: lines of their own in the service's log,
// hot words bought with searches, changes hidden in links (GET), member names told apart by their
// answer, files of the data folder others can read, and what a reply says of the request itself.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "MemberFixture.h"
#include "net/Form.h"
#include "service/RequestBody.h"
#include "support/StandIn.h"

using servicetest::Fields;
using servicetest::MemberFixture;
using servicetest::Raw;

namespace {

class OutsideAttack : public MemberFixture {
  protected:
    Raw guest(const std::string& mact, const Fields& fields, const std::string& cookie = "") {
        Fields all = {{"mact", mact}, {"phonekey", "520831"}};
        all.insert(all.end(), fields.begin(), fields.end());
        return form(all, cookie);
    }
    std::string login(const std::string& source, const std::string& username, const std::string& password) {
        return from(source, "login",
                    {{"act", "username_login"}, {"username", username}, {"password", password}})
            .json["errormsg"];
    }
    std::string cookieOf(const Raw& reply) {
        std::string cookie;
        for (const std::string& value : reply.cookies) cookie += (cookie.empty() ? "" : "; ") + value;
        return cookie;
    }
    // The hot words as the service shows them, after the counts gathered so far are written.
    std::map<std::string, int64_t> hotWords() {
        service->store().flushCounts();
        std::map<std::string, int64_t> words;
        const Raw shown = guest("hotword", {});
        for (const auto& row : shown.json["data"]) words[row["w_word"]] = row["w_hot"].get<int64_t>();
        return words;
    }
    std::vector<std::string> logLines() {
        service->log().flush();
        std::ifstream log(serviceData.path() / "service.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(OutsideAttack, NoValueAClientSendsPassesForALineOfTheService) {
    const std::string mobile = "13800138001";
    ASSERT_EQ(guest("login", {{"act", "send_code"}, {"mobile", mobile}}).json["status"], 1);
    const std::string sent = lastCode(mobile);
    ASSERT_EQ(sent.size(), 6u);
    // Made-up code lines in every shape a value can take: after a line break of any kind, inside a
    // line, and written as an escape would be.
    const std::string forged = "SMS to " + mobile + ": 999999";
    const std::vector<std::string> values = {
        "x\n2026-12-13 16:00:00 " + forged,
        "x\r\n2026-12-13 16:00:00 " + forged,
        "x\r2026-12-13 16:00:00 " + forged,
        "x\u2028"
        "2026-12-13 16:00:00 " +
            forged,
        "x\u0085"
        "2026-12-13 16:00:00 " +
            forged,
        "x " + forged,
        "x\\n2026-12-13 16:00:00 " + forged,
        "\n" + forged,
    };
    for (const std::string& value : values) {
        guest(value, {});
        guest("login", {{"act", value}});
        guest("jobs", {{"key", value}});
    }
    httplib::Client client("127.0.0.1", service->port());
    client.Get("/nothing%0a2026-12-13%2016:00:00%20SMS%20to%2013800138001:%20999999");
    client.Get("/sphone/index.php?mact=x%0a2026-12-13%2016:00:00%20SMS%20to%2013800138001:%20999999");

    EXPECT_EQ(lastCode(mobile), sent);
    // Every line is one the service began: a time stamp first, and no control character anywhere.
    const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \S.*)");
    int forgedLines = 0;
    for (const std::string& line : logLines()) {
        EXPECT_TRUE(std::regex_match(line, stamp)) << line;
        for (unsigned char c : line) EXPECT_FALSE(c < 0x20 || c == 0x7f) << line;
        EXPECT_EQ(line.find("\u2028"), std::string::npos) << line;
        EXPECT_EQ(line.find("\u0085"), std::string::npos) << line;
        forgedLines += line.find("999999") != std::string::npos;
    }
    EXPECT_GT(forgedLines, 0);  // the attempts are in the log, as text
    // A client's own lookalike of an escaped line is told apart from an escape.
    bool literal = false;
    for (const std::string& line : logLines())
        literal = literal || line.find("x\\\\n2026") != std::string::npos;
    EXPECT_TRUE(literal);
}

TEST_F(OutsideAttack, OnlyPostChangesAnything) {
    const Raw login =
        guest("login", {{"act", "username_login"}, {"username", "demo_company"}, {"password", "demo123"}});
    ASSERT_EQ(login.json["status"], 1) << login.body;
    std::string cookie;
    for (const std::string& value : login.cookies) cookie += (cookie.empty() ? "" : "; ") + value;
    const std::string job = std::to_string(
        count("SELECT id FROM job WHERE deleted = 0 AND uid = (SELECT uid FROM member WHERE username = "
              "'demo_company') ORDER BY id LIMIT 1"));
    const int64_t sessions = count("SELECT COUNT(*) FROM session");
    const int64_t codes = count("SELECT COUNT(*) FROM code");
    const int64_t feedback = count("SELECT COUNT(*) FROM feedback");
    auto live = [&](const std::string& id) {
        return count("SELECT COUNT(*) FROM job WHERE deleted = 0 AND id = " + id) == 1;
    };
    ASSERT_TRUE(live(job));

    // Links a page could hold, followed by a browser with the member's cookie.
    httplib::Client client("127.0.0.1", service->port());
    const httplib::Headers withCookie = {{"Cookie", cookie}};
    const std::vector<std::string> changing = {
        "mact=delete_jobs&&username=demo_company&&id=" + job,
        "mact=refresh_job&&username=demo_company&&id=" + job,
        "mact=loginout&&username=demo_company",
        "mact=login&&act=username_login&&username=demo_person&&password=demo123",
        "mact=login&&act=send_code&&mobile=13800138001",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one request, written on two lines
        "mact=reg&&utype=2&&act=email_reg&&username=linked1&&email=linked1@example.com&&password=secret1&&"
        "password_two=secret1",
        "mact=com_edit_password&&username=demo_company&&oldpassword=demo123&&password_one=taken1&&"
        "password_two=taken1",
        "mact=simple_operation&&act=add&&comname=x&&jobname=y&&amount=1&&district=104&&sdistrict=0&&"
        "detailed=z&&contact=w&&tel=13911112222&&subsite_id=4&&pwd=1234&&validity=7",
        "mact=suggest&&infotype=1&&feedback=linked",
    };
    for (const std::string& query : changing) {
        SCOPED_TRACE(query);
        auto got = client.Get("/sphone/index.php?phonekey=520831&&" + query, withCookie);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, 405);
        EXPECT_EQ(got->get_header_value("Allow"), "POST");
        EXPECT_EQ(got->get_header_value("Set-Cookie"), "");
        const auto reply = base::parseJson(got->body);
        ASSERT_TRUE(reply);
        EXPECT_EQ((*reply)["status"], 0);
        EXPECT_TRUE((*reply)["data"].is_null());
        EXPECT_EQ((*reply)["errormsg"], "此操作只能以POST方式提交");
    }
    EXPECT_TRUE(live(job));
    EXPECT_EQ(count("SELECT COUNT(*) FROM session"), sessions);
    EXPECT_EQ(count("SELECT COUNT(*) FROM member WHERE username = 'linked1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM code"), codes);
    EXPECT_EQ(count("SELECT COUNT(*) FROM feedback"), feedback);
    EXPECT_EQ(guest("company_index", {{"username", "demo_company"}}, cookie).json["status"], 1);

    // What only reads still answers a GET.
    const std::vector<std::string> reading = {"mact=hotword", "mact=jobs&&key=Java&&start=0&&row=5",
                                              "mact=jobs_show&&id=" + job, "mact=news_list&&start=0&&row=5"};
    for (const std::string& query : reading) {
        auto got = client.Get("/sphone/index.php?phonekey=520831&&" + query);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, 200) << query;
        EXPECT_EQ(base::parseJson(got->body).value_or(base::Json())["status"], 1) << query << got->body;
    }
    // The member's own POST still deletes.
    EXPECT_EQ(guest("delete_jobs", {{"username", "demo_company"}, {"id", job}}, cookie).json["errormsg"],
              "删除成功");
    EXPECT_FALSE(live(job));
}

TEST_F(OutsideAttack, AWordCountsOnceADayForEachClient) {
    const std::map<std::string, int64_t> seeded = hotWords();
    ASSERT_EQ(seeded.size(), 10u);
    const std::string advert = "买一送一快来";
    auto searches = [&](const std::string& source, const std::string& mact, const std::string& key,
                        int times) {
        for (int i = 0; i < times; ++i) from(source, mact, {{"key", key}, {"start", "0"}, {"row", "1"}});
    };
    auto counted = [&](const std::string& word) {
        return count("SELECT COALESCE(MAX(w_hot), 0) FROM hotword WHERE w_word = '" + word + "'");
    };
    // One client's hundreds of searches count once, in both searches that count words.
    searches("127.0.0.2", "jobs", advert, 150);
    searches("127.0.0.2", "resumevideo", advert, 50);
    EXPECT_EQ(hotWords(), seeded);
    EXPECT_EQ(counted(advert), 1);
    // Each other client once; and the same client again the next day.
    searches("127.0.0.3", "jobs", advert, 20);
    searches("127.0.0.4", "resumevideo", advert, 20);
    EXPECT_EQ(counted(advert), 3);
    advance(86400);
    searches("127.0.0.2", "jobs", advert, 20);
    EXPECT_EQ(counted(advert), 4);
    // Keys over 10 characters are no hot words.
    searches("127.0.0.2", "jobs", "十一个字的广告词写在这里", 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM hotword WHERE w_word = '十一个字的广告词写在这里'"), 0);
}

TEST_F(OutsideAttack, TheHotWordsKeepABoundedNumberOfRows) {
    const std::map<std::string, int64_t> seeded = hotWords();
    // Distinct words without end: the least searched go, the oldest first; the hot words stay.
    const int words = service::Store::kHotWordRows + 200;
    for (int i = 0; i < words; ++i) {
        service->answer(service::parseFormBody("mact=jobs&&phonekey=520831&&start=0&&row=1&&key=w" +
                                               std::to_string(100000 + i)),
                        {}, {"", "", "127.0.1." + std::to_string(i % 200)});
    }
    EXPECT_EQ(hotWords(), seeded);
    EXPECT_EQ(count("SELECT COUNT(*) FROM hotword"), service::Store::kHotWordRows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM hotword WHERE w_word = 'w100000'"), 0);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM hotword WHERE w_word = 'w" + std::to_string(100000 + words - 1) + "'"),
        1);
}

TEST_F(OutsideAttack, NoAddressAndNoCrowdOfThemStopsTheDaysHotWordCounts) {
    auto counted = [&](const std::string& word) {
        service->store().flushCounts();
        return count("SELECT COALESCE(MAX(w_hot), 0) FROM hotword WHERE w_word = '" + word + "'");
    };
    auto searchFrom = [&](const std::string& source, const std::string& word) {
        const Raw found = from(source, "jobs", {{"key", word}, {"start", "0"}, {"row", "1"}});
        ASSERT_EQ(found.json["status"], 1) << found.body;
    };
    // The day of the service's clock as the searches count it (UTC+8).
    auto today = [&] { return (clock.load() + 8 * 3600) / 86400; };

    // One address counts a share of the day's words; its further distinct words count nothing.
    for (int i = 0; i < 25; ++i) searchFrom("127.0.2.1", "词" + std::to_string(100 + i));
    EXPECT_EQ(counted("词100"), 1);
    EXPECT_EQ(counted("词119"), 1);
    EXPECT_EQ(counted("词120"), 0);
    EXPECT_EQ(counted("词124"), 0);

    // 201,000 distinct words from one address (counted as each of its searches counts them): a word
    // searched afterwards from five other addresses counts five.
    for (int i = 0; i < 201000; ++i)
        service->store().countSearch("洪" + std::to_string(i), "127.0.2.2", today());
    for (int source = 3; source <= 7; ++source) searchFrom("127.0.2." + std::to_string(source), "新词一");
    EXPECT_EQ(counted("新词一"), 5);

    // The next day, 10,000 addresses spend their whole share on 500 words: a word of the day still
    // counts for every address that searches it.
    advance(86400);
    for (int address = 0; address < 10000; ++address) {
        const std::string client =
            "10." + std::to_string(address / 256) + "." + std::to_string(address % 256) + ".9";
        for (int i = 0; i < 20; ++i)
            service->store().countSearch("众" + std::to_string((address * 20 + i) % 500), client, today());
    }
    for (int source = 3; source <= 7; ++source) searchFrom("127.0.2." + std::to_string(source), "新词二");
    EXPECT_EQ(counted("新词二"), 5);
}

TEST_F(OutsideAttack, AnUnknownNameIsRefusedAsAWrongPasswordIs) {
    // The same answers and the same limit for a member's name and a name no member has.
    for (const std::string name : {"demo_person", "nobody_at_all"}) {
        SCOPED_TRACE(name);
        const std::string source = name == "demo_person" ? "127.0.0.2" : "127.0.0.3";
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(login(source, name, "wrong-" + std::to_string(i)), "用户名或密码错误");
        EXPECT_EQ(login(source, name, "wrong-5"), "登录失败次数过多，请1秒后再试");
    }
}

TEST_F(OutsideAttack, AnUnknownNameCostsNoHashAndIsAnsweredAfterTheTimeACheckTakes) {
    // Checks slow enough to measure.
    config.pwhashOps = 3;
    config.pwhashMem = 16 * 1024 * 1024;
    restartService();
    struct Try {
        const char* mact;
        const char* name;
        const char* source;
        std::string answer;
        int hashes;
    };
    const Try tries[] = {
        {"login", "demo_person", "127.0.0.2", "用户名或密码错误", 1},
        {"personal_index", "demo_person", "127.0.0.4", "用户名或密码错误，请重新登录", 1},
        {"login", "nobody_at_all", "127.0.0.3", "用户名或密码错误", 0},
        {"personal_index", "nobody_at_all", "127.0.0.5", "用户名或密码错误，请重新登录", 0},
    };
    for (const Try& attempt : tries) {
        SCOPED_TRACE(std::string(attempt.mact) + " " + attempt.name);
        const int64_t before = service->passwords().slowWork();
        const auto asked = std::chrono::steady_clock::now();
        const Raw reply =
            std::string(attempt.mact) == "login"
                ? from(attempt.source, "login",
                       {{"act", "username_login"}, {"username", attempt.name}, {"password", "wrong-1"}})
                : from(attempt.source, attempt.mact, {{"username", attempt.name}, {"userpwd", "wrong-1"}});
        const auto taken = std::chrono::steady_clock::now() - asked;
        EXPECT_EQ(reply.json["errormsg"], attempt.answer);
        EXPECT_EQ(service->passwords().slowWork() - before, attempt.hashes);
        // No hash, and still no answer sooner than the quickest check of late.
        const auto checks = service->passwords().checkTimes();
        ASSERT_FALSE(checks.empty());
        if (attempt.hashes == 0) EXPECT_GE(taken, *std::min_element(checks.begin(), checks.end()));
    }
}

TEST_F(OutsideAttack, TheDataFolderKeepsItsSecretsToItsOwner) {
    ASSERT_EQ(
        guest("login", {{"act", "username_login"}, {"username", "demo_person"}, {"password", "demo123"}})
            .json["status"],
        1);
    service->log().flush();
    const std::vector<std::string> names = {"kelvaro.db",  "kelvaro.db-wal", "kelvaro.db-shm", "service.log",
                                            "notices.log", "provider.db",    "provider.key",   "secret.key"};
    auto modes = [&](const std::filesystem::path& folder) {
        std::map<std::string, int> found;
        for (const std::string& name : names) {
            struct stat status {};
            if (::stat((folder / name).c_str(), &status) == 0) found[name] = status.st_mode & 0777;
        }
        return found;
    };
    auto expectPrivate = [&](const std::filesystem::path& folder) {
        const auto found = modes(folder);
        for (const char* name :
             {"kelvaro.db", "service.log", "notices.log", "provider.db", "provider.key", "secret.key"})
            EXPECT_TRUE(found.count(name)) << name;
        for (const auto& [name, mode] : found) EXPECT_EQ(mode, 0600) << name;
    };
    expectPrivate(serviceData.path());
    // Files others could read are the owner's alone again after the next start.
    for (const std::string& name : names) ::chmod((serviceData.path() / name).c_str(), 0644);
    restartService();
    expectPrivate(serviceData.path());
    // A new data folder's files are made so, whatever the umask.
    servicetest::TempFolder fresh("kelvaro-service-fresh");
    const mode_t umask = ::umask(0);
    {
        testsupport::StandIn other(fresh.path(), {.store = testsupport::StandInOptions::Store::Empty,
                                                  .clock = clock.load(),
                                                  .pointClient = false});
        other->log().line("written");
        other.stop();
        expectPrivate(fresh.path());
    }
    ::umask(umask);
}

TEST_F(OutsideAttack, CookiesGoOnlyWithRequestsOfTheServicesOwnSite) {
    httplib::Client client("127.0.0.1", service->port());
    auto setCookies = [&](const std::string& body) {
        auto got = client.Post("/sphone/index.php", body, "application/x-www-form-urlencoded");
        std::vector<std::string> values;
        if (!got) return values;
        for (const auto& [name, value] : got->headers)
            if (name == "Set-Cookie") values.push_back(value);
        return values;
    };
    std::vector<std::string> all;
    for (const std::string body :
         {"mact=login&&phonekey=520831&&act=username_login&&username=demo_person&&password=demo123",
          "mact=loginout&&phonekey=520831&&username=demo_person",
          "mact=setpwd&&phonekey=520831&&act=email&&pact=send_code&&email=hr@kelvaro.example"}) {
        const auto values = setCookies(body);
        EXPECT_FALSE(values.empty()) << body;
        all.insert(all.end(), values.begin(), values.end());
    }
    for (const std::string& cookie : all) {
        EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
        EXPECT_NE(cookie.find("; SameSite=Lax"), std::string::npos) << cookie;
    }
}

TEST_F(OutsideAttack, APageShowsTheViewItCounts) {
    struct Page {
        const char* mact;
        const char* table;
    };
    for (const Page page : {Page{"jobs_show", "job"}, Page{"news_show", "news"},
                            Page{"simple_show", "simple_job"}, Page{"simple_resume_show", "simple_resume"}}) {
        SCOPED_TRACE(page.mact);
        const std::string id = std::to_string(count(std::string("SELECT MIN(id) FROM ") + page.table));
        const int64_t stored = count(std::string("SELECT click FROM ") + page.table + " WHERE id = " + id);
        // Views are written together about once a second: each reply counts its own view all the same.
        for (int view = 1; view <= 3; ++view) {
            const Raw shown = guest(page.mact, {{"id", id}});
            ASSERT_EQ(shown.json["status"], 1) << shown.body;
            EXPECT_EQ(shown.json["data"]["click"], stored + view);
            if (view == 2) service->store().flushCounts();
        }
        service->store().flushCounts();
        EXPECT_EQ(count(std::string("SELECT click FROM ") + page.table + " WHERE id = " + id), stored + 3);
    }
    // The news page the client's web view shows says the same.
    const std::string news = std::to_string(count("SELECT MIN(id) FROM news"));
    const int64_t stored = count("SELECT click FROM news WHERE id = " + news);
    httplib::Client client("127.0.0.1", service->port());
    auto page = client.Get("/sphone/index.php?mact=news_show&&phonekey=520831&&id=" + news);
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("浏览：" + std::to_string(stored + 1) + "次"), std::string::npos) << page->body;
}

TEST_F(OutsideAttack, AnUploadOntoAFullDiskIsAnsweredAsSuch) {
    if (std::system("unshare -m true") != 0) GTEST_SKIP() << "no private mounts here";
    // A small file system of its own, filled to the last byte, in a mount namespace of a helper; the
    // service reaches it through the helper's root, as the folder of its uploads.
    servicetest::TempFolder full("kelvaro-service-full-upload");
    const std::string mount = (full.path() / "disk").string();
    std::filesystem::create_directories(mount);
    FILE* helper = ::popen(("exec unshare -m sh -c 'mount -t tmpfs -o size=1m tmpfs " + mount + " && mkdir " +
                            mount + "/photo " + mount + "/avatar " + mount + "/logo " + mount +
                            "/video && (dd if=/dev/zero of=" + mount +
                            "/filler bs=4k >/dev/null 2>&1; true) && echo $$ && exec sleep 600'")
                               .c_str(),
                           "r");
    ASSERT_TRUE(helper);
    char line[32] = {};
    const bool started = std::fgets(line, sizeof line, helper) != nullptr;
    const int pid = started ? std::atoi(line) : 0;
    if (pid > 0) {
        std::filesystem::create_directory_symlink("/proc/" + std::to_string(pid) + "/root" + mount,
                                                  serviceData.path() / "files" / "upload");
        const Raw login =
            guest("login", {{"act", "username_login"}, {"username", "demo_person"}, {"password", "demo123"}});
        const int64_t named = count("SELECT COUNT(*) FROM member WHERE photo LIKE 'upload/%'");
        const Raw stored =
            upload({{"phonekey", "520831"},
                    {"mact", "avatar_photo"},
                    {"username", "demo_person"},
                    {"act", "avatar"}},
                   "uploadedfile", "filename0.png", servicetest::pngBytes(200 * 1024), cookieOf(login));
        EXPECT_EQ(stored.json["status"], 0) << stored.body;
        EXPECT_EQ(stored.json["errormsg"], "服务器存储空间已满，请稍后再试");
        EXPECT_EQ(count("SELECT COUNT(*) FROM member WHERE photo LIKE 'upload/%'"), named);
        ::kill(pid, SIGKILL);
    }
    ::pclose(helper);
    ASSERT_GT(pid, 0) << "the helper holding the full file system did not start";
}

}  // namespace
