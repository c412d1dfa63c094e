// The store as it grows: a store several times the demo data, and the plans of the lists and searches,
// which read in the order of an index and stop after their page.
#include <gtest/gtest.h>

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

}  // namespace
