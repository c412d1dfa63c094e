/*
 * Runs the requests that create, prefill, save and read the basic part of a resume against a
 * scripted service, and checks the text they send, the value they return and the alerts they
 * raise. A test scripts the reply for an operation, makes the call through T_Interface, compares
 * the result and then takes the alerts, which leaves none for the next case. The record from
 * createdResume feeds the calls that send one, and the same expected text serves wherever they
 * share fields. The last test needs no service: it hands JSON straight to the two parsers and
 * compares whole records, so a field filled by mistake fails as surely as one left out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "core/InitData.h"
#include "net/T_Interface.h"
#include "support/RequestFixture.h"

using base::Json;
using Scripted = testsupport::Reply;

namespace {

// Adds nothing to the fixture; it only gives the tests their suite name. The scripted service, the
// alerts and the check of sent texts are inherited.
class ResumeBaseTest : public testsupport::RequestFixture {};

// A record as the two creation steps fill it.
T_Resume createdResume() {
    // The name contains "&&", the separator of the request text, so a request that failed to
    // escape it would break into extra fields; the tests expect %26%26. Designated initialisers
    // have to follow the order in which T_Resume declares its members, so a new one cannot simply
    // go at the end.
    return T_Resume{.subsite_id = 3,
                    .fullname = "张&&三",
                    .sex = 1,
                    .sex_cn = "男",
                    .nature = 62,
                    .nature_cn = "全职",
                    .trade_cn = "计算机,通信",
                    .tradeIdString = "1,2",
                    .birthdate = "1990-05-01",
                    .residence = 9,
                    .residence_cn = "深圳",
                    .experience = 75,
                    .experience_cn = "3年",
                    .district = 12,
                    .district_cn = "深圳/南山",
                    .sdistrict = 34,
                    .wage = 58,
                    .wage_cn = "5000",
                    .education = 68,
                    .education_cn = "本科",
                    .major = 5,
                    .major_cn = "软件",
                    .current = 241,
                    .current_cn = "在职",
                    .telephone = "13912345678",
                    .email = "a@b.cn",
                    .intention_jobs = "程序员,测试",
                    .intention_jobs_id_string = "1.2,1.3"};
}

// The run of fields common to creation and both saves. It starts with the separator so that it can
// follow the name directly. The numbers of sex and residence are set in the record but not sent:
// only sex_cn goes out, and "residence" carries the place name from residence_cn.
const std::string kPersonal =
    "&&sex_cn=男&&birthdate=1990-05-01&&education=68&&education_cn=本科&&major=5&&major_cn=软件"
    "&&experience=75&&experience_cn=3年&&residence=深圳";

TEST_F(ResumeBaseTest, EachRequestSendsItsOperationAndFields) {
    // The expected texts fix the order of the fields as well as their values. The same record is
    // spelled differently by operation: creation and base information send "fullname" and
    // "telephone", personal data sends "realname" and "phone". In the second case no field is
    // dropped for want of a value: texts go out empty and numbers as 0. A call given std::nullopt
    // instead of a record becomes a read, with act=get.
    const std::vector<Sent> cases = {
        {"create", [] { T_Interface().createUsername("li", "pw", createdResume()); }, "create_resume",
         "&&username=li&&userpwd=pw&&act=add&&fullname=张%26%26三" + kPersonal +
             "&&telephone=13912345678&&email=a@b.cn&&current=241&&current_cn=在职&&nature=62&&nature_cn=全职"
             "&&trade=1,2&&trade_cn=计算机,通信&&intention_jobs_id=1.2,1.3&&intention_jobs=程序员,测试"
             "&&wage=58&&wage_cn=5000&&subsite_id=3&&district=12&&sdistrict=34&&district_cn=深圳/南山"},
        {"create with missing texts sends them empty",
         [] { T_Interface().createUsername("li", "pw", T_Resume{.sex = 1}); }, "create_resume",
         "&&username=li&&userpwd=pw&&act=add&&fullname=&&sex_cn=&&birthdate=&&education=0&&education_cn="
         "&&major=0&&major_cn=&&experience=0&&experience_cn=&&residence=&&telephone=&&email=&&current=0"
         "&&current_cn=&&nature=0&&nature_cn=&&trade=&&trade_cn=&&intention_jobs_id=&&intention_jobs="
         "&&wage=0&&wage_cn=&&subsite_id=0&&district=0&&sdistrict=0&&district_cn="},
        {"prefill", [] { T_Interface().getResumeByUsername("li", "pw"); }, "create_resume",
         "&&username=li&&userpwd=pw&&act=get"},
        {"personal data: save", [] { T_Interface().personalUserInfo("li", "pw", createdResume()); },
         "pre_user_info",
         "&&username=li&&userpwd=pw&&act=save&&realname=张%26%26三" + kPersonal +
             "&&phone=13912345678&&email=a@b.cn"},
        {"personal data: read", [] { T_Interface().personalUserInfo("li", "pw", std::nullopt); },
         "pre_user_info", "&&username=li&&userpwd=pw&&act=get"},
        {"base information: save", [] { T_Interface().resumeUserInfo("li", "pw", 7, createdResume()); },
         "edit_resume_baseinfo",
         "&&username=li&&userpwd=pw&&pid=7&&act=save&&fullname=张%26%26三" + kPersonal +
             "&&telephone=13912345678&&email=a@b.cn"},
        {"base information: read", [] { T_Interface().resumeUserInfo("li", "pw", 7, std::nullopt); },
         "edit_resume_baseinfo", "&&username=li&&userpwd=pw&&pid=7&&act=get"},
    };
    expectEachSends(cases);
}

TEST_F(ResumeBaseTest, CreationGivesTheNewId) {
    struct Case {
        const char* what;
        Scripted reply;
        // 0 stands for "no new id", whatever the reason; the alerts tell a refusal from an
        // accepted reply that carried no id.
        int expected;
        std::vector<std::string> alerts;
    };
    // The id is taken from "pid" only, as text or number; an "id" of 5 gives 0. A refused reply
    // gives 0 even though it carries a pid of 40, so the status has to be tested before the data
    // is read. Status 2 counts as success here and needs no renewed login.
    const std::vector<Case> cases = {
        {"id as text", Scripted::status(1, Json{{"pid", "37"}}), 37, {}},
        {"id as number", Scripted::status(1, Json{{"pid", 38}}), 38, {}},
        {"no data", Scripted::status(1), 0, {}},
        {"no id", Scripted::status(1, Json{{"id", 5}}), 0, {}},
        {"data of the wrong shape", Scripted::status(1, Json::array({{{"pid", 5}}})), 0, {}},
        {"expired status passes", Scripted::status(2, Json{{"pid", 39}}), 39, {}},
        {"refused", Scripted::status(0, Json{{"pid", 40}}, "已有三份简历"), 0, {"已有三份简历"}},
        {"no reply", Scripted::noReply(), 0, {"网络请求超时，请稍后重试!"}},
    };
    for (const Case& c : cases) {
        // Starts every case from the same process state, so that an earlier refusal or timeout
        // cannot influence the next result.
        InitData::resetProcessState();
        service.on("create_resume", "add", c.reply);
        EXPECT_EQ(T_Interface().createUsername("li", "pw", createdResume()), c.expected) << c.what;
        // Comparing the whole list also proves silence: an accepted reply without an id must not
        // raise an alert.
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

// Every save of a resume's parts: only a status other than 0 is a save; a refusal shows the service's
// message and gives nothing, so the editor keeps the user's input.
TEST_F(ResumeBaseTest, SavesCountOnlyWhatTheServiceTook) {
    // Reduces the saves to one question, as their methods return different types: each lambda
    // turns its optional result into a plain yes or no.
    struct Save {
        const char* mact;
        std::function<bool()> call;  // true when saved
    };
    // The operation name is both the key under which the reply is scripted and the label in a
    // failure message, so it must match the operation that the call beside it sends.
    const std::vector<Save> saves = {
        {"pre_user_info",
         [] { return T_Interface().personalUserInfo("li", "pw", createdResume()).has_value(); }},
        {"edit_resume_baseinfo",
         [] { return T_Interface().resumeUserInfo("li", "pw", 7, createdResume()).has_value(); }},
        {"edit_resume_intention",
         [] { return T_Interface().resumeIntentionByUsername("li", "pw", 7, createdResume()).has_value(); }},
        {"edit_resume_specialty",
         [] { return T_Interface().PersonalSpecialtyByUsername("li", "pw", 7, "认真负责").has_value(); }},
        {"edit_resume_title",
         [] { return T_Interface().resumeTitleByUsername("li", "pw", 7, "我的简历").has_value(); }},
    };
    struct Case {
        const char* what;
        Scripted reply;
        bool saved;
        std::vector<std::string> alerts;
    };
    // A status of "0" as text refuses just like the number, and a reply without any status is
    // treated as a refusal too. Data plays no part in the decision: status 1 saves with or without
    // it.
    const std::vector<Case> cases = {
        {"status 1", Scripted::status(1), true, {}},
        {"status 1 with data", Scripted::status(1, Json{{"id", 7}}), true, {}},
        {"expired status passes", Scripted::status(2), true, {}},
        {"refused", Scripted::status(0, nullptr, "姓名不能为空"), false, {"姓名不能为空"}},
        {"refused as text",
         Scripted::json(Json{{"status", "0"}, {"errormsg", "保存失败"}}),
         false,
         {"保存失败"}},
        {"no status", Scripted::json(Json{{"data", nullptr}, {"errormsg", "无状态"}}), false, {"无状态"}},
        {"no reply", Scripted::noReply(), false, {"网络请求超时，请稍后重试!"}},
    };
    // Every save goes through every case, 35 combinations in all, so a save that judged the status
    // in its own way would stand out.
    for (const Save& save : saves) {
        for (const Case& c : cases) {
            InitData::resetProcessState();
            service.on(save.mact, "save", c.reply);
            EXPECT_EQ(save.call(), c.saved) << save.mact << ": " << c.what;
            EXPECT_EQ(takeAlerts(), c.alerts) << save.mact << ": " << c.what;
        }
    }
    // A save gives an empty record (or the empty title): nothing read back replaces the caller's record.
    service.on("pre_user_info", "save", Scripted::status(1, Json{{"realname", "x"}}));
    // Comparing the optional with a record checks two things at once: an empty optional is unequal
    // to any record, so the save must have succeeded, and the name in the reply must not have been
    // read.
    EXPECT_EQ(T_Interface().personalUserInfo("li", "pw", createdResume()), T_Resume{});
    service.on("edit_resume_title", "save", Scripted::status(1, Json{{"title", "x"}}));
    // The empty title means "saved", not "the title is now empty". A caller has to keep the title
    // it sent and must test the optional, not the text.
    EXPECT_EQ(T_Interface().resumeTitleByUsername("li", "pw", 7, "新标题"), "");
}

TEST_F(ResumeBaseTest, ReadsOfPersonalDataAndBaseInformation) {
    // Members holding the text "不读" (not read) are spellings that the personal data request must
    // ignore; if one were picked up, the text would turn up in the record. Several numbers are
    // given as texts and the phone as a number, so conversion is tested both ways.
    const Json personal = {{"id", "5"},
                           {"uid", 9},
                           {"realname", "张三"},
                           {"fullname", "不读"},
                           {"sex", "2"},
                           {"sex_cn", "女"},
                           {"birthday", "1990-05-01"},
                           {"birthdate", "不读"},
                           {"education", 68},
                           {"education_cn", "本科"},
                           {"major", "5"},
                           {"major_cn", "软件"},
                           {"experience", 75},
                           {"experience_cn", "3年"},
                           {"residence", "深圳"},
                           {"phone", 13912345678LL},
                           {"telephone", "不读"},
                           {"email", "a@b.cn"},
                           {"photo_img", "不读"}};
    // Shows where the spellings land: realname in fullname, birthday in birthdate, phone in
    // telephone and residence in residence_cn. The phone number exceeds 32 bits and must still
    // arrive as text with all its digits.
    const T_Resume personalRead{.ID = 5,
                                .uid = 9,
                                .fullname = "张三",
                                .sex = 2,
                                .sex_cn = "女",
                                .birthdate = "1990-05-01",
                                .residence_cn = "深圳",
                                .experience = 75,
                                .experience_cn = "3年",
                                .education = 68,
                                .education_cn = "本科",
                                .major = 5,
                                .major_cn = "软件",
                                .telephone = "13912345678",
                                .email = "a@b.cn"};
    struct Case {
        const char* what;
        bool personalData;  // else the base information of resume 7
        Scripted reply;
        // Empty when nothing could be read, which is not the same as a record with no values.
        std::optional<T_Resume> expected;
    };
    // An empty object is valid data and gives a default record, while null data, a text or a list
    // gives no record at all. Base information, unlike personal data, accepts both spellings of
    // the name and also reads photo_img.
    const std::vector<Case> cases = {
        {"personal data reads its own spellings only", true, Scripted::status(1, personal), personalRead},
        {"personal data: expired status passes", true, Scripted::status(2, Json{{"realname", "李四"}}),
         T_Resume{.fullname = "李四"}},
        {"personal data: refused", true, Scripted::status(0, nullptr, "出错"), std::nullopt},
        {"personal data: null data", true, Scripted::status(1), std::nullopt},
        {"personal data: data of the wrong shape", true, Scripted::status(1, "文本"), std::nullopt},
        {"base information: the later spelling wins", false,
         Scripted::status(1, Json{{"realname", "甲"}, {"fullname", "乙"}, {"photo_img", "http://x/p.jpg"}}),
         T_Resume{.fullname = "乙", .photo_img = "http://x/p.jpg"}},
        {"base information: missing members", false, Scripted::status(1, Json::object()), T_Resume{}},
        {"base information: refused", false, Scripted::status(0, nullptr, "出错"), std::nullopt},
        {"base information: null data", false, Scripted::status(1), std::nullopt},
        {"base information: data of the wrong shape", false, Scripted::status(2, Json::array()),
         std::nullopt},
    };
    for (const Case& c : cases) {
        // The flag chooses the scripted operation here and the method called below; the two
        // choices must agree, or the call would meet no scripted reply.
        service.on(c.personalData ? "pre_user_info" : "edit_resume_baseinfo", "get", c.reply);
        const std::optional<T_Resume> got = c.personalData
                                                ? T_Interface().personalUserInfo("li", "pw", std::nullopt)
                                                : T_Interface().resumeUserInfo("li", "pw", 7, std::nullopt);
        EXPECT_EQ(got, c.expected) << c.what;
    }
    // Taken once after the loop, so it covers all cases together, the two refusals among them. An
    // alert here would not tell which case raised it.
    EXPECT_TRUE(takeAlerts().empty());  // reads are silent
}

// The counterpart of the silent reads above: prefilling asks for the same kind of record, but here
// a refusal shows the service's message. Data that is null or of the wrong shape still gives
// nothing without a word.
TEST_F(ResumeBaseTest, PrefillAlertsARefusalOnly) {
    struct Case {
        const char* what;
        Scripted reply;
        std::optional<T_Resume> expected;
        std::vector<std::string> alerts;
    };
    const std::vector<Case> cases = {
        {"personal data",
         Scripted::status(1, Json{{"realname", "张三"}, {"phone", "139"}}),
         T_Resume{.fullname = "张三", .telephone = "139"},
         {}},
        {"expired status, no members", Scripted::status(2, Json::object()), T_Resume{}, {}},
        {"refused", Scripted::status(0, nullptr, "没有资料"), std::nullopt, {"没有资料"}},
        {"null data", Scripted::status(1), std::nullopt, {}},
        {"data of the wrong shape", Scripted::status(1, Json::array({1})), std::nullopt, {}},
    };
    // No reset is needed between these cases: each scripts its own reply and takes its alerts
    // before the next one starts.
    for (const Case& c : cases) {
        service.on("create_resume", "get", c.reply);
        EXPECT_EQ(T_Interface().getResumeByUsername("li", "pw"), c.expected) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

// Calls the two parsers directly. getResume starts from an empty record, while getIntention writes
// over a record it is given, which is how the two parts of a resume come together in one.
TEST_F(ResumeBaseTest, ParsersReadBasicInformationThenIntention) {
    struct Case {
        const char* what;
        Json object;
        T_Resume expected;
    };
    // Where two spellings fill one field, the parser's own order decides, not the order in the
    // object: fullname beats realname though it is written first. A null in the winning spelling
    // does not erase the value found under the other. "current" is present in the long case but
    // expected nowhere, as only getIntention reads it. A list instead of an object gives an empty
    // record.
    const std::vector<Case> basic = {
        {"realname alone", {{"realname", "甲"}}, {.fullname = "甲"}},
        {"fullname after realname", {{"fullname", "乙"}, {"realname", "甲"}}, {.fullname = "乙"}},
        {"birthday after birthdate",
         {{"birthdate", "1990-01-01"}, {"birthday", "1991-02-02"}},
         {.birthdate = "1991-02-02"}},
        {"phone after telephone", {{"telephone", "1"}, {"phone", "2"}}, {.telephone = "2"}},
        {"null later spelling keeps the earlier",
         {{"telephone", "1"}, {"phone", nullptr}},
         {.telephone = "1"}},
        {"residence is the place name", {{"residence", "深圳"}}, {.residence = 0, .residence_cn = "深圳"}},
        {"photo display and the rest",
         {{"id", "4"},
          {"uid", 2},
          {"age", "31"},
          {"photo", "1"},
          {"photo_display", 1},
          {"refreshtime", "x"},
          {"specialty", "s"},
          {"tag", "t"},
          {"tag_cn", "tc"},
          {"video_url", "v"},
          {"current", 9}},
         {.ID = 4,
          .uid = 2,
          .display = 1,
          .age = 31,
          .tag = "t",
          .tag_cn = "tc",
          .specialty = "s",
          .photo = 1,
          .refreshtime = "x",
          .video_url = "v"}},
        {"no object", Json::array({{{"id", 1}}}), {}},
    };
    for (const Case& c : basic) EXPECT_EQ(T_Interface::getResume(c.object), c.expected) << c.what;

    // Holds every member the intention reader takes, plus a realname that it must leave alone
    // because the name belongs to the basic part.
    const Json intention = {{"id", 4},
                            {"uid", 2},
                            {"current", "241"},
                            {"current_cn", "在职"},
                            {"nature", 62},
                            {"nature_cn", "全职"},
                            {"district_id", "1.12.34"},
                            {"district_cn", "深圳/南山"},
                            {"subsite_id", 3},
                            {"district", 12},
                            {"sdistrict", 34},
                            {"trade", "1,2"},
                            {"trade_cn", "计算机"},
                            {"intention_jobs_id", "1.2"},
                            {"intention_jobs", "程序员"},
                            {"wage", "58"},
                            {"video_url", "v"},
                            {"wage_cn", "5000"},
                            {"realname", "不读"}};
    // Chosen to show both behaviours: sdistrict 99 must give way to the 34 in the object, while
    // name and telephone have no counterpart there and must survive.
    const T_Resume given{.fullname = "张三", .sdistrict = 99, .telephone = "139"};
    // Starting from the given record and changing field by field makes the expectation complete:
    // anything else that getIntention altered would make the records unequal.
    T_Resume both = given;
    both.ID = 4;
    both.uid = 2;
    both.current = 241;
    both.current_cn = "在职";
    both.nature = 62;
    both.nature_cn = "全职";
    both.districtIdString = "1.12.34";
    both.district_cn = "深圳/南山";
    both.subsite_id = 3;
    both.district = 12;
    both.sdistrict = 34;
    both.tradeIdString = "1,2";
    both.trade_cn = "计算机";
    both.intention_jobs_id_string = "1.2";
    both.intention_jobs = "程序员";
    both.wage = 58;
    both.video_url = "v";
    both.wage_cn = "5000";
    EXPECT_EQ(T_Interface::getIntention(intention, given), both);

    // Without a record to build on, the result is the same except for the two values that only the
    // given record could supply.
    T_Resume fresh = both;
    fresh.fullname.clear();
    fresh.telephone.clear();
    EXPECT_EQ(T_Interface::getIntention(intention, std::nullopt), fresh);
    // A missing sub-area keeps the one the record had.
    EXPECT_EQ(T_Interface::getIntention(Json{{"district", 12}}, given).sdistrict, 99);
    // Fields outside the intention also survive an object that holds a single member.
    EXPECT_EQ(T_Interface::getIntention(Json{{"district", 12}}, given).fullname, "张三");
}

}  // namespace
