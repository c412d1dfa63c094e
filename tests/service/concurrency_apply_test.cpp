// Persons applying for the same jobs at the same time: each application is stored once and every
// counter equals the rows it counts.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "MemberFixture.h"

using servicetest::Fields;
using servicetest::MemberFixture;
using servicetest::memberOf;
using servicetest::Raw;

namespace {

// Eight threads, one for each person, wait at a shared flag and then send the same applications
// through the service, sorting every answer into one of three atomic counters. Once the threads
// are joined, the test compares those counters with the application table, and then the stored job
// counters and the totals shown to the company and the persons with the rows behind them.
class ConcurrentApplications : public MemberFixture {};

TEST_F(ConcurrentApplications, EightPersonsApplyingForTheSameJobsAtOnce) {
    const std::vector<int> jobs = {3, 4, 5, 6, 7};
    constexpr int kThreads = 8;
    constexpr int kRounds = 3;  // each person tries each job three times
    std::vector<std::string> names;
    std::vector<std::string> resumes;
    for (int i = 0; i < kThreads; ++i) {
        char name[16];
        // Gives person09 to person16; each name is eight characters and its terminator, well
        // within the 16 bytes.
        std::snprintf(name, sizeof name, "person%02d", 9 + i);
        names.push_back(name);
        resumes.push_back(std::to_string(count(
            std::string("SELECT MIN(id) FROM resume WHERE uid = (SELECT uid FROM member WHERE username = '") +
            name + "')")));
    }
    const int64_t before = count("SELECT COUNT(*) FROM application");

    std::atomic<int> accepted{0}, twice{0}, other{0};
    // Holds the started threads back until all eight exist, so that their requests overlap instead
    // of running one after another.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop goes on changing it; the rest may be captured by reference,
        // since the threads are joined before those variables go out of scope.
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round) {
                for (int job : jobs) {
                    const Raw raw =
                        as("user_apply_jobs", memberOf(names[t]),
                           {{"act", "app_save"}, {"rid", resumes[t]}, {"jid", std::to_string(job)}});
                    if (raw.json["status"] == 1) {
                        ++accepted;
                    } else if (raw.json["errormsg"] == "您已经申请过该职位") {
                        ++twice;
                    } else {
                        ++other;
                    }
                }
            }
        });
    }
    go = true;
    for (auto& thread : threads) thread.join();

    // 8 persons x 3 rounds x 5 jobs are 120 attempts: 40 must be accepted, one per person and job,
    // and the other 80 refused as repeats.
    const int attempts = kThreads * kRounds * static_cast<int>(jobs.size());
    EXPECT_EQ(accepted.load(), kThreads * static_cast<int>(jobs.size()));
    EXPECT_EQ(twice.load(), attempts - accepted.load());
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM application"), before + accepted.load());
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT uid, jobs_id FROM application GROUP BY uid, jobs_id HAVING "
                    "COUNT(*) > 1)"),
              0);
    // Every job's counter, the company's and each person's equal the rows.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM job j WHERE countresume <> (SELECT COUNT(*) FROM application a WHERE "
              "a.jobs_id = j.id)"),
        0);
    const Raw centre = as("company_index", memberOf("demo_company"), {});
    EXPECT_EQ(
        centre.json["data"]["come_resume"].get<int64_t>(),
        count("SELECT COUNT(*) FROM application a JOIN job j ON j.id = a.jobs_id WHERE j.company_id = 1"));
    for (int t = 0; t < kThreads; ++t) {
        const Raw list = as("apply_jobs", memberOf(names[t]), {{"pid", "0"}, {"start", "0"}, {"row", "50"}});
        // Exactly five rows are expected, so these persons must have no applications before the
        // test starts.
        EXPECT_EQ(list.json["data"].size(), jobs.size()) << names[t];
        const Raw resumeList = as("resume_list", memberOf(names[t]), {});
        EXPECT_EQ(resumeList.json["data"][0]["countapply"], static_cast<int>(jobs.size())) << names[t];
    }
}

}  // namespace
