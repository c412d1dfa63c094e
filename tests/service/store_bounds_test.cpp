// What keeps the store from growing without end under a few clients: what one member and one client
// address may add in a span of time (uploaded bytes, feedback, published jobs), and a write-ahead log
// that stays bounded under reads and writes that never pause and is emptied when the service is quiet.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "MemberFixture.h"
#include "service/RequestBody.h"

using servicetest::Fields;
using servicetest::MemberFixture;
using servicetest::Raw;

namespace {

namespace fs = std::filesystem;

class StoreBounds : public MemberFixture {
  protected:
    // An avatar of `bytes` uploaded by a person, from the loopback's own address.
    Raw avatar(const std::string& username, const std::string& cookie, size_t bytes) {
        return upload(
            {{"phonekey", "520831"}, {"mact", "avatar_photo"}, {"username", username}, {"act", "avatar"}},
            "uploadedfile", "filename0.png", servicetest::pngBytes(bytes), cookie);
    }
    // The same from another client address, answered as the script answers it.
    base::Json avatarFrom(const std::string& address, const std::string& username, const std::string& cookie,
                          size_t bytes) {
        service::Fields fields =
            service::parseFormBody("mact=avatar_photo&&phonekey=520831&&act=avatar&&username=" + username);
        // The part's content is read where it stands.
        const std::string picture = servicetest::pngBytes(bytes);
        std::vector<service::FilePart> files = {{"uploadedfile", "filename0.png", "image/png", picture}};
        const auto answered = service->answer(std::move(fields), std::move(files),
                                              {cookie.substr(cookie.find('=') + 1), "", address});
        return base::parseJson(answered.body).value_or(base::Json());
    }
    size_t uploadedFiles() {
        const fs::path dir = serviceData.path() / "files" / "upload";
        size_t n = 0;
        if (fs::exists(dir))
            for (const auto& entry : fs::recursive_directory_iterator(dir)) n += entry.is_regular_file();
        return n;
    }
    Fields job(const std::string& name) {
        return {{"act", "save"},       {"add_mode", "1"},
                {"jobs_name", name},   {"nature", "1"},
                {"topclass", "5"},     {"category", "52"},
                {"subclass", "522"},   {"amount", "3"},
                {"district", "104"},   {"subsite_id", "4"},
                {"wage", "3"},         {"education", "2"},
                {"experience", "1"},   {"contents", "理货、盘点"},
                {"contact", "王先生"}, {"telephone", "13910000001"},
                {"email", ""}};
    }
    Raw publish(const std::string& source, const std::string& company, const std::string& name) {
        Fields fields = {{"username", company}, {"userpwd", "demo123"}};
        for (const auto& field : job(name)) fields.push_back(field);
        return from(source, "add_jobs", fields);
    }
};

TEST_F(StoreBounds, UploadsAreLimitedPerMemberAndPerClientAddressADay) {
    config.uploadBytesPerMemberDay = 600 * 1024;
    config.uploadBytesPerAddressDay = 1000 * 1024;
    restartService();
    const std::string refusal = "今日上传文件已达上限，请明天再试";
    const std::string first = sessionOf("demo_person");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(avatar("demo_person", first, 200 * 1024).json["status"], 1) << i;
    // The member's fourth picture of the day passes its share: refused, the stored picture stays.
    const int64_t files = static_cast<int64_t>(uploadedFiles());
    const std::string photo =
        std::to_string(count("SELECT length(photo) FROM member WHERE username = 'demo_person'"));
    const Raw over = avatar("demo_person", first, 200 * 1024);
    EXPECT_EQ(over.json["status"], 0);
    EXPECT_EQ(over.json["errormsg"], refusal);
    EXPECT_TRUE(over.json["data"].is_null());
    EXPECT_EQ(static_cast<int64_t>(uploadedFiles()), files);
    EXPECT_EQ(std::to_string(count("SELECT length(photo) FROM member WHERE username = 'demo_person'")),
              photo);

    // Another member on the same address has the address's remaining 400 KB.
    const std::string second = sessionOf("person01");
    EXPECT_EQ(avatar("person01", second, 200 * 1024).json["status"], 1);
    EXPECT_EQ(avatar("person01", second, 200 * 1024).json["status"], 1);
    EXPECT_EQ(avatar("person01", second, 200 * 1024).json["errormsg"], refusal);
    // From an address of its own it uploads again, up to its own share.
    EXPECT_EQ(avatarFrom("127.0.0.9", "person01", second, 150 * 1024)["status"], 1);
    EXPECT_EQ(avatarFrom("127.0.0.9", "person01", second, 100 * 1024)["errormsg"], refusal);
    EXPECT_EQ(avatarFrom("127.0.0.9", "person02", sessionOf("person02"), 100 * 1024)["status"], 1);

    // A day later the shares are back.
    advance(86400);
    EXPECT_EQ(avatar("demo_person", sessionOf("demo_person"), 200 * 1024).json["status"], 1);
}

TEST_F(StoreBounds, FeedbackIsLimitedPerClientAddressAnHour) {
    const int64_t before = count("SELECT COUNT(*) FROM feedback");
    auto send = [&](const std::string& source) {
        return from(source, "suggest",
                    {{"infotype", "2"}, {"feedback", "职位信息过期了"}, {"tel", "13800000000"}});
    };
    const int limit = config.feedbackPerAddressHour;
    ASSERT_GT(limit, 0);
    for (int i = 0; i < limit; ++i) ASSERT_EQ(send("127.0.0.2").json["status"], 1) << i;
    const Raw over = send("127.0.0.2");
    EXPECT_EQ(over.json["status"], 0);
    EXPECT_EQ(over.json["errormsg"], "反馈次数过多，请一小时后再试");
    EXPECT_EQ(count("SELECT COUNT(*) FROM feedback"), before + limit);
    // Other addresses are not held up; the address's share comes back within the hour.
    EXPECT_EQ(send("127.0.0.3").json["status"], 1);
    advance(3000);
    EXPECT_EQ(send("127.0.0.2").json["status"], 0);
    advance(600);
    EXPECT_EQ(send("127.0.0.2").json["status"], 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM feedback"), before + limit + 2);
}

TEST_F(StoreBounds, JobPublishingIsLimitedPerCompanyAndPerClientAddressAnHour) {
    config.jobsPerCompanyHour = 3;
    config.jobsPerAddressHour = 5;
    restartService();
    const std::string refusal = "发布职位次数过多，请一小时后再试";
    const int64_t before = count("SELECT COUNT(*) FROM job");
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(publish("127.0.0.2", "demo_company", "理货员" + std::to_string(i)).json["status"], 1) << i;
    // The company's fourth job of the hour: refused, and so is opening the form for another.
    const Raw over = publish("127.0.0.2", "demo_company", "理货员3");
    EXPECT_EQ(over.json["status"], 0);
    EXPECT_EQ(over.json["errormsg"], refusal);
    const Raw form =
        from("127.0.0.2", "add_jobs", {{"username", "demo_company"}, {"userpwd", "demo123"}, {"act", "add"}});
    EXPECT_EQ(form.json["errormsg"], refusal);
    // Deleting a job gives no share back.
    const std::string newest = std::to_string(count("SELECT MAX(id) FROM job"));
    EXPECT_EQ(from("127.0.0.2", "delete_jobs",
                   {{"username", "demo_company"}, {"userpwd", "demo123"}, {"id", newest}})
                  .json["status"],
              1);
    EXPECT_EQ(publish("127.0.0.2", "demo_company", "理货员4").json["errormsg"], refusal);
    // Another company on the same address has what is left of the address's share.
    EXPECT_EQ(publish("127.0.0.2", "hr02", "分拣员1").json["status"], 1);
    EXPECT_EQ(publish("127.0.0.2", "hr02", "分拣员2").json["status"], 1);
    EXPECT_EQ(publish("127.0.0.2", "hr02", "分拣员3").json["errormsg"], refusal);
    EXPECT_EQ(publish("127.0.0.3", "hr02", "分拣员3").json["status"], 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM job"), before + 6);
    // An hour later the company publishes again.
    advance(3600);
    EXPECT_EQ(publish("127.0.0.2", "demo_company", "理货员5").json["status"], 1);
}

TEST_F(StoreBounds, MicroPostsAreLimitedPerClientAddressAnHour) {
    config.postsPerAddressHour = 2;
    restartService();
    const std::string refusal = "发布次数过多，请一小时后再试";
    auto post = [&](const std::string& source, const std::string& mact) {
        const bool job = mact == "simple_operation";
        Fields fields = {{"act", "add"},           {"district", "104"},    {"sdistrict", "0"},
                         {"detailed", "装卸货物"}, {"tel", "13911112222"}, {"subsite_id", "4"},
                         {"pwd", "1234"},          {"validity", "7"}};
        if (job) {
            fields.insert(fields.end(),
                          {{"comname", "某物流"}, {"jobname", "搬运工"}, {"amount", "1"}, {"contact", "王"}});
        } else {
            fields.insert(fields.end(), {{"uname", "小王"},
                                         {"sex", "1"},
                                         {"sex_cn", "男"},
                                         {"birthday", "1990-01-01"},
                                         {"experience", "1"},
                                         {"experience_cn", "1年以下"},
                                         {"category", "搬运"}});
        }
        return from(source, mact, fields);
    };
    const int64_t before =
        count("SELECT (SELECT COUNT(*) FROM simple_job) + (SELECT COUNT(*) FROM simple_resume)");
    EXPECT_EQ(post("127.0.0.2", "simple_operation").json["status"], 1);
    EXPECT_EQ(post("127.0.0.2", "simple_resume_operation").json["status"], 1);
    // Micro job posts and micro resumes share the address's hour.
    EXPECT_EQ(post("127.0.0.2", "simple_operation").json["errormsg"], refusal);
    EXPECT_EQ(post("127.0.0.2", "simple_resume_operation").json["errormsg"], refusal);
    EXPECT_EQ(post("127.0.0.3", "simple_operation").json["status"], 1);
    EXPECT_EQ(count("SELECT (SELECT COUNT(*) FROM simple_job) + (SELECT COUNT(*) FROM simple_resume)"),
              before + 3);
    advance(3600);
    EXPECT_EQ(post("127.0.0.2", "simple_resume_operation").json["status"], 1);
}

TEST_F(StoreBounds, SessionsGoOnceEndedOrLongExpiredAndAMemberKeepsItsNewest) {
    config.sessionsPerMember = 5;
    restartService();
    auto sessions = [&](const std::string& username) {
        return count("SELECT COUNT(*) FROM session WHERE uid = (SELECT uid FROM member WHERE username = '" +
                     username + "')");
    };
    auto live = [&](const std::string& cookie) {
        return form({{"mact", "personal_index"}, {"phonekey", "520831"}, {"username", "demo_person"}}, cookie)
                   .json["status"] == 1;
    };
    // Logins without end from one address keep a member's newest sessions only.
    std::vector<std::string> cookies;
    cookies.reserve(40);
    for (int i = 0; i < 40; ++i) cookies.push_back(sessionOf("demo_person"));
    EXPECT_EQ(sessions("demo_person"), 5);
    EXPECT_TRUE(live(cookies.back()));
    EXPECT_TRUE(live(cookies[35]));
    EXPECT_FALSE(live(cookies.front()));
    // A logout takes its session's row along.
    const Raw out =
        form({{"mact", "loginout"}, {"phonekey", "520831"}, {"username", "demo_person"}}, cookies.back());
    EXPECT_EQ(out.json["errormsg"], "已退出登录");
    EXPECT_EQ(sessions("demo_person"), 4);
    // A session idle past its lifetime stays a day more (its logout still counts), then goes at a
    // login of anyone.
    sessionOf("person01");
    advance(config.sessionTtl + 1);
    sessionOf("person02");
    EXPECT_EQ(sessions("person01"), 1);
    advance(86400);
    sessionOf("person02");
    EXPECT_EQ(sessions("person01"), 0);
    EXPECT_EQ(sessions("demo_person"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM session"), 2);
}

TEST_F(StoreBounds, TheLogStartsAnewBySizeKeepingAFew) {
    config.logBytes = 4096;
    config.logFiles = 2;
    restartService();
    const fs::path log = serviceData.path() / "service.log";
    auto kept = [&](int n) { return fs::path(log.string() + "." + std::to_string(n)); };
    const Raw sent =
        form({{"mact", "login"}, {"phonekey", "520831"}, {"act", "send_code"}, {"mobile", "13800138001"}});
    ASSERT_EQ(sent.json["status"], 1) << sent.body;
    const std::string code = lastCode("13800138001");
    ASSERT_EQ(code.size(), 6u);
    // Requests until the file has started anew: the code is still found, in the file kept.
    for (int i = 0; i < 1000 && !fs::exists(kept(1)); ++i) {
        form({{"mact", "hotword"}, {"phonekey", "520831"}});
        service->log().flush();
    }
    ASSERT_TRUE(fs::exists(kept(1)));
    EXPECT_EQ(lastCode("13800138001"), code);
    // However many requests, two earlier files are kept, none much over the size, each the owner's alone.
    for (int i = 0; i < 400; ++i) {
        form({{"mact", "hotword"}, {"phonekey", "520831"}});
        service->log().flush();
    }
    EXPECT_TRUE(fs::exists(kept(2)));
    EXPECT_FALSE(fs::exists(kept(3)));
    for (const fs::path& file : {log, kept(1), kept(2)}) {
        SCOPED_TRACE(file.string());
        EXPECT_LE(fs::file_size(file), 4096u + 512u);
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST_F(StoreBounds, TheWriteAheadLogStaysBoundedUnderEndlessReadsAndWritesAndEmptiesWhenQuiet) {
    service::Store& store = service->store();
    constexpr int64_t kLimit = 2 * 1024 * 1024;
    store.setWalLimit(kLimit);
    const fs::path wal = serviceData.path() / "kelvaro.db-wal";
    auto walBytes = [&] {
        std::error_code error;
        const auto size = fs::file_size(wal, error);
        return error ? int64_t(0) : static_cast<int64_t>(size);
    };

    // Two readers in relay: each holds its read until the other has begun a new one, so that some read
    // is always under way, as under a steady load of searches.
    std::atomic<bool> stop{false};
    std::atomic<int64_t> begun[2] = {0, 0};
    std::vector<std::thread> readers;
    readers.reserve(2);
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&, r] {
            while (!stop) {
                store.read([&](SQLite::Database& db) {
                    db.execAndGet("SELECT COUNT(*) FROM feedback");
                    const int64_t seen = begun[1 - r].load();
                    ++begun[r];
                    while (!stop && begun[1 - r].load() == seen) std::this_thread::yield();
                });
            }
        });
    }
    // Writes without a pause on a thread of their own, rows of 8 KB added and taken away again (some
    // 30 MB through the log), while the store's background round runs again and again: at most three
    // writes between the ends of two rounds, as a second holds many writes but one round.
    std::atomic<int> sinceRound{0};
    std::atomic<bool> written{false};
    std::thread writer([&] {
        for (int round = 0; round < 100; ++round) {
            while (sinceRound.load() >= 3) std::this_thread::yield();
            store.write([&](SQLite::Database& db) {
                if (round % 2 == 0) {
                    db.exec(
                        "INSERT INTO feedback (infotype, feedback, addtime) SELECT 1, hex(randomblob(4096)), "
                        "0 "
                        "FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32) "
                        "SELECT i FROM n)");
                } else {
                    db.exec("DELETE FROM feedback WHERE addtime = 0");
                }
            });
            ++sinceRound;
        }
        written = true;
    });
    int64_t largest = 0;
    while (!written) {
        largest = std::max(largest, walBytes());
        store.maintain();
        sinceRound = 0;
    }
    writer.join();
    stop = true;
    for (auto& reader : readers) reader.join();
    // The limit, and what the writes between two rounds may add to it.
    EXPECT_LE(largest, kLimit + 2 * 1024 * 1024);

    // Once nothing has happened for a round, the log is emptied.
    store.maintain();
    store.maintain();
    EXPECT_EQ(walBytes(), 0);
}

TEST_F(StoreBounds, AWriteThatTakesTheLogPastItsLimitCutsItBackUnderSteadyReads) {
    service::Store& store = service->store();
    constexpr int64_t kLimit = 2 * 1024 * 1024;
    store.setWalLimit(kLimit);
    const fs::path wal = serviceData.path() / "kelvaro.db-wal";
    auto walBytes = [&] {
        std::error_code error;
        const auto size = fs::file_size(wal, error);
        return error ? int64_t(0) : static_cast<int64_t>(size);
    };
    // Readers in relay, as above: some read is always under way.
    std::atomic<bool> stop{false};
    std::atomic<int64_t> begun[2] = {0, 0};
    std::vector<std::thread> readers;
    readers.reserve(2);
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&, r] {
            while (!stop) {
                store.read([&](SQLite::Database& db) {
                    db.execAndGet("SELECT COUNT(*) FROM feedback");
                    const int64_t seen = begun[1 - r].load();
                    ++begun[r];
                    while (!stop && begun[1 - r].load() == seen) std::this_thread::yield();
                });
            }
        });
    }
    // Writes of 512 KB without a pause (some 30 MB through the log), the store's round left to itself:
    // the log never holds much more than its limit, whatever a second's writes add.
    int64_t largest = 0;
    for (int round = 0; round < 120; ++round) {
        store.write([&](SQLite::Database& db) {
            if (round % 2 == 0) {
                db.exec(
                    "INSERT INTO feedback (infotype, feedback, addtime) SELECT 1, hex(randomblob(4096)), 0 "
                    "FROM "
                    "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 64) SELECT i "
                    "FROM n)");
            } else {
                db.exec("DELETE FROM feedback WHERE addtime = 0");
            }
        });
        largest = std::max(largest, walBytes());
    }
    EXPECT_LE(largest, kLimit + 1024 * 1024);
    stop = true;
    for (auto& reader : readers) reader.join();
    // Once quiet, the round empties it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (walBytes() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(walBytes(), 0);
}

}  // namespace
