/*
 * Runs the searches of ITF_Other against a scripted service and checks both directions: the fields
 * a search sends, and the rows, missing results and alerts it makes of a reply. A reply is
 * registered under the request's mact before the search runs, and takeAlerts() empties the alert
 * list, so a comparison sees only what came since the last one. Time limits on alerts outlast a
 * single call, so tests reset that state or move the loop's clock. Job, resume and skill searches
 * insist on a list, while company list, shake and hot words turn other data into an empty result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Dates.h"
#include "base/Json.h"
#include "core/InitData.h"
#include "net/ITF_Other.h"
#include "support/RequestFixture.h"

using base::Json;
using Scripted = testsupport::Reply;

namespace {

// The time of the last refused company page outlives an ITF_Other object, so it is reset before
// each test; otherwise a refusal in one test could keep the next test's first alert from showing.
class PublicSearchTest : public testsupport::RequestFixture {
  protected:
    PublicSearchTest() { ITF_Other::resetCompanyListThrottle(); }

    // Asks for page 0 with every filter unset. An unset filter leaves its field out of the request
    // altogether, and page 0 leaves out start, so the search fields shrink to row=10. An empty
    // result means the page was refused or never came; an empty vector means a page without rows.
    static std::optional<std::vector<T_CompanyList>> firstCompanyPage() {
        return ITF_Other().searchCompanyListByCitycategory(std::nullopt, std::nullopt, std::nullopt,
                                                           std::nullopt, 0, std::nullopt);
    }
};

// Pins the exact text of the search fields, so a change in their order fails as much as a wrong
// value does. The company list leaves out what is not set, while the job and resume searches send
// every field, with 0 or nothing as its value.
TEST_F(PublicSearchTest, EachSearchSendsItsFieldsInOrder) {
    const std::optional<std::string> none;
    // Each entry holds a label, the call, the mact it must go to and the expected search fields.
    // In the company list, start comes after the four filters and before key, and it is the page
    // number, not a row offset: page 2 with ten rows a page sends start=2, not start=20.
    const std::vector<Sent> cases = {
        {"company list, first page without filters", [&] { firstCompanyPage(); }, "company_list", "&&row=10"},
        {"company list, second page",
         [&] { ITF_Other().searchCompanyListByCitycategory(none, none, none, none, 1, none); },
         "company_list", "&&row=10&&start=1"},
        {"company list, areas",
         [&] { ITF_Other().searchCompanyListByCitycategory("12,13", none, none, none, 0, none); },
         "company_list", "&&row=10&&citycategory=12,13"},
        {"company list, industries",
         [&] { ITF_Other().searchCompanyListByCitycategory(none, "3", none, none, 0, none); }, "company_list",
         "&&row=10&&trade=3"},
        {"company list, natures",
         [&] { ITF_Other().searchCompanyListByCitycategory(none, none, "4", none, 0, none); }, "company_list",
         "&&row=10&&nature=4"},
        {"company list, sizes",
         [&] { ITF_Other().searchCompanyListByCitycategory(none, none, none, "5", 0, none); }, "company_list",
         "&&row=10&&scale=5"},
        {"company list, keyword",
         [&] { ITF_Other().searchCompanyListByCitycategory(none, none, none, none, 0, "软件"); },
         "company_list", "&&row=10&&key=软件"},
        {"company list, an empty filter is still given",
         [&] { ITF_Other().searchCompanyListByCitycategory("", none, none, none, 0, none); }, "company_list",
         "&&row=10&&citycategory="},
        {"company list, everything",
         [&] { ITF_Other().searchCompanyListByCitycategory("12", "3", "4", "5", 2, "软件"); }, "company_list",
         "&&row=10&&citycategory=12&&trade=3&&nature=4&&scale=5&&start=2&&key=软件"},
        {"jobs, any", [] { ITF_Other().searchJobByStart(0, 10, "", "", "", 0, 0, 0, 0, "", 0); }, "jobs",
         "&&start=0&&row=10&&jobcategory=&&citycategory=&&trade=&&settr=0&&wage=0&&experience=0"
         "&&education=0&&key=&&subsite_id=0"},
        {"jobs, filtered",
         [] { ITF_Other().searchJobByStart(2, 10, "1.2.3", "7.21", "9", 7, 4, 5, 6, "会计", 3); }, "jobs",
         "&&start=2&&row=10&&jobcategory=1.2.3&&citycategory=7.21&&trade=9&&settr=7&&wage=4&&experience=5"
         "&&education=6&&key=会计&&subsite_id=3"},
        {"resumes, any: an unset skill goes empty",
         [] { ITF_Other().searchResumeByStart(0, 10, "", "", 0, 0, "", 0, 0, ""); }, "resumevideo",
         "&&start=0&&row=10&&jobcategory=&&citycategory=&&experience=0&&education=0&&key=&&current=0"
         "&&subsite_id=0&&skill="},
        {"resumes, filtered",
         [] { ITF_Other().searchResumeByStart(1, 10, "1.2", "7", 2, 3, "张", 4, 5, "烹饪"); }, "resumevideo",
         "&&start=1&&row=10&&jobcategory=1.2&&citycategory=7&&experience=2&&education=3&&key=张&&current=4"
         "&&subsite_id=5&&skill=烹饪"},
        {"skills without search text", [] { ITF_Other().searchSkillByStart(0, 10, 3, std::nullopt); },
         "resumeskill", "&&subsite_id=3&&start=0&&row=10"},
        {"skills with search text", [] { ITF_Other().searchSkillByStart(1, 10, 3, "吉他"); }, "resumeskill",
         "&&subsite_id=3&&start=1&&row=10&&key=吉他"},
        {"shake", [] { ITF_Other().shakeByMap_x(113.5, 34.75); }, "shake",
         "&&map_x=113.500000&&map_y=34.750000"},
        {"shake keeps six decimals of a double", [] { ITF_Other().shakeByMap_x(113.6253417, -34.0000014); },
         "shake", "&&map_x=113.625342&&map_y=-34.000001"},
        {"hot words", [] { ITF_Other().getHotWord(); }, "hotword", ""},
    };
    // The entries are run by the fixture, after the whole table is built; the lambdas that capture
    // by reference use none, which lives until the end of the test.
    expectEachSends(cases);
    // Only the outgoing fields matter here, so alerts raised by the calls are dropped unread.
    takeAlerts();
}

// These three searches take any status but 0, and the data must be a list. An empty list is a
// valid result with 0 rows, whereas null or an object counts as a failure and shows the reply's
// own message, even with status 1.
TEST_F(PublicSearchTest, JobAndResumeSearchesNeedAList) {
    struct Case {
        const char* what;
        Scripted reply;
        // No value means that the search gave no result at all; 0 means that it gave an empty
        // list. Callers can tell the two apart, so the test does as well.
        std::optional<size_t> rows;
        std::vector<std::string> alerts;
    };
    // The innermost braces are name and value pairs, so this is a list of two objects with one
    // member each. The rows need no more than an id, because this test only counts them.
    const Json two = Json::array({{{"id", 1}}, {{"id", 2}}});
    // The message for "no reply" is not scripted, since there is no reply to carry one; it is the
    // transport's own text for a timeout.
    const std::vector<Case> cases = {
        {"rows", Scripted::status(1, two), 2, {}},
        {"status 2", Scripted::status(2, two), 2, {}},
        {"empty list", Scripted::status(1, Json::array()), 0, {}},
        {"null data alerts", Scripted::status(1, nullptr, "暂无职位"), std::nullopt, {"暂无职位"}},
        {"data not a list alerts", Scripted::status(1, {{"id", 1}}, "格式"), std::nullopt, {"格式"}},
        {"status 0 alerts", Scripted::status(0, two, "参数错误"), std::nullopt, {"参数错误"}},
        {"no reply", Scripted::noReply(), std::nullopt, {"网络请求超时，请稍后重试!"}},
    };
    for (const Case& c : cases) {
        // Held as std::string so that the == below compares characters; two const char* values
        // would compare addresses.
        for (const std::string mact : {"jobs", "resumevideo", "resumeskill"}) {
            // The timeout alert is held back for ten seconds after the previous timeout. Without
            // this reset, "no reply" would alert for jobs and then stay silent for resumevideo and
            // resumeskill, which expect the same alert.
            InitData::resetProcessState();
            service.on(mact, c.reply);
            // Stays without a value when the search returns none, which is what the failing cases
            // expect.
            std::optional<size_t> got;
            if (mact == "jobs") {
                if (auto rows = ITF_Other().searchJobByStart(0, 10, "", "", "", 0, 0, 0, 0, "", 0))
                    got = rows->size();
            } else if (mact == "resumevideo") {
                if (auto rows = ITF_Other().searchResumeByStart(0, 10, "", "", 0, 0, "", 0, 0, ""))
                    got = rows->size();
            } else if (auto rows = ITF_Other().searchSkillByStart(0, 10, 0, std::nullopt)) {
                got = rows->size();
            }
            // The mact belongs in the message because one table entry runs through three searches
            // and may fail in just one of them.
            EXPECT_EQ(got, c.rows) << c.what << " / " << mact;
            EXPECT_EQ(takeAlerts(), c.alerts) << c.what << " / " << mact;
        }
    }
}

// Checks which reply member ends up in which field. Each of the job, resume and shake replies also
// carries a member with the value "不读" that its search must ignore: if it were copied into the
// row, the row would no longer match. Ids may come as a number or as digits in a string, so "31"
// gives 31.
TEST_F(PublicSearchTest, SearchRowsReadTheirOwnMembers) {
    service.on("jobs", Scripted::status(1, Json::array({{{"id", "31"},
                                                         {"jobs_name", "会计"},
                                                         {"companyname", "甲公司"},
                                                         {"wage_cn", "3000-5000"},
                                                         {"refreshtime", "2024-03-01"},
                                                         {"fullname", "不读"}}})));
    // Jobs and resumes share one row type, and its demo field depends on the search: here it takes
    // wage_cn, for resumes it takes residence. In both, refreshtime goes to apply_addtime. Fields
    // not named in the expected row keep their defaults.
    EXPECT_EQ(ITF_Other().searchJobByStart(0, 10, "", "", "", 0, 0, 0, 0, "", 0),
              (std::vector<T_ApplyJob>{{.jobs_id = 31,
                                        .apply_addtime = "2024-03-01",
                                        .jobs_name = "会计",
                                        .companyname = "甲公司",
                                        .demo = "3000-5000"}}));

    service.on("resumevideo", Scripted::status(1, Json::array({{{"id", 8},
                                                                {"fullname", "张三"},
                                                                {"residence", "郑州"},
                                                                {"education_cn", "本科"},
                                                                {"experience_cn", "3年"},
                                                                {"intention_jobs", "厨师"},
                                                                {"refreshtime", "2024-03-02"},
                                                                {"jobs_name", "不读"}}})));
    // The id goes to resume_id here, not to jobs_id as in the job search, so a caller must know
    // which search a row came from before using its id.
    EXPECT_EQ(ITF_Other().searchResumeByStart(0, 10, "", "", 0, 0, "", 0, 0, ""),
              (std::vector<T_ApplyJob>{{.resume_id = 8,
                                        .apply_addtime = "2024-03-02",
                                        .fullname = "张三",
                                        .education_cn = "本科",
                                        .experience_cn = "3年",
                                        .intention_jobs = "厨师",
                                        .demo = "郑州"}}));

    // The second element has nothing but an id. It must still give a row, with the other fields
    // left at their defaults, so a sparse element is neither dropped nor treated as an error.
    service.on("resumeskill", Scripted::status(1, Json::array({{{"id", "12"},
                                                                {"skill_name", "吉他"},
                                                                {"skill_desc", "十年"},
                                                                {"education_cn", "大专"},
                                                                {"experience_cn", "1年"},
                                                                {"intention_jobs", "教师"},
                                                                {"fullname", "李四"},
                                                                {"residence", "洛阳"},
                                                                {"refreshtime", "2024-03-03"}},
                                                               {{"id", 13}}})));
    EXPECT_EQ(ITF_Other().searchSkillByStart(0, 10, 0, std::nullopt),
              (std::vector<T_Skill>{{.skill_name = "吉他",
                                     .skill_desc = "十年",
                                     .residence = "洛阳",
                                     .experience_cn = "1年",
                                     .education_cn = "大专",
                                     .intention_jobs = "教师",
                                     .fullName = "李四",
                                     .time = "2024-03-03",
                                     .ID = 12},
                                    {.ID = 13}}));

    service.on("shake", Scripted::status(1, Json::array({{{"id", 5},
                                                          {"jobs_name", "司机"},
                                                          {"companyname", "乙公司"},
                                                          {"wage_cn", "面议"},
                                                          {"refreshtime", "2024-03-04"},
                                                          {"contents", "不读"}}})));
    T_AddJob near;
    near.ID = 5;
    near.jobs_name = "司机";
    near.companyname = "乙公司";
    near.wage_cn = "面议";
    near.refreshtime = "2024-03-04";
    // The coordinates have no influence on the result, since the scripted reply is the same for
    // any position; how they are sent is checked with the other request fields.
    EXPECT_EQ(ITF_Other().shakeByMap_x(113.5, 34.75), std::vector<T_AddJob>{near});
    // Covers all four searches above, as nothing has emptied the list of alerts in between.
    EXPECT_TRUE(takeAlerts().empty());
}

// Unlike the job search, these two do not fail on null or on data that is no list: they give an
// empty result without an alert. Only status 0 gives no value, together with the service's
// message.
TEST_F(PublicSearchTest, ShakeAndHotWordsTakeAnyDataAsRows) {
    struct Case {
        const char* what;
        Scripted reply;
        // No value stands for a refused request; an empty vector stands for an accepted one
        // without words.
        std::optional<std::vector<std::string>> words;
        std::optional<size_t> jobs;
        std::vector<std::string> alerts;  // per request
    };
    // Four elements, two of them with a usable word. Hot words skip the element without w_word and
    // the one where it is null, giving 2 words, while shake makes a row of every element, giving
    // 4.
    const Json words =
        Json::array({{{"w_word", "会计"}}, {{"other", 1}}, {{"w_word", nullptr}}, {{"w_word", "司机"}}});
    const std::vector<Case> cases = {
        {"words; elements without a word add nothing",
         Scripted::status(1, words),
         std::vector<std::string>{"会计", "司机"},
         4,
         {}},
        {"null data", Scripted::status(1, nullptr), std::vector<std::string>{}, 0, {}},
        {"data not a list", Scripted::status(1, "x"), std::vector<std::string>{}, 0, {}},
        {"status 2", Scripted::status(2, words), std::vector<std::string>{"会计", "司机"}, 4, {}},
        {"status 0 alerts", Scripted::status(0, words, "稍后再试"), std::nullopt, std::nullopt, {"稍后再试"}},
    };
    // Both requests of the status 0 case expect their alert although nothing moves the clock
    // between them, so these refusals are not subject to the ten-second limit of the company list.
    for (const Case& c : cases) {
        service.on("hotword", c.reply);
        service.on("shake", c.reply);
        EXPECT_EQ(ITF_Other().getHotWord(), c.words) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
        auto jobs = ITF_Other().shakeByMap_x(1, 2);
        // Reduces the rows to their number but keeps "no value" apart from 0, so that a refusal
        // cannot pass for an empty list.
        EXPECT_EQ(jobs ? std::optional<size_t>(jobs->size()) : std::nullopt, c.jobs) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

// Company rows hold text throughout: the numbers 57 and 3 become "57" and "3". The addtime seconds
// become a day with slashes, whereas refreshtime is already text and keeps its dashes.
TEST_F(PublicSearchTest, CompanyRowsAndTheirDays) {
    // Parsing a day gives its midnight; twelve hours more puts the moment in the middle of the
    // day, well away from both of its borders.
    const int64_t noon = *base::dates::parse("2024-03-05", base::dates::Pattern::Day) + 12 * 3600;
    service.on("company_list",
               Scripted::status(1, Json::array({{{"id", 57},
                                                 {"jobs_num", 3},
                                                 {"addtime", noon},
                                                 {"companyname", "甲公司"},
                                                 {"nature_cn", "民营"},
                                                 {"contents", "简介"},
                                                 {"district_cn", "郑州/金水区"},
                                                 {"refreshtime", "2024-03-06"},
                                                 {"logo", "http://x/logo.png"},
                                                 {"trade_cn", "计算机"}},
                                                {{"id", "58"}, {"addtime", std::to_string(noon)}},
                                                {{"addtime", nullptr}}})));
    // The second row shows that seconds are also read from a string. The third shows that a null
    // addtime leaves the field empty instead of giving the day of second 0.
    EXPECT_EQ(firstCompanyPage(), (std::vector<T_CompanyList>{{.jobs_num = "3",
                                                               .addtime = "2024/03/05",
                                                               .ID = "57",
                                                               .companyname = "甲公司",
                                                               .nature_cn = "民营",
                                                               .contents = "简介",
                                                               .district_cn = "郑州/金水区",
                                                               .refreshtime = "2024-03-06",
                                                               .logo = "http://x/logo.png",
                                                               .trade_cn = "计算机"},
                                                              {.addtime = "2024/03/05", .ID = "58"},
                                                              {}}));

    // The seconds are read whole: a moment in the last two minutes of a day keeps its day, where a
    // 32-bit real would round it past midnight into the next one.
    using base::dates::Pattern;
    // Zero means "not found yet" for moment; both loops stop as soon as it is set.
    int64_t moment = 0, midnight = 0;
    // Seconds in 2039 lie above 2^31, where neighbouring 32-bit reals are 256 apart, so rounding
    // can shift a moment by up to 128 seconds.
    int64_t lateNoon = *base::dates::parse("2039-01-01", Pattern::Day) + 43200;
    // A suitable midnight lies at, or less than 128 seconds before, a multiple of 256. As 86400
    // leaves 128 when divided by 256, successive midnights alternate between two positions, and
    // trying a few days finds one in whatever time zone the days are counted. In UTC the first day
    // already fits: 2177452800 is a multiple of 256, so the moment 120 seconds earlier rounds up
    // to it.
    for (int day = 0; day < 4 && moment == 0; ++day, lateNoon += 86400) {
        // Formatting noon as a day and parsing it again gives that day's midnight. Stepping from
        // noon to noon keeps to the intended day even where a clock change makes a day an hour
        // longer or shorter.
        midnight = *base::dates::parse(base::dates::format(lateNoon, Pattern::Day), Pattern::Day);
        for (int64_t s = midnight - 120; s < midnight && moment == 0; ++s) {
            // The trip through float does the rounding, and double holds both values exactly.
            // Comparing the float with midnight directly would convert midnight to float too and
            // blur the border being tested.
            if (static_cast<double>(static_cast<float>(s)) >= static_cast<double>(midnight)) moment = s;
        }
    }
    // Without a moment that really rounds over midnight, the check below would prove nothing, so
    // the test stops here.
    ASSERT_NE(moment, 0);
    // Half a day before midnight is noon of the day that must be shown.
    const std::string dayBefore = base::dates::format(midnight - 43200, Pattern::SlashDay);
    service.on("company_list", Scripted::status(1, Json::array({{{"addtime", moment}}})));
    auto rows = firstCompanyPage();
    // Must be an ASSERT, because front() on a missing or empty page is undefined.
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ(rows->front().addtime, dayBefore);
    EXPECT_TRUE(takeAlerts().empty());
}

// Any accepted reply without a list gives an empty page and no alert, even when it carries a
// message such as "无". A job search would fail and alert on the same null data. Only a request
// without a reply gives no page.
TEST_F(PublicSearchTest, CompanyListRepliesWithoutRowsGiveAnEmptyPage) {
    struct Case {
        const char* what;
        Scripted reply;
    };
    const std::vector<Case> cases = {
        {"null data", Scripted::status(1, nullptr, "无")},
        {"empty list", Scripted::status(1, Json::array())},
        {"data not a list", Scripted::status(2, "text")},
        {"no data", Scripted::json({{"status", 1}})},
    };
    for (const Case& c : cases) {
        service.on("company_list", c.reply);
        EXPECT_EQ(firstCompanyPage(), std::vector<T_CompanyList>{}) << c.what;
    }
    // Alerts pile up over the four cases, so a single check after the loop covers them all.
    EXPECT_TRUE(takeAlerts().empty());
    service.on("company_list", Scripted::noReply());
    EXPECT_EQ(firstCompanyPage(), std::nullopt);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"网络请求超时，请稍后重试!"});
}

// The limit is measured between refusals, and successes do not count. The page that comes at 25
// shows this: if it moved the time on, the refusal at 30.5 would be only 5.5 seconds later and
// would stay silent.
TEST_F(PublicSearchTest, RefusedCompanyPagesAlertAtMostOnceInTenSeconds) {
    struct Step {
        double at;   // seconds after the first request
        int status;  // of the company-list reply
        bool alerts;
    };
    const std::vector<Step> steps = {
        {0, 0, true},                                   // the first refusal after launch always alerts
        {4, 0, false},   {9, 0, false}, {20, 0, true},  // 11 s after the previous refusal
        {25, 1, false},                                 // a page that comes does not move the time
        {30.5, 0, true},                                // 10.5 s after the previous refusal
        {40, 0, false},                                 // 9.5 s: every refusal moved the time on
    };
    // Step times count from here, since the loop's clock need not start at 0.
    const double start = loop.now();
    for (const Step& step : steps) {
        // advance() takes a distance, not a time, so the current time is subtracted: going from 4
        // to 9 advances by 5. Working from start keeps the steps on schedule even if a request
        // itself uses up loop time.
        loop.advance(start + step.at - loop.now());
        service.on("company_list", Scripted::status(step.status, Json::array(), "请求太频繁"));
        auto page = firstCompanyPage();
        // A refused page has no value whether or not its alert is shown; the limit affects the
        // alert alone.
        EXPECT_EQ(page.has_value(), step.status != 0) << "at " << step.at;
        EXPECT_EQ(takeAlerts(),
                  step.alerts ? std::vector<std::string>{"请求太频繁"} : std::vector<std::string>{})
            << "at " << step.at;
    }
    // Other searches keep their own alerts.
    service.on("jobs", Scripted::status(0, nullptr, "职位搜索失败"));
    // This comes right after the refusal at 40, whose alert was held back. The job search must
    // alert all the same, which shows that the limit belongs to the company list and not to
    // refusals in general.
    ITF_Other().searchJobByStart(0, 10, "", "", "", 0, 0, 0, 0, "", 0);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"职位搜索失败"});
}

}  // namespace
