// The store as it grows: a store several times the demo data, and the plans of the lists and searches,
// which read in the order of an index and stop after their page.
#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "ServiceFixture.h"
#include "service/Seed.h"

using servicetest::ServiceFixture;

namespace {

class StoreGrowth : public ServiceFixture {};

TEST_F(StoreGrowth, ScaledDemoHoldsCopiesThatSearchesFind) {
    const char* const kCounts[] = {"SELECT COUNT(*) FROM job", "SELECT COUNT(*) FROM company",
                                   "SELECT COUNT(*) FROM resume", "SELECT COUNT(*) FROM resume_skill",
                                   "SELECT COUNT(*) FROM member"};
    std::vector<int64_t> before;
    for (const char* sql : kCounts) before.push_back(count(sql));
    service::scaleDemo(*service, 3);
    for (size_t i = 0; i < std::size(kCounts); ++i) EXPECT_EQ(count(kCounts[i]), 3 * before[i]) << kCounts[i];

    // A copy of a person logs in under its own name with the same password.
    const auto login = form({{"mact", "login"},
                             {"phonekey", "520831"},
                             {"act", "username_login"},
                             {"username", "demo_person_2"},
                             {"password", "demo123"}});
    EXPECT_EQ(login.json["status"], 1) << login.body;
    // The first page of jobs now lists copies too.
    const auto jobs = form({{"mact", "jobs"}, {"phonekey", "520831"}, {"row", "50"}});
    bool copy = false;
    for (const auto& job : jobs.json["data"]) copy = copy || job["id"].get<int64_t>() > 1000000;
    EXPECT_TRUE(copy);
}

// Each list's statement, as the operation runs it, reads in the order of an index (no temporary sorting
// tree) and so stops after its page.
TEST_F(StoreGrowth, ListsReadInTheOrderOfAnIndex) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    const Case cases[] = {
        {"job search", {{"mact", "jobs"}, {"subsite_id", "4"}}},
        {"job search by key and trade",
         {{"mact", "jobs"}, {"key", "开发"}, {"trade", "1"}, {"jobcategory", "2.21.0"}}},
        {"company list", {{"mact", "company_list"}}},
        {"company list by district", {{"mact", "company_list"}, {"citycategory", "2"}, {"key", "科技"}}},
        {"resume search", {{"mact", "resumevideo"}}},
        {"resume search by key", {{"mact", "resumevideo"}, {"key", "张"}, {"subsite_id", "4"}}},
        {"skills list", {{"mact", "resumeskill"}}},
        {"skills list by site", {{"mact", "resumeskill"}, {"subsite_id", "4"}}},
    };
    for (const auto& c : cases) {
        std::mutex mutex;
        std::set<std::string> ordered;
        service->store().watchStatements([&](const std::string& sql) {
            std::lock_guard lock(mutex);
            if (sql.rfind("SELECT", 0) == 0 && sql.find("ORDER BY") != std::string::npos) ordered.insert(sql);
        });
        std::vector<std::pair<std::string, std::string>> fields = {{"phonekey", "520831"}};
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        const auto reply = form(fields);
        service->store().watchStatements(nullptr);
        ASSERT_EQ(reply.json["status"], 1) << c.what << ": " << reply.body;
        ASSERT_EQ(ordered.size(), 1u) << c.what;

        std::lock_guard lock(service->store().mutex());
        SQLite::Statement plan(service->store().db(), "EXPLAIN QUERY PLAN " + *ordered.begin());
        std::string steps;
        while (plan.executeStep()) steps += plan.getColumn(3).getString() + "\n";
        EXPECT_EQ(steps.find("TEMP B-TREE"), std::string::npos) << c.what << ":\n" << steps;
        // The first table is read through an index, in its order.
        EXPECT_NE(steps.substr(0, steps.find('\n')).find("INDEX"), std::string::npos) << c.what << ":\n"
                                                                                      << steps;
    }
}

}  // namespace
