// Operations that only read answer while a write holds the store, and write nothing themselves: the
// views and searches they count reach the store in a later batch, and at the latest when the service
// stops.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "ServiceFixture.h"
#include "net/Form.h"

using servicetest::Raw;
using servicetest::ServiceFixture;

namespace {

// Drives the running service over HTTP and compares its answers with what has reached the files on
// disk. One helper sends a request with a read timeout, the other reads the database file on a
// separate read-only connection, so neither takes the store's mutex. The first test holds that
// mutex while it asks. The next two stop the service before they look at the database or the log,
// because only then must the pending lines and counts be written. The last runs the same requests
// twice and listens for statements compiled in the second round.
class StoreReads : public ServiceFixture {
  protected:
    // A request that gives up after a few seconds rather than waiting for ever.
    base::Json ask(const std::vector<std::pair<std::string, std::string>>& fields) {
        // The client lives for this one call, so no connection or cookie carries over from one
        // request to the next.
        httplib::Client client("127.0.0.1", service->port());
        client.set_read_timeout(5, 0);
        std::string body = "phonekey=520831";
        // Fields are joined by "&&" and only the value is encoded, so names must be plain text.
        // The fields mact=jobs_show and id=3 give the body phonekey=520831&&mact=jobs_show&&id=3.
        for (const auto& [name, value] : fields) body += "&&" + name + "=" + Form::encodeValue(value);
        auto result = client.Post("/sphone/index.php", body, "application/x-www-form-urlencoded");
        // A timeout and a body that is not JSON both end as a null Json, so a caller that keeps
        // the reply checks is_object() before it reads a field.
        if (!result) return nullptr;
        auto json = base::parseJson(result->body);
        return json ? *json : base::Json(nullptr);
    }
    // A count read on a connection of its own (what another process sees in the store).
    int64_t stored(const std::string& sql) {
        // Opened anew for each call, so the number is what the file holds at that moment, and no
        // reader is left open when the service stops.
        SQLite::Database db((serviceData.path() / "kelvaro.db").string(), SQLite::OPEN_READONLY);
        return db.execAndGet(sql).getInt64();
    }
};

TEST_F(StoreReads, ReadsAnswerWhileAWriteHoldsTheStore) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    const Case cases[] = {
        {"job search", {{"mact", "jobs"}, {"subsite_id", "4"}}},
        {"keyword search", {{"mact", "jobs"}, {"key", "开发"}}},
        {"job page", {{"mact", "jobs_show"}, {"id", "3"}}},
        {"company list", {{"mact", "company_list"}}},
        {"resume search", {{"mact", "resumevideo"}}},
        {"skills", {{"mact", "resumeskill"}}},
        {"news item", {{"mact", "news_show"}, {"id", "1"}}},
        {"code table", {{"mact", "classify"}, {"categorytype", "jobs"}}},
    };
    // This thread keeps the mutex for the whole loop while the service answers on other threads. A
    // request that needed the same mutex would wait until the client's five seconds ran out and
    // come back as null.
    std::lock_guard writing(service->store().mutex());
    for (const auto& c : cases) {
        const base::Json reply = ask(c.fields);
        // Must come before the status check, since a null reply has no status to read. It also
        // ends the test at the first silent case instead of waiting out a timeout for each one
        // left.
        ASSERT_TRUE(reply.is_object()) << c.what << ": no answer while the store was held";
        EXPECT_EQ(reply["status"], 1) << c.what << ": " << base::dumpJson(reply);
    }
}

TEST_F(StoreReads, ViewsAndSearchesReachTheStoreWhenTheServiceStops) {
    // Both numbers are read before any request, so the checks below compare differences and do not
    // depend on the clicks the data starts with.
    const int64_t views = stored("SELECT click FROM job WHERE id = 3");
    const int64_t news = stored("SELECT click FROM news WHERE id = 1");
    // Three views must add 3 to the job's clicks, while three searches for one word must count
    // once. The word's total is compared with 1 and not with an earlier reading, so it must not be
    // among the hot words the store starts with.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(ask({{"mact", "jobs_show"}, {"id", "3"}})["status"], 1);
        ASSERT_EQ(ask({{"mact", "jobs"}, {"key", "量子计算"}})["status"], 1);
    }
    ASSERT_EQ(ask({{"mact", "news_show"}, {"id", "1"}})["status"], 1);
    // No flush is asked for here, so the stop itself has to write what is pending. Reading the
    // file any earlier could still show the old numbers.
    service->stop();
    EXPECT_EQ(stored("SELECT click FROM job WHERE id = 3"), views + 3);
    EXPECT_EQ(stored("SELECT click FROM news WHERE id = 1"), news + 1);
    // (One client counts a word once a day.)
    EXPECT_EQ(stored("SELECT IFNULL(SUM(w_hot), 0) FROM hotword WHERE w_word = '量子计算'"), 1);
}

TEST_F(StoreReads, LogLinesAreWrittenWhenTheServiceStops) {
    ASSERT_EQ(ask({{"mact", "hotword"}})["status"], 1);
    service->stop();
    std::ifstream log(serviceData.path() / "service.log");
    const std::string text{std::istreambuf_iterator<char>(log), {}};
    // The request sends no act field, and the log shows a dash in its place.
    EXPECT_NE(text.find("op=hotword act=- status=1"), std::string::npos) << text;
}

// Requests asked again compile nothing: every statement they run, those of the login and the session
// check among them, was kept on its connection the first time round.
TEST_F(StoreReads, RequestsAskedAgainCompileNoStatement) {
    const Raw in = form({{"mact", "login"},
                         {"phonekey", "520831"},
                         {"act", "username_login"},
                         {"username", "demo_person"},
                         {"password", "demo123"}});
    ASSERT_EQ(in.json["status"], 1) << in.body;
    // Exactly one cookie is expected, which is what makes cookies[0] the session for the cases
    // below.
    ASSERT_EQ(in.cookies.size(), 1u);
    const std::string session = in.cookies[0];
    struct Case {
        const char* what;
        std::string cookie;  // the session's, or none
        std::vector<std::pair<std::string, std::string>> fields;
    };
    const Case cases[] = {
        {"login",
         "",
         {{"mact", "login"},
          {"act", "username_login"},
          {"username", "demo_person"},
          {"password", "demo123"}}},
        {"login by mobile",
         "",
         {{"mact", "login"},
          {"act", "username_login"},
          {"username", "13800138001"},
          {"password", "demo123"}}},
        {"login by e-mail",
         "",
         {{"mact", "login"},
          {"act", "username_login"},
          {"username", "zhangwei@example.com"},
          {"password", "demo123"}}},
        {"a member's list by session", session, {{"mact", "apply_jobs"}, {"username", "demo_person"}}},
        {"a member's list by password",
         "",
         {{"mact", "apply_jobs"}, {"username", "demo_person"}, {"userpwd", "demo123"}}},
        {"job search", "", {{"mact", "jobs"}, {"subsite_id", "4"}}},
        {"keyword search", "", {{"mact", "jobs"}, {"key", "开发"}, {"subsite_id", "4"}}},
        {"search by codes", "", {{"mact", "jobs"}, {"trade", "1"}, {"jobcategory", "2.21.0"}, {"wage", "2"}}},
        {"job page", "", {{"mact", "jobs_show"}, {"id", "3"}}},
        {"member centre", session, {{"mact", "personal_index"}, {"username", "demo_person"}}},
        {"registration under a name in use",
         "",
         {{"mact", "reg"},
          {"act", "email_reg"},
          {"utype", "2"},
          {"username", "demo_person"},
          {"password", "secret12"},
          {"email", "someone@example.com"}}},
    };
    std::mutex mutex;
    std::set<std::string> compiled;
    // The callback runs on whichever thread compiles a statement, so the set is shared between
    // threads and is touched only under the mutex.
    service->store().watchCompiles([&](const std::string& what) {
        std::lock_guard lock(mutex);
        compiled.insert(what);
    });
    // Hides the fixture's ask inside this test, because the cases need a cookie. The flush makes
    // the counting statements run within the turn of the request that caused them. Left to a later
    // batch, they could be heard during another case.
    auto ask = [&](const Case& c) {
        std::vector<std::pair<std::string, std::string>> fields = {{"phonekey", "520831"}};
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        Raw reply = form(fields, c.cookie);
        service->store().flushCounts();
        return reply;
    };
    for (const auto& c : cases) {
        const Raw reply = ask(c);
        // Only the shape of the reply is checked, not its status, since the registration under a
        // name in use may be answered with a refusal.
        ASSERT_TRUE(reply.json.is_object()) << c.what << ": " << reply.body;
    }
    for (const auto& c : cases) {
        std::set<std::string> heard;
        {
            // Forgets what earlier requests compiled, including the whole first round, so that
            // anything heard next belongs to this case.
            std::lock_guard lock(mutex);
            compiled.clear();
        }
        const Raw reply = ask(c);
        {
            std::lock_guard lock(mutex);
            heard.swap(compiled);
        }
        std::string list;
        for (const auto& what : heard) list += what + "\n";
        EXPECT_TRUE(heard.empty()) << c.what << " compiled statements again:\n" << list << reply.body;
    }
    // Taken off while the mutex and the set still exist, because the callback refers to both.
    service->store().watchCompiles(nullptr);
}

}  // namespace
