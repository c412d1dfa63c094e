// Pulling a list page by page, by page index and by row offset: every row once, in the list's order,
// while nothing changes.
#include <gtest/gtest.h>

#include <set>

#include "MemberFixture.h"
#include "net/ITF_Company.h"

using servicetest::Fields;
using servicetest::MemberFixture;
using servicetest::memberOf;
using servicetest::Raw;

namespace {

// Checks the service's two ways of paging against the store's own order. Each test first fills the
// store through makeRows, then pulls lists through the client or by raw requests. What comes back
// is compared with ids read by direct SQL, or with the row counts that 95 new rows and three demo
// downloads must give.
class Paging : public MemberFixture {
  protected:
    // The members below all register from the loopback address, and the company downloads each one's
    // resume.
    Paging() {
        // The limits have to lie above the 95 registrations and 95 downloads of makeRows, and the
        // service is restarted after they are set so that it runs with them.
        config.membersPerClientHour = 1000;
        config.downloadsPerCompanyDay = 1000;
        config.downloadsPerAddressDay = 1000;
        restartService();
    }
    // 95 persons with a resume each apply for job 4 of the demo company, which downloads each resume.
    // Several rows share a time, so the order rests on the row id as well.
    void makeRows() {
        // A failed ASSERT in here ends makeRows only, not the test that called it, so the tests
        // check row counts themselves.
        const T_User company = memberOf("demo_company");
        for (int i = 0; i < kRows; ++i) {
            const std::string name = "pager" + std::to_string(i);
            ASSERT_EQ(form({{"mact", "reg"},
                            {"phonekey", "520831"},
                            {"utype", "2"},
                            {"act", "email_reg"},
                            {"username", name},
                            {"email", name + "@example.com"},
                            {"password", "secret1"},
                            {"password_two", "secret1"}})
                          .json["status"],
                      1);
            const T_User person = memberOf(name, "secret1");
            const Raw made = as("create_resume", person,
                                {{"act", "add"},
                                 {"fullname", "翻页" + std::to_string(i)},
                                 {"sex_cn", i % 2 ? "男" : "女"},
                                 {"birthdate", "1990-01-01"},
                                 {"education", "5"},
                                 {"experience", "3"},
                                 {"residence", "北京"},
                                 {"telephone", "13600000000"},
                                 {"email", name + "@example.com"},
                                 {"current", "1"},
                                 {"nature", "1"},
                                 {"trade", "1"},
                                 {"intention_jobs_id", "2.21.211"},
                                 {"wage", "5"},
                                 {"subsite_id", "4"},
                                 {"district_cn", "北京"}});
            ASSERT_EQ(made.json["status"], 1) << made.body;
            // The new resume's id ties the steps together: the person applies with it and the
            // company then downloads it.
            const std::string rid = std::to_string(made.json["data"]["pid"].get<int>());
            ASSERT_EQ(as("user_apply_jobs", person, {{"act", "app_save"}, {"rid", rid}, {"jid", "4"}})
                          .json["status"],
                      1);
            ASSERT_EQ(as("user_download_resume", company, {{"rid", rid}}).json["status"], 1);
            // The clock moves after every third person: 0 to 2 share one second, 3 to 5 the next,
            // and 93 and 94 the last. Ties in time therefore fall inside pages and across their
            // edges.
            if (i % 3 == 2) advance(1);
        }
    }
    // Returns the first column of each row in the query's order, read past the service's paging
    // code.
    std::vector<int64_t> expected(const std::string& sql) {
        std::vector<int64_t> ids;
        // Held until the ids are read, since the running service uses the same store. The
        // statement, declared later, is destroyed before the lock is released.
        std::lock_guard lock(service->store().mutex());
        SQLite::Statement query(service->store().db(), sql);
        while (query.executeStep()) ids.push_back(query.getColumn(0).getInt64());
        return ids;
    }
    static constexpr int kRows = 95;
};

TEST_F(Paging, NinetyFiveRowsByPageIndexAndByRowOffset) {
    makeRows();
    ITF_Company client;
    const T_User company = memberOf("demo_company");

    // Applications to job 4, ten rows a page, pages counted from 0.
    const auto applications =
        expected("SELECT a.id FROM application a WHERE a.jobs_id = 4 ORDER BY a.addtime DESC, a.id DESC");
    // At least, not exactly: job 4 may have applications besides those made here.
    ASSERT_GE(applications.size(), static_cast<size_t>(kRows));
    std::vector<int64_t> pulled;
    for (int page = 0;; ++page) {
        auto rows = client.allJobsApplyByUser(company, page, 10, 4, 0, 0);
        ASSERT_TRUE(rows);
        if (rows->empty()) break;
        EXPECT_LE(rows->size(), 10u);
        for (const auto& row : *rows) pulled.push_back(row.did);
        // Stops the test if an empty page never comes, instead of looping for ever.
        ASSERT_LT(page, 100);
    }
    // Comparing whole vectors catches a missing, repeated or misplaced row at once.
    EXPECT_EQ(pulled, applications);

    // Downloads, eight rows at a time, `start` the rows already held.
    const auto downloads = expected(
        "SELECT d.id FROM resume_download d WHERE d.company_id = 1 ORDER BY d.addtime DESC, d.id DESC");
    ASSERT_EQ(downloads.size(), static_cast<size_t>(kRows) + 3);  // and the three demo downloads
    pulled.clear();
    while (true) {
        // The offsets run 0, 8, 16 and so on to 96, which brings the last two of 98 rows; offset
        // 98 then brings none and ends the loop.
        auto rows = client.downResumeByUser(company, static_cast<int>(pulled.size()), 8);
        ASSERT_TRUE(rows);
        if (rows->empty()) break;
        EXPECT_LE(rows->size(), 8u);
        for (const auto& row : *rows) pulled.push_back(row.did);
        ASSERT_LT(pulled.size(), 1000u);
    }
    EXPECT_EQ(pulled, downloads);
    EXPECT_EQ(std::set<int64_t>(pulled.begin(), pulled.end()).size(), pulled.size());
    // The total shown in the company's centre must agree with the list, 98 here.
    EXPECT_EQ(client.getCompanyCenterInfoByUser(company)->downResume, static_cast<int>(downloads.size()));
}

TEST_F(Paging, RowsAskedForAreBoundedAndOffsetsBelowZeroStartAtTheTop) {
    makeRows();
    const T_User company = memberOf("demo_company");
    struct Case {
        const char* start;
        const char* row;
        size_t rows;
    };
    // Zero or empty rows give 10, and 500 is cut to 50. Start -5 counts as 0. Of 98 downloads,
    // start 90 leaves exactly 8, 97 leaves one and 98 none.
    const Case cases[] = {{"0", "0", 10}, {"0", "", 10},  {"0", "500", 50}, {"-5", "8", 8},
                          {"90", "8", 8}, {"97", "8", 1}, {"98", "8", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "/" + c.row);
        const Raw raw = as("down_resume", company, {{"start", c.start}, {"row", c.row}});
        // A page past the end must still be an array, only an empty one.
        ASSERT_TRUE(raw.json["data"].is_array()) << raw.body;
        EXPECT_EQ(raw.json["data"].size(), c.rows);
    }
    // By page index the offset is the page times the rows.
    const Raw second = as("com_apply_jobs", company, {{"start", "1"}, {"row", "20"}, {"jid", "4"}});
    // Page 1 of 20 rows covers rows 20 to 39, so its row i must be row 20 + i of the first 40.
    const Raw wide = as("com_apply_jobs", company, {{"start", "0"}, {"row", "40"}, {"jid", "4"}});
    ASSERT_EQ(second.json["data"].size(), 20u);
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(second.json["data"][i]["did"], wide.json["data"][20 + i]["did"]);
}

}  // namespace
