// The demo data as a new store gets it: its passwords, hashed side by side, each let their account or
// micro post in, and the log says how far the seeding is while it runs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ServiceFixture.h"

using servicetest::ServiceFixture;

namespace {

// Checks the demo data in a seeded store from two sides: through requests, that the demo passwords
// are accepted, and through the seeding's log, that progress was reported. The helpers split the
// work: column() reads names or ids straight from the store, then login() and saveWith() send one
// request for each and hand back the refusal text, so the tests compare messages. Distinct hashes
// are counted in SQL, since no reply shows them.
class Seeding : public ServiceFixture {
  protected:
    std::vector<std::string> column(const std::string& sql) {
        // Held until the rows are copied out; the statement, declared later, is destroyed before
        // the lock is released.
        std::lock_guard lock(service->store().mutex());
        SQLite::Statement query(service->store().db(), sql);
        std::vector<std::string> out;
        while (query.executeStep()) out.push_back(query.getColumn(0).getString());
        return out;
    }
    std::string login(const std::string& username, const std::string& password) {
        const auto raw = form({{"mact", "login"},
                               {"phonekey", "520831"},
                               {"act", "username_login"},
                               {"username", username},
                               {"password", password}});
        // An empty string means the login succeeded, so a failed comparison prints the service's
        // own message.
        return raw.json["status"] == 1 ? "" : raw.json["errormsg"].get<std::string>();
    }
    // The refusal of saving a micro post with this management password and nothing else.
    std::string saveWith(const char* mact, const std::string& id, const std::string& pwd) {
        return form({{"mact", mact}, {"phonekey", "520831"}, {"act", "save"}, {"id", id}, {"pwd", pwd}})
            .json["errormsg"];
    }
};

TEST_F(Seeding, EveryDemoPasswordLetsItsOwnerInAndEachHasItsOwnSalt) {
    const auto usernames = column("SELECT username FROM member ORDER BY uid");
    // Keeps the loop below from passing on an empty table, and front() from being called on an
    // empty vector.
    ASSERT_GE(usernames.size(), 50u);
    for (const auto& username : usernames) EXPECT_EQ(login(username, "demo123"), "") << username;
    // The counter-check: without it, a login that accepts any password would pass the loop above.
    EXPECT_EQ(login(usernames.front(), "demo124"), "用户名或密码错误");
    // The same password never gives the same hash.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT password) FROM member"), count("SELECT COUNT(*) FROM member"));

    for (const char* table : {"simple_job", "simple_resume"}) {
        SCOPED_TRACE(table);
        const std::string mact =
            std::string(table) == "simple_job" ? "simple_operation" : "simple_resume_operation";
        const auto posts = column(std::string("SELECT id FROM ") + table + " ORDER BY id");
        ASSERT_FALSE(posts.empty());
        for (const auto& id : posts) {
            // (One address's wrong passwords over many posts wait after 20: a quiet spell forgets them.)
            advance(2 * config.loginDelayCap + 1);
            EXPECT_EQ(saveWith(mact.c_str(), id, "1235"), "管理密码错误") << id;
            // The save lacks the post's other fields, so success isn't expected, only that any
            // refusal is not about the password.
            EXPECT_NE(saveWith(mact.c_str(), id, "1234"), "管理密码错误") << id;
        }
        // COUNT(DISTINCT) skips NULL, so a post without a stored hash fails this as surely as two
        // equal hashes.
        EXPECT_EQ(count(std::string("SELECT COUNT(DISTINCT pwd) FROM ") + table),
                  count(std::string("SELECT COUNT(*) FROM ") + table));
    }
}

TEST_F(Seeding, TheLogSaysHowFarTheSeedingIs) {
    std::ifstream file(servicetest::seededTemplate() / "service.log");
    const std::string log{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // One hash per member and per micro post: 50 members, 10 jobs and 10 resumes would give "70",
    // hence the lines "0/70" and "70/70".
    const std::string passwords =
        std::to_string(count("SELECT COUNT(*) FROM member") + count("SELECT COUNT(*) FROM simple_job") +
                       count("SELECT COUNT(*) FROM simple_resume"));
    // The newline closes the total, as "0/70" alone would also match "0/700". The drawing line
    // stops at the slash because its total isn't computed here.
    for (const std::string& line :
         std::vector<std::string>{"seeding the demo data into the new store",
                                  "seeding the demo data: drawing pictures and videos 0/",
                                  "seeding the demo data: hashing passwords 0/" + passwords + "\n",
                                  std::string("seeding the demo data: hashing passwords ")
                                      .append(passwords)
                                      .append("/")
                                      .append(passwords)
                                      .append("\n"),
                                  "seeded the demo data in "}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;
    }
    // In that order.
    EXPECT_LT(log.find("drawing pictures"), log.find("hashing passwords"));
    // find() gives the first occurrence, or npos, the largest value, when there is none; a missing
    // last line would pass here and is caught by the loop above.
    EXPECT_LT(log.find("hashing passwords"), log.find("seeded the demo data in "));
}

}  // namespace
