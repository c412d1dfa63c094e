// Operations that only read answer while a write holds the store, and write nothing themselves: the
// views and searches they count reach the store in a later batch, and at the latest when the service
// stops.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <iterator>
#include <mutex>

#include "ServiceFixture.h"
#include "net/Form.h"

using servicetest::ServiceFixture;

namespace {

class StoreReads : public ServiceFixture {
  protected:
    // A request that gives up after a few seconds rather than waiting for ever.
    base::Json ask(const std::vector<std::pair<std::string, std::string>>& fields) {
        httplib::Client client("127.0.0.1", service->port());
        client.set_read_timeout(5, 0);
        std::string body = "phonekey=520831";
        for (const auto& [name, value] : fields) body += "&&" + name + "=" + Form::encodeValue(value);
        auto result = client.Post("/sphone/index.php", body, "application/x-www-form-urlencoded");
        if (!result) return nullptr;
        auto json = base::parseJson(result->body);
        return json ? *json : base::Json(nullptr);
    }
    // A count read on a connection of its own (what another process sees in the store).
    int64_t stored(const std::string& sql) {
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
    std::lock_guard writing(service->store().mutex());
    for (const auto& c : cases) {
        const base::Json reply = ask(c.fields);
        ASSERT_TRUE(reply.is_object()) << c.what << ": no answer while the store was held";
        EXPECT_EQ(reply["status"], 1) << c.what << ": " << base::dumpJson(reply);
    }
}

TEST_F(StoreReads, ViewsAndSearchesReachTheStoreWhenTheServiceStops) {
    const int64_t views = stored("SELECT click FROM job WHERE id = 3");
    const int64_t news = stored("SELECT click FROM news WHERE id = 1");
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(ask({{"mact", "jobs_show"}, {"id", "3"}})["status"], 1);
        ASSERT_EQ(ask({{"mact", "jobs"}, {"key", "量子计算"}})["status"], 1);
    }
    ASSERT_EQ(ask({{"mact", "news_show"}, {"id", "1"}})["status"], 1);
    service->stop();
    EXPECT_EQ(stored("SELECT click FROM job WHERE id = 3"), views + 3);
    EXPECT_EQ(stored("SELECT click FROM news WHERE id = 1"), news + 1);
    EXPECT_EQ(stored("SELECT IFNULL(SUM(w_hot), 0) FROM hotword WHERE w_word = '量子计算'"), 3);
}

TEST_F(StoreReads, LogLinesAreWrittenWhenTheServiceStops) {
    ASSERT_EQ(ask({{"mact", "hotword"}})["status"], 1);
    service->stop();
    std::ifstream log(serviceData.path() / "service.log");
    const std::string text{std::istreambuf_iterator<char>(log), {}};
    EXPECT_NE(text.find("op=hotword act=- status=1"), std::string::npos) << text;
}

}  // namespace
