// The filters, orders and pages of the public searches, checked against the store itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "MemberFixture.h"

using servicetest::MemberFixture;
using servicetest::Raw;
using servicetest::ServiceFixture;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Each test sends a search through the fixture's form helper and compares the returned ids with
// ids read by SQL straight from the store's database, so the expected lists follow the seeded data
// and are not written out by hand.
class SearchFilters : public ServiceFixture {
  protected:
    // The caller's fields go between the two fixed ones and the closing row=50. A test that passes
    // its own {"row", "10"} therefore gets pages of 10, while the others get up to 50 rows, which
    // is the LIMIT in the expected SQL.
    Raw search(const char* mact, Fields fields) {
        Fields all = {{"mact", mact}, {"phonekey", "520831"}};
        all.insert(all.end(), fields.begin(), fields.end());
        all.push_back({"row", "50"});  // the first "row" counts
        return form(all);
    }
    // Keeps the order of the reply, so comparing this vector with idsOf() checks the sorting as
    // well as which rows were found.
    std::vector<int64_t> ids(const Raw& raw) {
        std::vector<int64_t> out;
        for (const auto& row : raw.json["data"]) out.push_back(row["id"].get<int64_t>());
        return out;
    }
    // Reads the first column of each result row, so the SQL has to select the id first. The
    // store's mutex stays held until the last step, because the query runs on the same database
    // object the service uses.
    std::vector<int64_t> idsOf(const std::string& sql) {
        std::lock_guard lock(service->store().mutex());
        SQLite::Statement query(service->store().db(), sql);
        std::vector<int64_t> out;
        while (query.executeStep()) out.push_back(query.getColumn(0).getInt64());
        return out;
    }
};

TEST_F(SearchFilters, JobFiltersMatchTheStore) {
    // The conditions every case shares: not deleted, and a deadline strictly after the fixture's
    // clock. The company is joined because trade is a column of company, not of job. The text ends
    // in AND, so each case must supply an expression: "1" where nothing is filtered, "0" where
    // nothing may match.
    const std::string open =
        "SELECT j.id FROM job j JOIN company c ON c.id = j.company_id WHERE j.deleted = 0 AND "
        "j.deadline > " +
        std::to_string(clock.load()) + " AND ";
    // The id breaks ties between equal refresh times. Without it SQLite could return tied rows in
    // either order and the comparison would not be stable.
    const std::string order = " ORDER BY j.refreshtime DESC, j.id DESC LIMIT 50";
    struct Case {
        Fields fields;
        std::string where;
    };
    // A category is top.category.sub and a 0 part is left open: 2.21.0 filters topclass 2 and
    // category 21, while 6.61.611 comes down to subclass 611. Commas join alternatives with OR.
    // The city 6.304 replaces the site sent with it, so subsite_id 4 gives way to 6. settr counts
    // days back from the clock, 7 being 604800 seconds. Blanks around a key are dropped, and an
    // unreadable category, an empty trade or the key "(null)" filters nothing.
    const std::vector<Case> cases = {
        {{{"subsite_id", "5"}}, "j.subsite_id = 5"},
        {{{"subsite_id", "4"}, {"jobcategory", "2.21.0"}},
         "j.subsite_id = 4 AND j.topclass = 2 AND j.category = 21"},
        {{{"jobcategory", "5.0,6.61.611"}}, "(j.topclass = 5 OR j.subclass = 611)"},
        {{{"citycategory", "6.304"}, {"subsite_id", "4"}}, "j.subsite_id = 6 AND j.district = 304"},
        {{{"trade", "12,9"}}, "c.trade IN (12, 9)"},
        {{{"settr", "7"}}, "j.refreshtime >= " + std::to_string(clock.load() - 7 * 86400)},
        // A job asking for 不限 education (8) or experience (7) meets every choice; a wage is that bracket.
        {{{"wage", "6"}, {"education", "5"}}, "j.wage = 6 AND j.education IN (5, 8)"},
        {{{"experience", "3"}, {"subsite_id", "4"}}, "j.experience IN (3, 7) AND j.subsite_id = 4"},
        {{{"key", " 工程师 "}},
         "(instr(j.jobs_name, '工程师') OR instr(j.contents, '工程师') OR "
         "instr(j.companyname, '工程师') OR instr(j.category_cn, '工程师'))"},
        {{{"subsite_id", "77"}}, "0"},
        {{{"jobcategory", "x.y"}, {"trade", ""}, {"key", "(null)"}}, "1"},
    };
    // A case with alternatives carries its own parentheses, because its text is appended after
    // AND, which binds tighter than OR. The trace prints the SQL condition, which tells the cases
    // apart when one fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const auto raw = search("jobs", c.fields);
        ASSERT_EQ(raw.json["status"], 1) << raw.body;
        EXPECT_EQ(ids(raw), idsOf(open + std::string(c.where).append(order)));
    }
    // Expired and deleted jobs leave every search; the demo company's expired job 8 stays in its list.
    const auto all = ids(search("jobs", {}));
    EXPECT_EQ(std::count(all.begin(), all.end(), 8), 0);
}

// Every option list the filter menus show holds 不限, and 不限 undoes the filter: as a filter it is no
// filter at all, and a job that asks for 不限 education or experience is found under any concrete choice.
TEST_F(SearchFilters, NoLimitOptionsUndoTheFilterAndJobsAskingForAnyMatchEveryChoice) {
    // Maps each menu's table name to the id of its 不限 option, read from the classify reply so that
    // the test does not depend on the codes themselves. The ids are kept as text because they are
    // sent as form fields and pasted into SQL.
    std::map<std::string, std::string> any;
    for (const char* table : {"QS_wage", "QS_education", "QS_experience", "QS_current"}) {
        const auto rows =
            form({{"mact", "classify"}, {"phonekey", "520831"}, {"categorytype", table}, {"parentid", "0"}});
        for (const auto& row : rows.json["data"]) {
            if (row["categoryname"] == "不限") any[table] = std::to_string(row["id"].get<int64_t>());
        }
        EXPECT_TRUE(any.count(table)) << table << " has no 不限 option";
    }
    // Stops here if a menu lacks the option. The lookups below use any[...], which would insert an
    // empty string for a missing table and turn the expected SQL into "IN (5, )".
    ASSERT_EQ(any.size(), 4u);
    // Unlike the condition in the test above, this one does not end in AND. Each case brings its
    // own leading " AND ", so an empty string can stand for no filter. Site 4 is fixed here and
    // has to be sent with each search too.
    const std::string open =
        "SELECT j.id FROM job j JOIN company c ON c.id = j.company_id WHERE j.deleted = 0 AND "
        "j.deadline > " +
        std::to_string(clock.load()) + " AND j.subsite_id = 4";
    const std::string order = " ORDER BY j.refreshtime DESC, j.id DESC LIMIT 50";
    struct Case {
        Fields fields;
        std::string where;
    };
    // The widening goes one way and leaves wages out: education 5 also finds jobs whose education
    // is 不限, and experience works alike, but wage 5 finds wage 5 alone. A 不限 sent beside a
    // concrete choice adds no condition of its own.
    const std::vector<Case> jobCases = {
        {{{"wage", any["QS_wage"]}, {"education", any["QS_education"]}, {"experience", any["QS_experience"]}},
         ""},
        {{{"wage", "5"}, {"education", any["QS_education"]}}, " AND j.wage = 5"},
        {{{"education", "5"}}, " AND j.education IN (5, " + any["QS_education"] + ")"},
        {{{"experience", "3"}, {"wage", any["QS_wage"]}},
         " AND j.experience IN (3, " + any["QS_experience"] + ")"},
    };
    for (const Case& c : jobCases) {
        SCOPED_TRACE(c.where);
        // The case is const, so its fields are copied before the site is added that the expected
        // SQL also names.
        Fields fields = c.fields;
        fields.push_back({"subsite_id", "4"});
        const auto raw = search("jobs", fields);
        ASSERT_EQ(raw.json["status"], 1) << raw.body;
        EXPECT_EQ(ids(raw), idsOf(open + std::string(c.where).append(order)));
    }
    // The seed holds jobs that ask for 不限, so the concrete choices above did meet some.
    EXPECT_GT(count("SELECT COUNT(*) FROM job WHERE education = " + any["QS_education"]), 0);

    // Resumes: 不限 in every menu is no filter; a concrete choice still finds that choice only.
    const auto everyResume = ids(search("resumevideo", {{"subsite_id", "4"}}));
    // Compared with the unfiltered reply, order included, so a 不限 code taken for a concrete value
    // would show up as missing resumes.
    EXPECT_EQ(ids(search("resumevideo", {{"subsite_id", "4"},
                                         {"current", any["QS_current"]},
                                         {"education", any["QS_education"]},
                                         {"experience", any["QS_experience"]}})),
              everyResume);
    // Resumes match the education exactly, with no IN list that lets 不限 through as there is for
    // jobs. In SQLite video <> '' is 1 or 0, so sorting it downwards puts resumes with a video
    // first.
    EXPECT_EQ(ids(search("resumevideo", {{"subsite_id", "4"}, {"education", "5"}})),
              idsOf("SELECT id FROM resume WHERE display = 1 AND subsite_id = 4 AND education = 5 "
                    "ORDER BY video <> '' DESC, refreshtime DESC, id DESC"));
}

// A wage filter lists the jobs of that bracket only: a job published with 薪资待遇 不限 is not among them,
// and 不限 chosen as the filter is no wage filter, so that job is there again.
TEST_F(SearchFilters, AJobPaidNoLimitIsListedUnderNoConcreteWageBracket) {
    const auto wages =
        form({{"mact", "classify"}, {"phonekey", "520831"}, {"categorytype", "QS_wage"}, {"parentid", "0"}});
    std::string any;
    // The menu is split into the one 不限 code and the concrete brackets, so the loop below tries
    // each bracket the menu offers.
    std::vector<std::string> brackets;
    for (const auto& row : wages.json["data"]) {
        const std::string code = std::to_string(row["id"].get<int64_t>());
        if (row["categoryname"] == "不限") {
            any = code;
        } else {
            brackets.push_back(code);
        }
    }
    ASSERT_FALSE(any.empty());
    // Guards the loop over the brackets: with an empty or cut menu it would check little or
    // nothing and still pass.
    ASSERT_GE(brackets.size(), 7u);
    // Publishes the job through add_jobs, as a client would, with the 不限 code as its wage and the
    // same site 4 the searches below ask for.
    const auto published = form({{"mact", "add_jobs"},
                                 {"phonekey", "520831"},
                                 {"username", "demo_company"},
                                 {"userpwd", "demo123"},
                                 {"act", "save"},
                                 {"add_mode", "1"},
                                 {"jobs_name", "仓库理货员"},
                                 {"nature", "1"},
                                 {"topclass", "5"},
                                 {"category", "52"},
                                 {"subclass", "522"},
                                 {"amount", "3"},
                                 {"district", "104"},
                                 {"subsite_id", "4"},
                                 {"wage", any},
                                 {"education", "2"},
                                 {"experience", "1"},
                                 {"contents", "理货、盘点"},
                                 {"contact", "王先生"},
                                 {"telephone", "13910000001"},
                                 {"email", ""}});
    ASSERT_EQ(published.json["status"], 1) << published.body;
    const int64_t job = published.json["data"]["pid"].get<int64_t>();
    // count() here reads one stored number and counts nothing. The job must hold the 不限 code
    // itself, or its absence from the brackets below would prove nothing about how 不限 is treated.
    ASSERT_EQ(count("SELECT wage FROM job WHERE id = " + std::to_string(job)), std::stoll(any));

    const std::string open = "SELECT j.id FROM job j WHERE j.deleted = 0 AND j.deadline > " +
                             std::to_string(clock.load()) + " AND j.subsite_id = 4";
    const std::string order = " ORDER BY j.refreshtime DESC, j.id DESC LIMIT 50";
    // Both checks are needed. The job's absence alone would also hold for an empty reply, so the
    // list must equal the store's rows for that bracket as well.
    for (const std::string& bracket : brackets) {
        SCOPED_TRACE("wage " + bracket);
        const auto found = ids(search("jobs", {{"wage", bracket}, {"subsite_id", "4"}}));
        EXPECT_EQ(std::count(found.begin(), found.end(), job), 0);
        EXPECT_EQ(found, idsOf(open + std::string(" AND j.wage = ").append(bracket).append(order)));
    }
    // Without a wage filter the new job is listed exactly once. Sending 不限 or 0 as the wage must
    // then give this same list in the same order.
    const auto everyJob = ids(search("jobs", {{"subsite_id", "4"}}));
    EXPECT_EQ(std::count(everyJob.begin(), everyJob.end(), job), 1);
    EXPECT_EQ(ids(search("jobs", {{"wage", any}, {"subsite_id", "4"}})), everyJob);
    EXPECT_EQ(ids(search("jobs", {{"wage", "0"}, {"subsite_id", "4"}})), everyJob);
}

TEST_F(SearchFilters, CompaniesResumesAndSkills) {
    // The row of 10 given here comes before the helper's 50 and wins, hence exactly ten companies.
    auto companies = search("company_list", {{"citycategory", "5"}, {"row", "10"}});
    ASSERT_EQ(companies.json["status"], 1);
    ASSERT_EQ(companies.json["data"].size(), 10u);
    for (const auto& row : companies.json["data"]) {
        // The length is in bytes: 上海 is two characters of three UTF-8 bytes each, so the first 6
        // bytes are the city's name.
        EXPECT_EQ(row["district_cn"].get<std::string>().substr(0, 6), "上海");
        EXPECT_TRUE(row["addtime"].is_number());
        EXPECT_TRUE(row["jobs_num"].is_string());
    }
    // nature 0 is no filter, as the expected SQL names the trade alone. The ids are sorted first
    // because this check is about which companies are found, not about their order.
    auto logistics = ids(search("company_list", {{"trade", "12"}, {"nature", "0"}}));
    std::sort(logistics.begin(), logistics.end());
    EXPECT_EQ(logistics, idsOf("SELECT id FROM company WHERE trade = 12 ORDER BY id"));
    // start counts pages from 0, not rows. With 10 to a page, pages 0 and 2 are full and page 3 is
    // empty, which fits 30 companies; read as a row offset, start=3 would still have returned
    // rows.
    const auto page0 = ids(search("company_list", {{"row", "10"}}));
    const auto page2 = ids(search("company_list", {{"row", "10"}, {"start", "2"}}));
    const auto page3 = ids(search("company_list", {{"row", "10"}, {"start", "3"}}));
    EXPECT_EQ(page0.size(), 10u);
    EXPECT_EQ(page2.size(), 10u);
    EXPECT_TRUE(page3.empty());

    // Resumes: public ones only, those with a video first.
    auto resumes = search("resumevideo", {{"subsite_id", "4"}});
    ASSERT_EQ(resumes.json["status"], 1);
    const auto found = ids(resumes);
    EXPECT_EQ(found, idsOf("SELECT id FROM resume WHERE display = 1 AND subsite_id = 4 "
                           "ORDER BY video <> '' DESC, refreshtime DESC, id DESC"));
    EXPECT_EQ(std::count(found.begin(), found.end(), 2), 0);  // the private resume
    auto java = search("resumevideo", {{"jobcategory", "2.21.211"}});
    for (const auto& row : java.json["data"]) {
        EXPECT_NE(row["intention_jobs"].get<std::string>().find("Java"), std::string::npos);
    }
    // Skills of a site; with a key.
    auto skills = search("resumeskill", {{"subsite_id", "4"}});
    ASSERT_FALSE(skills.json["data"].empty());
    // The key narrows the site's skills to a single row, whose id is checked next.
    auto guitar = search("resumeskill", {{"subsite_id", "4"}, {"key", "吉他"}});
    ASSERT_EQ(guitar.json["data"].size(), 1u);
    EXPECT_EQ(guitar.json["data"][0]["id"], 1);
}

TEST_F(SearchFilters, MapSearchIsNearestFirstWithinTheRadius) {
    const auto raw = form({{"mact", "map_search"},
                           {"phonekey", "520831"},
                           {"jobcategory", ""},
                           {"trade", ""},
                           {"settr", "0"},
                           {"lat", "39.959912"},
                           {"lon", "116.298056"},
                           {"distance", "2000"}});
    ASSERT_EQ(raw.json["status"], 1);
    ASSERT_FALSE(raw.json["data"].empty());
    // Starting from 0 and carrying the previous distance along, the loop requires distances that
    // never fall from one row to the next. Equal distances are allowed.
    double last = 0;
    for (const auto& row : raw.json["data"]) {
        const double distance = row["distance"].get<double>();
        EXPECT_LE(distance, 2000);
        EXPECT_GE(distance, last);
        last = distance;
    }
    // A distance of 0 does not mean a radius of zero: it must find at least as many jobs as the
    // 2000 above.
    const auto wider = form({{"mact", "map_search"},
                             {"phonekey", "520831"},
                             {"lat", "39.959912"},
                             {"lon", "116.298056"},
                             {"distance", "0"}});
    EXPECT_GE(wider.json["data"].size(), raw.json["data"].size());
    // A latitude ends at 90 degrees, so 91 is no place on earth and is answered with an error
    // instead of an empty list.
    const auto outside =
        form({{"mact", "map_search"}, {"phonekey", "520831"}, {"lat", "91"}, {"lon", "116"}});
    EXPECT_EQ(outside.json["errormsg"], "无法获取位置信息");
}

TEST_F(SearchFilters, KeyedSearchesCountHotWords) {
    const auto before = search("hotword", {});
    ASSERT_FALSE(before.json["data"].empty());
    // Remembers the count of the word listed first. The keyed searches below must leave it as it
    // was, which the last check confirms.
    const int64_t top = before.json["data"][0]["w_hot"];
    for (int i = 0; i < 3; ++i) search("jobs", {{"key", "区块链"}});
    search("jobs", {{"key", "x"}});                       // one character: not a word
    search("jobs", {{"key", "一二三四五六七八九十一"}});  // eleven: not a word
    // A client counts a word once a day.
    EXPECT_EQ(count("SELECT w_hot FROM hotword WHERE w_word = '区块链'"), 1);
    // A row with a count of zero would be caught too, since this looks for the words themselves
    // and not for their counts.
    EXPECT_EQ(count("SELECT COUNT(*) FROM hotword WHERE w_word IN ('x', '一二三四五六七八九十一')"), 0);
    EXPECT_EQ(search("hotword", {}).json["data"][0]["w_hot"], top);
}

// The applications list's menus: each opens with an option that is no filter.
class ApplicationMenus : public MemberFixture {};

TEST_F(ApplicationMenus, EachMenuHasAnOptionThatUndoesItsFilter) {
    const auto company = servicetest::memberOf("demo_company");
    // Lists the ids of the applications the company sees under the given filters, in the order of
    // the reply. The row of 50 is added after the caller's fields.
    const auto didsOf = [&](const Fields& fields) {
        Fields all = fields;
        all.push_back({"row", "50"});
        const Raw raw = as("com_apply_jobs", company, all);
        std::vector<int64_t> out;
        for (const auto& row : raw.json["data"]) out.push_back(row["did"].get<int64_t>());
        return out;
    };
    // The list without filters is what the filtered one is compared with. It must not be empty, or
    // two empty lists would count as a match.
    const auto every = didsOf({});
    ASSERT_FALSE(every.empty());
    // The same request serves two menus, chosen by act: the company's jobs and the remarks. In
    // both the first entry is the one that filters nothing, so data[0] is used below.
    const Raw jobs = as("auditjobs", company, {{"act", "auditjobs"}});
    const Raw remarks = as("auditjobs", company, {{"act", "remark"}});
    const Raw experience = form(
        {{"mact", "classify"}, {"phonekey", "520831"}, {"categorytype", "QS_experience"}, {"parentid", "0"}});
    ASSERT_FALSE(jobs.json["data"].empty());
    ASSERT_FALSE(remarks.json["data"].empty());
    // The experience menu comes from classify, and its 不限 is found by name, so its place in that
    // menu does not matter.
    std::string anyExperience;
    for (const auto& row : experience.json["data"]) {
        if (row["categoryname"] == "不限") anyExperience = std::to_string(row["id"].get<int64_t>());
    }
    ASSERT_FALSE(anyExperience.empty());
    // The three options are sent together, so one of them acting as a real filter is enough to
    // shorten the list and fail the test.
    EXPECT_EQ(didsOf({{"jid", std::to_string(jobs.json["data"][0]["id"].get<int64_t>())},
                      {"remarkid", std::to_string(remarks.json["data"][0]["reply_id"].get<int64_t>())},
                      {"experience", anyExperience}}),
              every);
}

}  // namespace
