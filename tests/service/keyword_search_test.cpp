// Keyword searches find what reading every row finds, in the same order, and cost what they find: a
// store grown by thousands of rows that do not hold the key answers a search with the same work.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ServiceFixture.h"

using servicetest::Raw;
using servicetest::ServiceFixture;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

class KeywordSearch : public ServiceFixture {
  protected:
    Raw search(const std::string& mact, const Fields& fields) {
        Fields all = {{"mact", mact}, {"phonekey", "520831"}};
        all.insert(all.end(), fields.begin(), fields.end());
        all.push_back({"row", "50"});  // the first "row" counts
        return form(all);
    }
    // The ids a search answered, by `key` ("id", or "sid" for skills).
    static std::vector<int64_t> ids(const Raw& raw, const char* key = "id") {
        std::vector<int64_t> out;
        for (const auto& row : raw.json["data"]) out.push_back(row[key].get<int64_t>());
        return out;
    }
    // The work of a search: the instructions run on the read connections while it is answered.
    int64_t work(const std::string& mact, const Fields& fields, std::vector<int64_t>& found) {
        std::atomic<int64_t> steps{0};
        service->store().countReadSteps(&steps);
        const Raw raw = search(mact, fields);
        service->store().countReadSteps(nullptr);
        EXPECT_EQ(raw.json["status"], 1) << raw.body;
        found = ids(raw);
        return steps.load();
    }
    void write(const std::string& sql) {
        std::lock_guard lock(service->store().mutex());
        service->store().db().exec(sql);
    }
    std::vector<int64_t> idsOf(const std::string& sql, const std::string& key) {
        std::lock_guard lock(service->store().mutex());
        SQLite::Statement query(service->store().db(), sql);
        for (int i = 1; i <= query.getBindParameterCount(); ++i) query.bind(i, key);
        std::vector<int64_t> out;
        while (query.executeStep()) out.push_back(query.getColumn(0).getInt64());
        return out;
    }
    // "(instr(lower(a), lower(?)) > 0 OR ...)" over the columns.
    static std::string holds(std::initializer_list<const char*> columns) {
        std::string any;
        for (const char* column : columns)
            any += std::string(any.empty() ? "(" : " OR ") + "instr(lower(" + column + "), lower(?)) > 0";
        return any + ")";
    }
    // 5,000 rows of each kind that hold none of the keys of the tests, newer than all the others, where
    // the keys are searched for: as many as an outsider publishes in a few minutes.
    void grow() {
        const std::string deadline = std::to_string(clock.load() + 30 * 86400);
        write(numbers(5000) +
              "INSERT INTO job (uid, company_id, companyname, jobs_name, contents, category_cn, subsite_id, "
              "refreshtime, addtime, deadline) SELECT 2, 1, '某物流公司', '仓储搬运工' || i, "
              "'负责货物装卸、盘点与搬运', "
              "'普工', 4, " +
              now() + ", " + now() + ", " + deadline + " FROM n");
        write(numbers(5000) +
              "INSERT INTO resume (uid, title, display, fullname, residence, intention_jobs, specialty, "
              "refreshtime, "
              "addtime) SELECT 3, '我的简历', 1, '求职者' || i, '北京/海淀区', '仓库管理员', '吃苦耐劳', " +
              now() + ", " + now() + " FROM n");
        for (const char* table : {"simple_job", "simple_resume"}) {
            const bool jobs = std::string(table) == "simple_job";
            write(numbers(5000) + "INSERT INTO " + table +
                  (jobs ? " (jobname, comname" : " (uname, category") +
                  ", detailed, subsite_id, refreshtime, addtime, deadline) SELECT '搬运' || i, '某物流', "
                  "'装卸货物', 4, " +
                  now() + ", " + now() + ", " + deadline + " FROM n");
        }
    }
    std::string now() const { return std::to_string(clock.load()); }
    // Rows of `count` numbered from 1, for INSERT ... SELECT.
    static std::string numbers(int count) {
        return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(count) + ") ";
    }
};

TEST_F(KeywordSearch, ASearchCostsWhatItFindsNotTheSizeOfTheStore) {
    struct Case {
        const char* mact;
        Fields fields;
    };
    const std::vector<Case> cases = {
        {"jobs", {{"key", "开发"}, {"subsite_id", "4"}}},
        {"jobs", {{"key", "工程师"}}},
        {"jobs", {{"key", "JAVA"}}},
        {"resumevideo", {{"key", "开发"}}},
        {"resumevideo", {{"key", "销售经理"}}},
        {"simple_list", {{"key", "收银"}}},
        {"simple_resume_list", {{"key", "保洁"}}},
    };
    std::vector<int64_t> before, after;
    std::vector<std::vector<int64_t>> found;
    for (const Case& c : cases) {
        before.push_back(work(c.mact, c.fields, found.emplace_back()));
        EXPECT_FALSE(found.back().empty()) << c.mact << " " << c.fields.front().second;
    }
    grow();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].mact) + " " + cases[i].fields.front().second);
        std::vector<int64_t> again;
        after.push_back(work(cases[i].mact, cases[i].fields, again));
        EXPECT_EQ(again, found[i]);
        // The same work, give or take what looking up the key's place in a larger index takes.
        EXPECT_LT(after[i], before[i] * 3 / 2 + 1000) << "before " << before[i];
    }
}

TEST_F(KeywordSearch, KeyedSearchesFindWhatReadingEveryRowFinds) {
    // Texts at the edges of what a key is looked for in: a key at the end of a text, in capitals,
    // across two texts (no match), in quotes, after a NUL, with the characters of patterns; rows
    // deleted, refreshed and edited after they were published.
    const std::string deadline = std::to_string(clock.load() + 30 * 86400);
    write(
        "INSERT INTO job (uid, company_id, companyname, jobs_name, contents, category_cn, subsite_id, "
        "refreshtime, "
        "addtime, deadline) VALUES "
        "(2, 1, 'Northwind', '后端开发组长', 'SENIOR Golang Dev', 'ab', 4, " +
        now() + ", 0, " + deadline + "), (2, 1, 'cd公司', '客服', 'say \"hi\" now 100%_完成', '', 5, " +
        now() + ", 0, " + deadline + "), (2, 1, '某公司', '文员', 'a' || char(0) || '隐藏关键字', '', 4, " +
        now() + ", 0, " + deadline + "), (2, 1, '某公司', '删除的开发岗位', '', '', 4, " + now() + ", 0, " +
        deadline + ")");
    write("UPDATE job SET deleted = 1 WHERE jobs_name = '删除的开发岗位'");
    write("UPDATE job SET refreshtime = " + now() +
          " + 5 WHERE id = (SELECT MIN(id) FROM job WHERE jobs_name LIKE "
          "'%开发%')");
    write(
        "UPDATE job SET jobs_name = '前台接待' WHERE id = (SELECT MAX(id) FROM job WHERE jobs_name LIKE "
        "'%测试%' AND "
        "id < 1000)");
    write("UPDATE company SET contents = contents || 'Golang 组长' WHERE id = 2");
    write(
        "UPDATE resume_skill SET skill_desc = skill_desc || '组长 Golang' WHERE id = (SELECT MIN(id) FROM "
        "resume_skill)");
    write("UPDATE resume SET specialty = specialty || ' SENIOR Golang Dev', refreshtime = " + now() +
          " WHERE id = (SELECT MAX(id) FROM resume WHERE display = 1)");
    write(
        "UPDATE simple_job SET detailed = detailed || '组长 Golang' WHERE id = (SELECT MIN(id) FROM "
        "simple_job)");
    write(
        "UPDATE simple_resume SET detailed = 'say \"hi\" now' WHERE id = (SELECT MAX(id) FROM "
        "simple_resume)");

    const std::string openJobs =
        "SELECT j.id FROM job j JOIN company c ON c.id = j.company_id WHERE j.deleted = 0 "
        "AND j.deadline > " +
        now() + " AND ";
    const std::vector<std::string> keys = {
        "开发",     "工程师", "java",         "JAVA",     "长",         "组长", "golang",
        "r g",      "abcd",   "\"hi\"",       "hi\" n",   "隐藏关键字", "%_完", "开",
        "a",        "经理",   "Java 开发",    "销售经理", "保洁",       "收银", "测试",
        "前台接待", "Dev",    "不存在的词语", "吉他",     "科技",       "o",
    };
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(ids(search("jobs", {{"key", key}})),
                  idsOf(openJobs + holds({"j.jobs_name", "j.companyname", "j.category_cn", "j.contents"}) +
                            " ORDER BY j.refreshtime DESC, j.id DESC LIMIT 50",
                        key));
        EXPECT_EQ(ids(search("jobs", {{"key", key}, {"subsite_id", "4"}})),
                  idsOf(openJobs + "j.subsite_id = 4 AND " +
                            holds({"j.jobs_name", "j.companyname", "j.category_cn", "j.contents"}) +
                            " ORDER BY j.refreshtime DESC, j.id DESC LIMIT 50",
                        key));
        EXPECT_EQ(ids(search("resumevideo", {{"key", key}})),
                  idsOf("SELECT id FROM resume WHERE display = 1 AND " +
                            holds({"fullname", "title", "intention_jobs", "specialty", "residence"}) +
                            " ORDER BY video <> '' DESC, refreshtime DESC, id DESC LIMIT 50",
                        key));
        EXPECT_EQ(ids(search("company_list", {{"key", key}})),
                  idsOf("SELECT c.id FROM company_refresh a JOIN company c ON c.id = a.company_id WHERE " +
                            holds({"c.companyname", "c.contents"}) +
                            " ORDER BY a.refreshed DESC, a.company_id DESC LIMIT 50",
                        key));
        EXPECT_EQ(
            ids(search("resumeskill", {{"key", key}}), "sid"),
            idsOf("SELECT s.id FROM resume r JOIN resume_skill s ON s.pid = r.id WHERE r.display = 1 AND " +
                      holds({"s.skill_name", "s.skill_desc"}) +
                      " ORDER BY r.refreshtime DESC, r.id DESC, s.id DESC LIMIT 50",
                  key));
        EXPECT_EQ(ids(search("simple_list", {{"key", key}})),
                  idsOf("SELECT id FROM simple_job WHERE deadline > " + now() + " AND " +
                            holds({"jobname", "comname", "detailed"}) +
                            " ORDER BY refreshtime DESC, id DESC LIMIT 50",
                        key));
        EXPECT_EQ(ids(search("simple_resume_list", {{"key", key}})),
                  idsOf("SELECT id FROM simple_resume WHERE deadline > " + now() + " AND " +
                            holds({"uname", "category", "detailed"}) +
                            " ORDER BY refreshtime DESC, id DESC LIMIT 50",
                        key));
    }
    // What the edges above must give.
    EXPECT_FALSE(ids(search("jobs", {{"key", "隐藏关键字"}})).empty());
    EXPECT_FALSE(ids(search("jobs", {{"key", "%_完"}})).empty());
    EXPECT_FALSE(ids(search("jobs", {{"key", "长"}})).empty());
    EXPECT_TRUE(ids(search("jobs", {{"key", "abcd"}})).empty());
}

TEST_F(KeywordSearch, AKeyWithControlCharactersStillCostsWhatItFinds) {
    grow();
    // A control character separates words as a space does; the index is asked as for that key.
    struct Case {
        const char* mact;
        std::string key, clean;
    };
    const std::vector<Case> cases = {
        {"jobs", "\x01工程师", "工程师"},        {"jobs", "工程师\x7f\n", "工程师"},
        {"jobs", "Java\x02开发", "Java 开发"},   {"resumevideo", "\x1f销售经理\x1f", "销售经理"},
        {"simple_list", "收银\xc2\x85", "收银"}, {"simple_resume_list", "\t保洁\r", "保洁"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clean);
        std::vector<int64_t> found, cleanFound;
        const int64_t clean = work(c.mact, {{"key", c.clean}}, cleanFound);
        const int64_t dirty = work(c.mact, {{"key", c.key}}, found);
        EXPECT_EQ(found, cleanFound);
        EXPECT_LT(dirty, clean * 3 / 2 + 1000) << "the clean key " << clean;
    }
    // A key of control characters alone is no key.
    std::vector<int64_t> all, none;
    work("jobs", {}, all);
    work("jobs", {{"key", "\x01\x02\x03"}}, none);
    EXPECT_EQ(none, all);
}

TEST_F(KeywordSearch, TextsAnOlderServiceStoredWithANulCostASearchNothing) {
    // A search that finds nothing, before and after 1,000 micro posts holding a NUL were added to the
    // store as an older service kept them (of the schema before this one), and the store opened again.
    std::vector<int64_t> found;
    const int64_t before = work("simple_list", {{"key", "不存在的词语"}}, found);
    const std::string deadline = std::to_string(clock.load() + 30 * 86400);
    write(numbers(1000) +
          "INSERT INTO simple_job (jobname, comname, detailed, subsite_id, refreshtime, addtime, deadline) "
          "SELECT '搬运' || i, '某物流', '装卸' || char(0) || '隐藏的话', 4, " +
          now() + ", " + now() + ", " + deadline + " FROM n");
    write("PRAGMA user_version = " + std::to_string(service::Store::schemaVersion() - 1));
    restartService();
    EXPECT_LT(work("simple_list", {{"key", "不存在的词语"}}, found), before * 3 / 2 + 1000)
        << "before " << before;
    EXPECT_TRUE(found.empty());
    // Their texts are kept but for the NUL, and found where they hold the key.
    EXPECT_EQ(count("SELECT COUNT(*) FROM simple_job WHERE instr(detailed, char(0)) > 0"), 0);
    EXPECT_EQ(ids(search("simple_list", {{"key", "装卸隐藏的话"}})).size(), 50u);
}

TEST_F(KeywordSearch, APagePastTheEndIsAnsweredWithoutReading) {
    grow();
    struct Case {
        const char* mact;
        Fields fields;
    };
    const std::vector<Case> cases = {
        {"jobs", {{"start", "1000000"}}},
        {"jobs", {{"key", "开发"}, {"start", "1000000"}}},
        {"jobs", {{"key", "o"}, {"start", "600"}}},
        {"resumevideo", {{"start", "200000"}}},
        {"resumeskill", {{"key", "吉他"}, {"start", "200000"}}},
        {"company_list", {{"start", "200000"}}},
        {"simple_list", {{"start", "1000000"}}},
        {"simple_resume_list", {{"key", "保洁"}, {"start", "1000000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mact) + " " + c.fields.front().second);
        std::vector<int64_t> found;
        EXPECT_LT(work(c.mact, c.fields, found), 500);
        EXPECT_TRUE(found.empty());
    }
    // The last page that has rows still has them.
    std::vector<int64_t> last;
    work("simple_list",
         {{"start", std::to_string(count("SELECT COUNT(*) FROM simple_job WHERE deadline > " + now()) - 1)}},
         last);
    EXPECT_EQ(last.size(), 1u);
}

TEST_F(KeywordSearch, OneClientsReadsWaitBehindItselfNotInFrontOfOthers) {
    // Every read connection taken by one client's reads, which go on only when the test lets them, and
    // more of them waiting; then another client's read.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> started;
    std::set<size_t> released;
    std::vector<std::thread> reads;
    auto read = [&](const std::string& client, const std::string& name, size_t id) {
        reads.emplace_back([&, client, name, id] {
            service->store().read(
                [&](SQLite::Database&) {
                    std::unique_lock lock(mutex);
                    started.push_back(name);
                    changed.notify_all();
                    changed.wait(lock, [&] { return released.count(id) > 0; });
                },
                client);
        });
    };
    auto await = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    };
    auto startedCount = [&] {
        std::lock_guard lock(mutex);
        return started.size();
    };
    size_t connections = 0;
    while (service->store().waitingReads() == 0 && connections < 64) {
        read("127.0.7.1", "flood", connections);
        ASSERT_TRUE(
            await([&] { return startedCount() == connections + 1 || service->store().waitingReads() == 1; }));
        if (startedCount() == connections + 1) ++connections;
    }
    ASSERT_EQ(service->store().waitingReads(), 1u);
    for (size_t i = 1; i <= 3; ++i) {
        read("127.0.7.1", "flood", connections + i);
        ASSERT_TRUE(await([&] { return service->store().waitingReads() == 1 + i; }));
    }
    read("127.0.7.2", "bystander", 1000);
    ASSERT_TRUE(await([&] { return service->store().waitingReads() == 5; }));
    // Two reads of the flood end: the flood's next read and the bystander's take their places.
    for (size_t i = 0; i < 2; ++i) {
        {
            std::lock_guard lock(mutex);
            released.insert(i);
        }
        changed.notify_all();
        ASSERT_TRUE(await([&] { return startedCount() == connections + 1 + i; }));
    }
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(std::count(started.begin(), started.end(), "bystander"), 1)
            << ::testing::PrintToString(started);
        for (size_t i = 0; i <= connections + 4; ++i) released.insert(i);
        released.insert(1000);
    }
    changed.notify_all();
    for (auto& thread : reads) thread.join();
    EXPECT_EQ(started.size(), connections + 5);
}

}  // namespace
