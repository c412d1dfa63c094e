/*
 * Checks the job fair, news, micro job and micro resume requests of ITF_Other. The first test
 * fixes the field text of each request, and the others script replies and compare the parsed
 * records and alerts. Micro posts use one call for three actions, chosen by the id and by whether
 * a record is passed, and the two builder functions below supply the record. The same builders
 * feed the publish and save cases of the reply tests, where only the result matters. Lists and
 * detail pages read different members of the same reply, so expected records often hold fewer
 * fields than the JSON.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "core/InitData.h"
#include "net/ITF_Other.h"
#include "support/RequestFixture.h"

using base::Json;
using Scripted = testsupport::Reply;

namespace {

// Builds a filled-in post with a distinct value in nearly every field, so a field sent under the
// wrong key shows up in the comparison. The area is a parameter because its text decides whether
// the area names are sent at all.
T_AddJob microJob(std::string area) {
    T_AddJob job;
    job.companyname = "甲公司";
    job.jobs_name = "服务员";
    job.amount = 3;
    job.district = 7;
    job.sdistrict = 21;
    job.district_cn = std::move(area);
    job.contents = "勤快";
    job.contact = "王先生";
    job.telephone = "13900000000";
    // The & is there on purpose: the password has to go out as pwd=pw%261, or it would run into
    // the field separators.
    job.email = "pw&1";  // the management password
    // Sent as validity when the post is published and as days when it is saved.
    job.days = 30;
    job.subsite_id = 2;
    return job;
}

// The resume counterpart of microJob. Several members travel under other names: intention_jobs
// goes out as category, specialty as detailed and birthdate as birthday.
T_Resume microResume(std::string area) {
    T_Resume resume;
    resume.fullname = "张三";
    resume.sex = 1;
    resume.sex_cn = "男";
    resume.birthdate = "1990-05-01";
    resume.experience = 4;
    resume.experience_cn = "3年";
    resume.intention_jobs = "厨师";
    resume.district = 7;
    resume.sdistrict = 21;
    resume.district_cn = std::move(area);
    resume.specialty = "能吃苦";
    resume.telephone = "13800000000";
    // Takes the place of the password for a micro resume and is sent as pwd.
    resume.email = "secret";
    // Holds the number of days the post runs: 15 is sent as validity=15 on publishing and as
    // days=15 on saving.
    resume.tpl = 15;
    resume.subsite_id = 2;
    return resume;
}

class NewsAndPostsTest : public testsupport::RequestFixture {};

TEST_F(NewsAndPostsTest, EachRequestSendsItsFieldsInOrder) {
    // The expected text is cut in two at the point where district_cn and sdistrict_cn go. The
    // cases can then put the area names between the halves or leave them out.
    const std::string job = "&&comname=甲公司&&jobname=服务员&&amount=3&&district=7&&sdistrict=21";
    const std::string jobTail = "&&detailed=勤快&&contact=王先生&&tel=13900000000&&pwd=pw%261";
    const std::string resume =
        "&&uname=张三&&sex=1&&sex_cn=男&&birthday=1990-05-01&&experience=4&&experience_cn=3年&&category=厨师"
        "&&district=7&&sdistrict=21";
    const std::string resumeTail = "&&detailed=能吃苦&&tel=13800000000&&pwd=secret";
    // Without a record the action is get and the id is sent even when it is 0. With a record, id 0
    // means add and sends no id, while any other id used here means save. The area text is split
    // at slashes: 郑州/金水区 fills both area names, 河南/郑州/金水区 sends just its first two parts, and 郑州
    // alone sends neither name, leaving the numeric ids to carry the area. An empty record still
    // sends its keys, with empty text or 0.
    const std::vector<Sent> cases = {
        {"job fairs", [] { ITF_Other().jobfairByStart(8, 8, 60, 3); }, "jobfair",
         "&&start=8&&row=8&&settr=60&&subsite_id=3"},
        {"one job fair", [] { ITF_Other().jobfairShowByID(5); }, "jobfair_show", "&&id=5"},
        {"news", [] { ITF_Other().newsByStart(10, 10, 2, 3); }, "news_list",
         "&&start=10&&row=10&&type_id=2&&subsite_id=3"},
        {"one news item", [] { ITF_Other().newsShowByID(7); }, "news_show", "&&id=7"},
        {"micro jobs, no keyword", [] { ITF_Other().simpleZhaoPinByStart(0, 10, "", 3); }, "simple_list",
         "&&start=0&&row=10&&key=&&subsite_id=3"},
        {"micro resumes", [] { ITF_Other().SimpleResumeByStart(10, 10, "厨师", 3); }, "simple_resume_list",
         "&&start=10&&row=10&&key=厨师&&subsite_id=3"},
        {"micro job, load", [] { ITF_Other().simpleZhaopinOperationByID(12, std::nullopt); },
         "simple_operation", "&&act=get&&id=12"},
        {"micro job, publish", [] { ITF_Other().simpleZhaopinOperationByID(0, microJob("郑州/金水区")); },
         "simple_operation",
         "&&act=add" + job + "&&district_cn=郑州&&sdistrict_cn=金水区" + jobTail +
             "&&validity=30&&subsite_id=2"},
        {"micro job, save", [] { ITF_Other().simpleZhaopinOperationByID(12, microJob("郑州/金水区")); },
         "simple_operation",
         "&&act=save&&id=12" + job + "&&district_cn=郑州&&sdistrict_cn=金水区" + jobTail +
             "&&days=30&&subsite_id=2"},
        {"micro job, three area parts send the first two",
         [] { ITF_Other().simpleZhaopinOperationByID(0, microJob("河南/郑州/金水区")); }, "simple_operation",
         "&&act=add" + job + "&&district_cn=河南&&sdistrict_cn=郑州" + jobTail +
             "&&validity=30&&subsite_id=2"},
        {"micro job, an area without a slash sends no area texts",
         [] { ITF_Other().simpleZhaopinOperationByID(0, microJob("郑州")); }, "simple_operation",
         "&&act=add" + job + jobTail + "&&validity=30&&subsite_id=2"},
        {"micro job, no area", [] { ITF_Other().simpleZhaopinOperationByID(0, microJob("")); },
         "simple_operation", "&&act=add" + job + jobTail + "&&validity=30&&subsite_id=2"},
        {"micro job, empty texts go empty", [] { ITF_Other().simpleZhaopinOperationByID(0, T_AddJob{}); },
         "simple_operation",
         "&&act=add&&comname=&&jobname=&&amount=0&&district=0&&sdistrict=0&&detailed=&&contact=&&tel="
         "&&pwd=&&validity=0&&subsite_id=0"},
        {"micro job page", [] { ITF_Other().simpleZhaopinShowByID(4); }, "simple_show", "&&id=4"},
        {"micro resume, load", [] { ITF_Other().simpleResumeOperationByID(9, std::nullopt); },
         "simple_resume_operation", "&&act=get&&id=9"},
        {"micro resume, load a new one", [] { ITF_Other().simpleResumeOperationByID(0, std::nullopt); },
         "simple_resume_operation", "&&act=get&&id=0"},
        {"micro resume, publish",
         [] { ITF_Other().simpleResumeOperationByID(0, microResume("郑州/二七区")); },
         "simple_resume_operation",
         "&&act=add" + resume + "&&district_cn=郑州&&sdistrict_cn=二七区" + resumeTail +
             "&&validity=15&&subsite_id=2"},
        {"micro resume, save", [] { ITF_Other().simpleResumeOperationByID(9, microResume("郑州")); },
         "simple_resume_operation", "&&act=save&&id=9" + resume + resumeTail + "&&days=15&&subsite_id=2"},
        {"micro resume page", [] { ITF_Other().simpleResumeShowByID(4); }, "simple_resume_show", "&&id=4"},
    };
    expectEachSends(cases);
    // Alerts raised while sending are not judged here, only removed.
    takeAlerts();
}

TEST_F(NewsAndPostsTest, ListsNeedAListAndDetailsAnObject) {
    struct Case {
        const char* what;
        Scripted reply;
        // One reply serves both kinds of request, so for a reply with data at most one of the two
        // is true.
        bool list, details;               // whether a list, a detail record comes back
        // What a request shows when it gives nothing back; a request that succeeds is expected to
        // show nothing, whatever message the reply carries.
        std::vector<std::string> alerts;  // per request
    };
    // The shape of the data decides, not the status alone: a status 1 object is a failure for a
    // list request and shows the reply's message, and a status 1 list is a failure for a detail
    // request. An empty list is still a list, as the status 2 row shows, but a list sent with
    // status 0 is not accepted.
    const std::vector<Case> cases = {
        {"a list", Scripted::status(1, Json::array({{{"id", 1}}}), "错误"), true, false, {"错误"}},
        {"status 2 list", Scripted::status(2, Json::array(), "无"), true, false, {"无"}},
        {"an object", Scripted::status(1, {{"id", 1}}, "错误"), false, true, {"错误"}},
        {"null data", Scripted::status(1, nullptr, "暂无数据"), false, false, {"暂无数据"}},
        {"status 0", Scripted::status(0, Json::array(), "出错了"), false, false, {"出错了"}},
    };
    for (const Case& c : cases) {
        for (const std::string mact : {"jobfair", "news_list", "simple_list", "simple_resume_list"}) {
            service.on(mact, c.reply);
        }
        for (const std::string mact : {"jobfair_show", "news_show"}) service.on(mact, c.reply);
        EXPECT_EQ(ITF_Other().jobfairByStart(0, 8, 60, 0).has_value(), c.list) << c.what;
        // Taken after every single request, so that one request's alert cannot stand in for
        // another that stayed silent.
        EXPECT_EQ(takeAlerts(), c.list ? std::vector<std::string>{} : c.alerts) << c.what;
        EXPECT_EQ(ITF_Other().newsByStart(0, 10, 0, 0).has_value(), c.list) << c.what;
        EXPECT_EQ(takeAlerts(), c.list ? std::vector<std::string>{} : c.alerts) << c.what;
        EXPECT_EQ(ITF_Other().simpleZhaoPinByStart(0, 10, "", 0).has_value(), c.list) << c.what;
        EXPECT_EQ(takeAlerts(), c.list ? std::vector<std::string>{} : c.alerts) << c.what;
        EXPECT_EQ(ITF_Other().SimpleResumeByStart(0, 10, "", 0).has_value(), c.list) << c.what;
        EXPECT_EQ(takeAlerts(), c.list ? std::vector<std::string>{} : c.alerts) << c.what;
        EXPECT_EQ(ITF_Other().jobfairShowByID(1).has_value(), c.details) << c.what;
        EXPECT_EQ(takeAlerts(), c.details ? std::vector<std::string>{} : c.alerts) << c.what;
        EXPECT_EQ(ITF_Other().newsShowByID(1).has_value(), c.details) << c.what;
        EXPECT_EQ(takeAlerts(), c.details ? std::vector<std::string>{} : c.alerts) << c.what;
    }
    // Kept out of the table because the text then comes from the transport and not from the reply,
    // and one request is enough to show it.
    service.on("jobfair", Scripted::noReply());
    EXPECT_EQ(ITF_Other().jobfairByStart(0, 8, 60, 0), std::nullopt);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"网络请求超时，请稍后重试!"});
}

TEST_F(NewsAndPostsTest, JobFairAndNewsRowsReadTheirMembers) {
    // Mixes types on purpose: the id and map_y are text, map_x is a number, and the list of
    // industries contains the number 5.
    const Json fair = {{"id", "6"},
                       {"title", "春季招聘会"},
                       {"address", "会展中心"},
                       {"holddate_start", "2024-03-10"},
                       {"holddate_end", "2024-03-11"},
                       {"introduction", "百家企业"},
                       {"trade_cn", Json::array({"计算机", "餐饮", 5})},
                       {"contact", "刘"},
                       {"phone", "0371-1"},
                       {"map_x", 113.62},
                       {"map_y", "34.75"}};
    service.on("jobfair", Scripted::status(1, Json::array({fair})));
    // The list reads four members, although this row has all of them; the end date, contact and
    // position are left at their defaults until the detail page is asked for.
    EXPECT_EQ(ITF_Other().jobfairByStart(0, 8, 60, 0),
              (std::vector<T_Jobfair>{
                  {.ID = 6, .title = "春季招聘会", .address = "会展中心", .holddate_start = "2024-03-10"}}));
    service.on("jobfair_show", Scripted::status(1, fair));
    // The detail page reads the full record. map_x becomes lon and map_y becomes lat, so the two
    // must not be swapped, and the number 5 in trade_cn is turned into the text "5".
    EXPECT_EQ(ITF_Other().jobfairShowByID(6), (T_Jobfair{.ID = 6,
                                                         .title = "春季招聘会",
                                                         .address = "会展中心",
                                                         .holddate_start = "2024-03-10",
                                                         .holddate_end = "2024-03-11",
                                                         .introduction = "百家企业",
                                                         .trade_cn = {"计算机", "餐饮", "5"},
                                                         .contact = "刘",
                                                         .phone = "0371-1",
                                                         .lat = 34.75,
                                                         .lon = 113.62}));
    // The industries come as a list; anything else leaves none.
    service.on("jobfair_show", Scripted::status(1, {{"id", 6}, {"trade_cn", "计算机"}}));
    // With a plain text in trade_cn the rest of the record still loads and the industries stay
    // empty; the text is not taken as a list of one.
    EXPECT_EQ(ITF_Other().jobfairShowByID(6), (T_Jobfair{.ID = 6}));

    // The type comes as the number 3 here and as the text 公告 in the second list row below; it is
    // stored as text in both cases. A null Small_img leaves small_img empty.
    const Json news = {{"id", 9},           {"type_id", 3},         {"title", "新闻"},
                       {"content", "正文"}, {"Small_img", nullptr}, {"addtime", "2024-03-01"},
                       {"click", "12"}};
    service.on("news_list",
               Scripted::status(1, Json::array({news, {{"type_id", "公告"}, {"Small_img", "a.jpg"}}})));
    // The list does not read addtime or click, although the first row carries both.
    EXPECT_EQ(ITF_Other().newsByStart(0, 10, 0, 0),
              (std::vector<T_News>{{.ID = 9, .type = "3", .title = "新闻", .content = "正文"},
                                   {.type = "公告", .small_img = "a.jpg"}}));
    service.on("news_show", Scripted::status(1, news));
    // The detail page adds the two members the list leaves out, with the click count "12" read as
    // 12.
    EXPECT_EQ(
        ITF_Other().newsShowByID(9),
        (T_News{
            .ID = 9, .type = "3", .title = "新闻", .content = "正文", .addtime = "2024-03-01", .click = 12}));

    // The second row carries the members of a job rather than a resume. Both kinds share the
    // T_Simple record, so the resume list is expected to read jobname and comname too.
    service.on("simple_resume_list",
               Scripted::status(1, Json::array({{{"id", 3},
                                                 {"uname", "张三"},
                                                 {"age", "28"},
                                                 {"sex_cn", "男"},
                                                 {"category", "厨师"},
                                                 {"experience_cn", "3年"},
                                                 {"sdistrict_cn", "金水区"},
                                                 {"refreshtime", "2024-03-02"}},
                                                {{"id", 4}, {"jobname", "服务员"}, {"comname", "甲公司"}}})));
    // The age "28" becomes the integer 28, and members a row does not have keep their defaults, as
    // the short second record shows.
    EXPECT_EQ(ITF_Other().SimpleResumeByStart(0, 10, "", 0),
              (std::vector<T_Simple>{{.ID = 3,
                                      .refreshtime = "2024-03-02",
                                      .sdistrict_cn = "金水区",
                                      .uname = "张三",
                                      .age = 28,
                                      .sex_cn = "男",
                                      .category = "厨师",
                                      .experience_cn = "3年"},
                                     {.ID = 4, .jobname = "服务员", .comname = "甲公司"}}));
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(NewsAndPostsTest, MicroJobRepliesAndOutcomes) {
    // A complete micro job as the service sends it, with one number as text and a password that
    // must not be taken over.
    const Json full = {{"id", 12},
                       {"jobname", "服务员"},
                       {"comname", "甲公司"},
                       {"district", "7"},
                       {"sdistrict", 21},
                       {"subsite_id", 2},
                       {"district_cn", "郑州"},
                       {"sdistrict_cn", "金水区"},
                       {"amount", 3},
                       {"deadline", "2024-04-01"},
                       {"refreshtime", "2024-03-05"},
                       {"click", 40},
                       {"detailed", "勤快"},
                       {"contact", "王先生"},
                       {"tel", "13900000000"},
                       {"is_edit_tel", 1},
                       {"pwd", "不读"}};
    // The expected record gathers members under other names: detailed becomes contents, tel
    // becomes telephone and is_edit_tel becomes demo. email stays empty, which proves that pwd in
    // the reply is not read.
    T_AddJob loaded;
    loaded.ID = 12;
    loaded.jobs_name = "服务员";
    loaded.companyname = "甲公司";
    loaded.district = 7;
    loaded.sdistrict = 21;
    loaded.subsite_id = 2;
    // The two area names are joined with a slash, the same form the sending side splits again, so
    // a loaded post can be saved with its area intact.
    loaded.district_cn = "郑州/金水区";
    loaded.amount = 3;
    // Takes the refresh time when there is one, not the deadline that is also in the reply.
    loaded.olddeadline = "2024-03-05";
    loaded.click = 40;
    loaded.contents = "勤快";
    loaded.contact = "王先生";
    loaded.telephone = "13900000000";
    loaded.demo = 1;
    // The fallback: with a null refresh time olddeadline gets the deadline, and an area without a
    // sub-area is stored without a trailing slash.
    T_AddJob plain;
    plain.district_cn = "郑州";
    plain.olddeadline = "2024-04-01";
    // With no area name the slash is kept in front, so the text still shows that 金水区 is the
    // sub-area.
    T_AddJob subAreaOnly;
    subAreaOnly.district_cn = "/金水区";

    using Load = std::function<std::optional<T_AddJob>()>;
    const Load get = [] { return ITF_Other().simpleZhaopinOperationByID(12, std::nullopt); };
    const Load show = [] { return ITF_Other().simpleZhaopinShowByID(12); };
    // Publishing and saving differ only in the id, 0 against 12; both pass a record, and both use
    // the operation that loading uses.
    const Load add = [] { return ITF_Other().simpleZhaopinOperationByID(0, microJob("郑州")); };
    const Load save = [] { return ITF_Other().simpleZhaopinOperationByID(12, microJob("郑州")); };
    struct Case {
        const char* what;
        Load call;
        Scripted reply;
        // For load and page this is the post that was read. For publish and save an empty record
        // means success, and only an empty optional means failure.
        std::optional<T_AddJob> expected;
        std::vector<std::string> alerts;
    };
    // Data of the wrong shape with an accepted status gives nothing and stays silent, unlike the
    // news and job fair details, which show the reply's message then. Status 0 always shows its
    // text, and the record that comes with it is not used. The save case replies with a full post
    // and still expects an empty record, so callers must not take the result as the stored post.
    const std::vector<Case> cases = {
        {"load", get, Scripted::status(1, full), loaded, {}},
        {"page", show, Scripted::status(2, full), loaded, {}},
        {"without a refresh time the deadline stays; without a sub-area the area stays alone",
         get,
         Scripted::status(1, {{"district_cn", "郑州"}, {"deadline", "2024-04-01"}, {"refreshtime", nullptr}}),
         plain,
         {}},
        {"a sub-area without an area",
         show,
         Scripted::status(1, {{"sdistrict_cn", "金水区"}}),
         subAreaOnly,
         {}},
        {"load: null data is silent", get, Scripted::status(1, nullptr, "无"), std::nullopt, {}},
        {"page: a list is silent", show, Scripted::status(1, Json::array(), "无"), std::nullopt, {}},
        {"load: status 0 alerts", get, Scripted::status(0, full, "密码错误"), std::nullopt, {"密码错误"}},
        {"page: status 0 alerts", show, Scripted::status(0, nullptr, "已删除"), std::nullopt, {"已删除"}},
        {"publish: an empty record means done", add, Scripted::status(1, nullptr), T_AddJob{}, {}},
        {"save: the saved post is not read back", save, Scripted::status(2, full), T_AddJob{}, {}},
        {"save: status 0 alerts", save, Scripted::status(0, nullptr, "密码错误"), std::nullopt, {"密码错误"}},
        {"publish: no reply", add, Scripted::noReply(), std::nullopt, {"网络请求超时，请稍后重试!"}},
    };
    for (const Case& c : cases) {
        InitData::resetProcessState();
        // Both operations get the reply, since a case calls either the page or one of the three
        // actions and the table does not say which.
        service.on("simple_operation", c.reply);
        service.on("simple_show", c.reply);
        EXPECT_EQ(c.call(), c.expected) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

TEST_F(NewsAndPostsTest, MicroResumeRepliesAndOutcomes) {
    // Covers the members a micro resume can bring back, with sex and is_edit_tel as text to check
    // that they too become integers.
    const Json full = {{"id", 9},
                       {"uname", "张三"},
                       {"sex", "2"},
                       {"sex_cn", "女"},
                       {"age", 28},
                       {"experience", 4},
                       {"experience_cn", "3年"},
                       {"category", "厨师"},
                       {"district", 7},
                       {"sdistrict", 21},
                       {"district_cn", "郑州"},
                       {"sdistrict_cn", "二七区"},
                       {"deadline", "2024-04-01"},
                       {"refreshtime", "2024-03-05"},
                       {"detailed", "能吃苦"},
                       {"tel", "13800000000"},
                       {"is_edit_tel", "1"}};
    T_Resume loaded;
    loaded.ID = 9;
    loaded.fullname = "张三";
    loaded.sex = 2;
    loaded.sex_cn = "女";
    // The reply has an age and no birth date, and the age is stored here as text. A loaded record
    // therefore holds 28 where a record to be sent holds a date.
    loaded.birthdate = "28";
    loaded.experience = 4;
    loaded.experience_cn = "3年";
    loaded.intention_jobs = "厨师";
    loaded.district = 7;
    loaded.sdistrict = 21;
    loaded.district_cn = "郑州/二七区";
    // Gets the deadline, while the refresh time goes into its own member below; the micro job
    // instead puts one of the two into a single field.
    loaded.addtime = "2024-04-01";
    loaded.refreshtime = "2024-03-05";
    loaded.specialty = "能吃苦";
    loaded.telephone = "13800000000";
    loaded.demo = 1;

    using Load = std::function<std::optional<T_Resume>()>;
    const Load get = [] { return ITF_Other().simpleResumeOperationByID(9, std::nullopt); };
    const Load show = [] { return ITF_Other().simpleResumeShowByID(9); };
    const Load add = [] { return ITF_Other().simpleResumeOperationByID(0, microResume("郑州")); };
    const Load save = [] { return ITF_Other().simpleResumeOperationByID(9, microResume("郑州")); };
    // Same layout as the micro job table, with the same meaning of the results: a record for a
    // load, an empty record for a post that went through, nothing for a failure.
    struct Case {
        const char* what;
        Load call;
        Scripted reply;
        std::optional<T_Resume> expected;
        std::vector<std::string> alerts;
    };
    // The resume page and load read alike, and null data is again silent. A save answered with the
    // full resume still returns an empty record. The refused publish shows the service's text,
    // which is the only way the user learns why it failed, as the result itself carries no reason.
    const std::vector<Case> cases = {
        {"load", get, Scripted::status(1, full), loaded, {}},
        {"page", show, Scripted::status(1, full), loaded, {}},
        {"load: null data is silent", get, Scripted::status(1, nullptr), std::nullopt, {}},
        {"page: status 0 alerts", show, Scripted::status(0, nullptr, "不存在"), std::nullopt, {"不存在"}},
        {"publish: done", add, Scripted::status(1, nullptr), T_Resume{}, {}},
        {"save: done", save, Scripted::status(1, full), T_Resume{}, {}},
        {"publish: status 0 alerts",
         add,
         Scripted::status(0, nullptr, "电话已存在"),
         std::nullopt,
         {"电话已存在"}},
    };
    for (const Case& c : cases) {
        service.on("simple_resume_operation", c.reply);
        service.on("simple_resume_show", c.reply);
        EXPECT_EQ(c.call(), c.expected) << c.what;
        // Compared for successful cases as well, where the expected list is empty, so a stray
        // alert on a good reply fails the test.
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

}  // namespace
