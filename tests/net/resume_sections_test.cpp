/*
 * Checks how T_Interface talks to the service about the sections of a resume: the request body
 * each call sends, how replies turn into records, and which outcome and alerts a caller gets. Most
 * tests are tables of cases run against the fixture's scripted service; a few hand Json straight
 * to the static array parsers. One rule runs through the request tests: whether an entry has its
 * key text and an id decides if the call adds, saves, deletes or lists. The reply tests script an
 * answer first, then make the call, then compare the result and the collected alerts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "core/InitData.h"
#include "net/T_Interface.h"
#include "records/Record.h"
#include "support/RequestFixture.h"

using base::Json;
using Scripted = testsupport::Reply;

namespace {

class ResumeSectionsTest : public testsupport::RequestFixture {};

// Fields that follow the operation in most member requests here, with values matching the "li",
// "pw", 7 passed by the calls. The skill request can't use it, because there subsite_id stands
// between the password and pid.
const std::string kMember = "&&username=li&&userpwd=pw&&pid=7";

// Gives the record for the intention save case. Its members hold different values, so a field sent
// under the wrong key would show in the expected body. The keys differ from the member names:
// district goes out as district_id, tradeIdString as trade and intention_jobs_id_string as
// intention_jobs_id.
T_Resume intention() {
    return T_Resume{.ID = 7,
                    .subsite_id = 3,
                    .nature = 62,
                    .nature_cn = "全职",
                    .trade_cn = "计算机,通信",
                    .tradeIdString = "1,2",
                    .district = 12,
                    .district_cn = "深圳/南山",
                    .sdistrict = 34,
                    .districtIdString = "1.12.34",
                    .wage = 58,
                    .wage_cn = "5000",
                    .current = 241,
                    .current_cn = "在职",
                    .intention_jobs = "程序员,测试",
                    .intention_jobs_id_string = "1.2,1.3"};
}

// Compares the exact body text, so the order of the fields counts as much as their values.
TEST_F(ResumeSectionsTest, EachRequestSendsItsOperationAndFields) {
    // The & in speciality is deliberate: fields are joined by &&, so a raw & in a value must
    // arrive as %26. The id and todate are set per case by withTodate.
    const T_Education school{.starttime = "2006-09-01",
                             .endtime = "2010-07-01",
                             .todate = 0,
                             .school = "深大",
                             .speciality = "软件&硬件",
                             .education = 68,
                             .education_cn = "本科"};
    // Copies school and changes only the two members that steer the request: todate decides
    // whether the end is sent, and the id decides between add and save.
    const auto withTodate = [&](int todate, int id) {
        T_Education entry = school;
        entry.todate = todate;
        entry.ID = id;
        return entry;
    };
    // The part of the education body that stays the same in the add and save cases. It sits after
    // the period and before act.
    const std::string schoolFields = "&&school=深大&&speciality=软件%26硬件&&education=68&&education_cn=本科";
    // Because todate is 1, the expected body has todate=1 and no endtime, even though endtime is
    // filled. The id makes it a save with wid=7. The line break in achievements is sent as it is,
    // while the & in companyName becomes %26.
    const T_Work job{.ID = 7,
                     .starttime = "2010-08-01",
                     .endtime = "至今",
                     .todate = 1,
                     .companyName = "华&兴",
                     .jobs = "工程师",
                     .achievements = "第一行\n第二行"};
    // Each row holds a label, the call, the operation and the fields. For education, work and
    // training the start time and id choose the act: both give save, a start alone gives add, an
    // id alone gives delete, and neither gives get, even if another member such as school is
    // filled. For self-evaluation and title the optional decides instead, so an empty text is
    // still a save and only nullopt reads. For the period, todate 1 replaces the end, while 0 and
    // 2 send it.
    const std::vector<Sent> cases = {
        {"overview", [] { T_Interface().personalResumeEditResumeByUsername("li", "pw", 7); }, "edit_resume",
         kMember},
        {"self-evaluation: save",
         [] { T_Interface().PersonalSpecialtyByUsername("li", "pw", 7, "认真 负责"); },
         "edit_resume_specialty", kMember + "&&act=save&&specialty=认真 负责"},
        {"self-evaluation: an empty text is saved",
         [] { T_Interface().PersonalSpecialtyByUsername("li", "pw", 7, ""); }, "edit_resume_specialty",
         kMember + "&&act=save&&specialty="},
        {"self-evaluation: read",
         [] { T_Interface().PersonalSpecialtyByUsername("li", "pw", 7, std::nullopt); },
         "edit_resume_specialty", kMember + "&&act=get"},
        {"title: save", [] { T_Interface().resumeTitleByUsername("li", "pw", 7, "我的=简历"); },
         "edit_resume_title", kMember + "&&act=save&&title=我的%3D简历"},
        {"title: read", [] { T_Interface().resumeTitleByUsername("li", "pw", 7, std::nullopt); },
         "edit_resume_title", kMember + "&&act=get"},
        {"intention: save", [] { T_Interface().resumeIntentionByUsername("li", "pw", 7, intention()); },
         "edit_resume_intention",
         kMember + "&&act=save&&current=241&&current_cn=在职&&nature=62&&nature_cn=全职&&district_id=12&&"
                   "sdistrict=34"
                   "&&subsite_id=3&&district_cn=深圳/"
                   "南山&&trade=1,2&&trade_cn=计算机,通信&&intention_jobs_id=1.2,1.3"
                   "&&intention_jobs=程序员,测试&&wage=58&&wage_cn=5000"},
        {"intention: read", [] { T_Interface().resumeIntentionByUsername("li", "pw", 7, std::nullopt); },
         "edit_resume_intention", kMember + "&&act=get"},
        {"education: add until now",
         [&] { T_Interface().resumeEducationByUsername("li", "pw", 7, withTodate(1, 0)); },
         "edit_resume_education", kMember + "&&startime=2006-09-01&&todate=1" + schoolFields + "&&act=add"},
        {"education: save with an end",
         [&] { T_Interface().resumeEducationByUsername("li", "pw", 7, withTodate(0, 9)); },
         "edit_resume_education",
         kMember + "&&startime=2006-09-01&&endtime=2010-07-01" + schoolFields + "&&act=save&&eid=9"},
        {"education: todate 2 sends the end",
         [&] { T_Interface().resumeEducationByUsername("li", "pw", 7, withTodate(2, 0)); },
         "edit_resume_education",
         kMember + "&&startime=2006-09-01&&endtime=2010-07-01" + schoolFields + "&&act=add"},
        {"education: delete",
         [] { T_Interface().resumeEducationByUsername("li", "pw", 7, T_Education{.ID = 9}); },
         "edit_resume_education", kMember + "&&act=delete&&eid=9"},
        {"education: no start time and no id lists",
         [] { T_Interface().resumeEducationByUsername("li", "pw", 7, T_Education{.school = "x"}); },
         "edit_resume_education", kMember + "&&act=get"},
        {"education: list", [] { T_Interface().resumeEducationByUsername("li", "pw", 7, std::nullopt); },
         "edit_resume_education", kMember + "&&act=get"},
        {"work: save", [&] { T_Interface().resumeWorkByUsername("li", "pw", 7, job); }, "edit_resume_work",
         kMember +
             "&&startime=2010-08-01&&todate=1&&companyname=华%26兴&&jobs=工程师&&achievements=第一行\n第二行"
             "&&act=save&&wid=7"},
        {"work: add",
         [] { T_Interface().resumeWorkByUsername("li", "pw", 7, T_Work{.starttime = "2010-08-01"}); },
         "edit_resume_work",
         kMember + "&&startime=2010-08-01&&endtime=&&companyname=&&jobs=&&achievements=&&act=add"},
        {"work: delete", [] { T_Interface().resumeWorkByUsername("li", "pw", 7, T_Work{.ID = 7}); },
         "edit_resume_work", kMember + "&&act=delete&&wid=7"},
        {"work: list", [] { T_Interface().resumeWorkByUsername("li", "pw", 7, std::nullopt); },
         "edit_resume_work", kMember + "&&act=get"},
        {"training: add",
         [] {
             // With a start time and no id this is an add. The training bodies carry the end time
             // and no todate.
             T_Interface().resumeTrainByUsername("li", "pw", 7,
                                                 T_Training{.starttime = "2012-01-01",
                                                            .endtime = "2012-03-01",
                                                            .agency = "新东方",
                                                            .course = "英语",
                                                            .description = "口语"});
         },
         "edit_resume_training",
         kMember + "&&startime=2012-01-01&&endtime=2012-03-01&&agency=新东方&&course=英语&&description=口语&&"
                   "act=add"},
        {"training: save",
         [] {
             // The id turns the same call into a save and goes last as tid, where education uses
             // eid and work uses wid. Members left empty are still sent as empty fields, so the
             // expected body names them all.
             T_Interface().resumeTrainByUsername("li", "pw", 7,
                                                 T_Training{.ID = 5, .starttime = "2012-01-01"});
         },
         "edit_resume_training",
         kMember + "&&startime=2012-01-01&&endtime=&&agency=&&course=&&description=&&act=save&&tid=5"},
        {"training: delete", [] { T_Interface().resumeTrainByUsername("li", "pw", 7, T_Training{.ID = 5}); },
         "edit_resume_training", kMember + "&&act=delete&&tid=5"},
        {"training: list", [] { T_Interface().resumeTrainByUsername("li", "pw", 7, std::nullopt); },
         "edit_resume_training", kMember + "&&act=get"},
    };
    // Some of the calls capture school, job and withTodate by reference, so they have to run while
    // this test's locals are alive.
    expectEachSends(cases);
}

// For a skill it is the presence of the name, not its text, that picks the act together with the
// id. This differs from education, work and training, where an empty start time counts as missing.
TEST_F(ResumeSectionsTest, SkillActFollowsNameAndId) {
    struct Case {
        const char* what;
        // nullopt means no record was passed. It and an empty T_Skill both lead to a listing.
        std::optional<T_Skill> skill;
        std::string tail;  // after the branch site and the resume id
    };
    // The pairs to compare are those with an empty and a missing name. With id 4, a name of ""
    // gives act=save and eid=4, while no name gives act=delete and eid=4. A description never
    // changes the choice: alone it lists, and with an id but no name it still deletes. In a save
    // the eid comes before the skill fields.
    const std::vector<Case> cases = {
        {"no record lists", std::nullopt, "&&act=get"},
        {"an empty record lists", T_Skill{}, "&&act=get"},
        {"a name without id adds", T_Skill{.skill_name = "钢琴", .skill_desc = "十级"},
         "&&act=add&&skill_name=钢琴&&skill_desc=十级"},
        {"an empty name counts", T_Skill{.skill_name = ""}, "&&act=add&&skill_name=&&skill_desc="},
        {"a name with an id saves", T_Skill{.skill_name = "钢琴", .skill_desc = "a&b", .ID = 4},
         "&&act=save&&eid=4&&skill_name=钢琴&&skill_desc=a%26b"},
        {"an empty name with an id saves", T_Skill{.skill_name = "", .ID = 4},
         "&&act=save&&eid=4&&skill_name=&&skill_desc="},
        {"an id without name deletes", T_Skill{.ID = 4}, "&&act=delete&&eid=4"},
        {"a description without name deletes", T_Skill{.skill_desc = "十级", .ID = 4}, "&&act=delete&&eid=4"},
        {"a description alone lists", T_Skill{.skill_desc = "十级"}, "&&act=get"},
    };
    // The round without a stored branch site must come first, since setSubsite is not undone
    // inside the loop and the second round relies on it.
    for (bool siteStored : {false, true}) {
        if (siteStored) InitData::setSubsite(T_Subsite{.s_id = 3, .s_sitename = "深圳"});
        // With no site stored the request still carries the field, as subsite_id=0; after
        // setSubsite it carries the stored s_id, 3.
        const std::string site = siteStored ? "3" : "0";
        for (const Case& c : cases) {
            // Clears the requests of the case before, so that last() below refers to the call made
            // in this round.
            service.clear();
            T_Interface().resumeUserLeisureSkillByUsername("li", "pw", 7, c.skill);
            // The skill request puts subsite_id before pid, so the member fields are spelled out
            // here. Only the site and the tail vary between cases.
            EXPECT_EQ(service.last().body, head("edit_resume_skill") +
                                               "&&username=li&&userpwd=pw&&subsite_id=" + site + "&&pid=7" +
                                               c.tail)
                << c.what << (siteStored ? "" : " (no branch site)");
        }
    }
}

// The three dated entry types must build their period texts by the same rules, so each case runs
// through all three parsers.
TEST_F(ResumeSectionsTest, PeriodTextsOfTheEntryLists) {
    struct Case {
        const char* what;
        Json element;
        std::string starttime, endtime;
    };
    // Year and month are joined by a dash without padding: 2010 and 9 give "2010-9", while the
    // text "09" is kept and gives "2010-09". A year alone stands by itself, and a month with no
    // year, or a null one, gives an empty text. A todate of 1, as number or text, makes the end
    // "至今" even when an end year is present; 2 leaves the end as it was sent. An element that is
    // no object still yields an entry, with empty texts.
    const std::vector<Case> cases = {
        {"year and month",
         {{"startyear", 2010}, {"startmonth", 9}, {"endyear", 2014}, {"endmonth", 6}, {"todate", 0}},
         "2010-9",
         "2014-6"},
        {"until now",
         {{"startyear", 2010}, {"startmonth", 9}, {"endyear", 2014}, {"endmonth", 6}, {"todate", 1}},
         "2010-9",
         "至今"},
        {"until now as text", {{"startyear", "2010"}, {"todate", "1"}}, "2010", "至今"},
        {"todate 2 keeps the end", {{"endyear", 2014}, {"endmonth", 6}, {"todate", 2}}, "", "2014-6"},
        {"texts as sent", {{"startyear", "2010"}, {"startmonth", "09"}}, "2010-09", ""},
        {"a year alone", {{"startyear", 2010}, {"endyear", 2011}}, "2010", "2011"},
        {"a month without year", {{"startmonth", 9}, {"endmonth", 6}}, "", ""},
        {"null members", {{"startyear", nullptr}, {"startmonth", 9}, {"todate", nullptr}}, "", ""},
        {"no object", Json::array({2010}), "", ""},
    };
    for (const Case& c : cases) {
        // Wraps the element as the only row of a list. In the last case this makes an array inside
        // an array, which tests a bad row rather than a bad list.
        const Json array = Json::array({c.element});
        const auto education = T_Interface::getEducationArray(array);
        const auto work = T_Interface::getWorkArray(array);
        const auto training = T_Interface::getTrainArray(array);
        // The size checks are ASSERTs because the lines below index element 0, which would be
        // undefined behaviour on an empty vector.
        ASSERT_EQ(education.size(), 1u) << c.what;
        ASSERT_EQ(work.size(), 1u) << c.what;
        ASSERT_EQ(training.size(), 1u) << c.what;
        EXPECT_EQ(education[0].starttime, c.starttime) << c.what;
        EXPECT_EQ(education[0].endtime, c.endtime) << c.what;
        EXPECT_EQ(work[0].starttime, c.starttime) << c.what;
        EXPECT_EQ(work[0].endtime, c.endtime) << c.what;
        EXPECT_EQ(training[0].starttime, c.starttime) << c.what;
        EXPECT_EQ(training[0].endtime, c.endtime) << c.what;
        // Some cases send todate 1, yet the field stays 0: the member's effect shows in endtime,
        // which then reads "至今".
        EXPECT_EQ(education[0].todate, 0) << c.what;  // never read from a reply
    }
}

// One row carries the members of all four entry types, which shows that each parser takes its own
// members and ignores the rest. The second row has only an id, so its other members must keep
// their defaults, and its place checks that the order of the list is kept.
TEST_F(ResumeSectionsTest, EntryListsReadTheirMembersInOrder) {
    // The id and uid are texts and pid is a number; all must come out as integers, as must the
    // education code "68".
    const Json entries = Json::array({{{"id", "3"},
                                       {"pid", 7},
                                       {"uid", "2"},
                                       {"startyear", 2006},
                                       {"startmonth", 9},
                                       {"endyear", 2010},
                                       {"endmonth", 7},
                                       {"school", "深大"},
                                       {"speciality", "软件"},
                                       {"education", "68"},
                                       {"education_cn", "本科"},
                                       {"companyname", "华兴"},
                                       {"jobs", "工程师"},
                                       {"achievements", "a\nb"},
                                       {"agency", "新东方"},
                                       {"course", "英语"},
                                       {"description", "口语"},
                                       {"skill_name", "钢琴"},
                                       {"skill_desc", "十级"}},
                                      {{"id", 4}}});
    // Whole records are compared, so a member filled by mistake fails the test too, not only a
    // missing one.
    EXPECT_EQ(T_Interface::getEducationArray(entries), (std::vector<T_Education>{{.ID = 3,
                                                                                  .pid = 7,
                                                                                  .uid = 2,
                                                                                  .starttime = "2006-9",
                                                                                  .endtime = "2010-7",
                                                                                  .school = "深大",
                                                                                  .speciality = "软件",
                                                                                  .education = 68,
                                                                                  .education_cn = "本科"},
                                                                                 {.ID = 4}}));
    // The reply's companyname fills companyName, and the line break in achievements survives the
    // reading.
    EXPECT_EQ(T_Interface::getWorkArray(entries), (std::vector<T_Work>{{.ID = 3,
                                                                        .pid = 7,
                                                                        .uid = 2,
                                                                        .starttime = "2006-9",
                                                                        .endtime = "2010-7",
                                                                        .companyName = "华兴",
                                                                        .jobs = "工程师",
                                                                        .achievements = "a\nb"},
                                                                       {.ID = 4}}));
    // Training has its own text members, and shares the ids and the period texts with education
    // and work.
    EXPECT_EQ(T_Interface::getTrainArray(entries), (std::vector<T_Training>{{.ID = 3,
                                                                             .pid = 7,
                                                                             .uid = 2,
                                                                             .starttime = "2006-9",
                                                                             .endtime = "2010-7",
                                                                             .agency = "新东方",
                                                                             .course = "英语",
                                                                             .description = "口语"},
                                                                            {.ID = 4}}));
    // ID comes last in these initializers because designated initializers must follow the order in
    // which the members are declared.
    EXPECT_EQ(T_Interface::getLeisureSkillArray(entries),
              (std::vector<T_Skill>{{.skill_name = "钢琴", .skill_desc = "十级", .ID = 3}, {.ID = 4}}));
    EXPECT_TRUE(T_Interface::getEducationArray(Json::array()).empty());

    // A skill read with an empty name has one; a missing or null name is no name.
    EXPECT_EQ(T_Skill::from(Json{{"skill_name", ""}}).skill_name, "");
    // The difference between "" and no name matters when a record is sent back: with an id, an
    // empty name saves the skill, while no name deletes it.
    EXPECT_EQ(T_Skill::from(Json{{"skill_name", nullptr}}).skill_name, std::nullopt);
    EXPECT_EQ(T_Skill::from(Json::object()).skill_name, std::nullopt);
    // Writing keeps the same difference: a missing name becomes null, whereas an empty description
    // stays an empty text.
    EXPECT_EQ(record::archive(T_Skill{.ID = 4}, T_Skill::fields()),
              (Json{{"skill_desc", ""}, {"skill_name", nullptr}, {"id", 4}}));
    // An object in place of the list gives no entries instead of one entry read from the object.
    EXPECT_TRUE(T_Interface::getLeisureSkillArray(Json::object()).empty());
}

// The section requests tell done, refused (with the service's message) and no reply apart, and show
// nothing themselves, so a screen keeps a typed entry or an undeleted row when the service did not
// take it.
TEST_F(ResumeSectionsTest, SectionResultsTellDoneRefusedAndNoReplyApart) {
    // Hides the four different result types behind one signature, so that a single loop can check
    // all sections.
    struct Section {
        const char* mact;
        // Lists (no entry) or writes (an entry); gives the outcome and the ids of the entries read.
        std::function<std::pair<Outcome, std::vector<int>>(bool write)> call;
    };
    // Reduces a section's result to its outcome and entry ids. On the way it checks that the
    // result converts to bool just as its outcome does, so callers may test either one.
    const auto ids = [](const auto& result) {
        std::vector<int> read;
        for (const auto& entry : result.entries) read.push_back(entry.ID);
        EXPECT_EQ(static_cast<bool>(result), static_cast<bool>(result.outcome));
        return std::make_pair(result.outcome, read);
    };
    // The entries passed for a write differ on purpose and reach different acts: education and
    // skill add, work deletes because it has only an id, and training saves because it has an id
    // and a start time.
    const std::vector<Section> sections = {
        {"edit_resume_education",
         [&](bool write) {
             // The entry is wrapped in std::optional because the two branches of the conditional
             // need a common type, which a bare T_Education and std::nullopt do not have.
             return ids(T_Interface().resumeEducationByUsername(
                 "li", "pw", 7,
                 write ? std::optional(T_Education{.starttime = "2010-09-01"}) : std::nullopt));
         }},
        {"edit_resume_work",
         [&](bool write) {
             // An id without a start time makes this write a delete.
             return ids(T_Interface().resumeWorkByUsername(
                 "li", "pw", 7, write ? std::optional(T_Work{.ID = 2}) : std::nullopt));
         }},
        {"edit_resume_training",
         [&](bool write) {
             // The start time "x" is no date; being non-empty is enough to make this a save.
             return ids(T_Interface().resumeTrainByUsername(
                 "li", "pw", 7, write ? std::optional(T_Training{.ID = 2, .starttime = "x"}) : std::nullopt));
         }},
        {"edit_resume_skill",
         [&](bool write) {
             // A name without an id makes this write an add.
             return ids(T_Interface().resumeUserLeisureSkillByUsername(
                 "li", "pw", 7, write ? std::optional(T_Skill{.skill_name = "钢琴"}) : std::nullopt));
         }},
    };
    // One id is a number and the other a text; both are expected in listed as the integers 11 and
    // 12.
    const Json rows = Json::array({{{"id", 11}}, {{"id", "12"}}});
    // kind and message describe what a write gets, and also what a listing gets unless
    // listingRefusal is set. Only then do the two differ.
    struct Case {
        const char* what;
        Scripted reply;
        Outcome::Kind kind;
        std::string message;
        std::vector<int> listed;  // the entries a listing reads; writes read none
        std::vector<std::string> alerts;
        // A listing whose data is no array has no list: refused, with this message.
        std::optional<std::string> listingRefusal = std::nullopt;
    };
    // Status 1 and 2 count as done, 0 as refused. Null data is refused even with status 1, for
    // listings and writes alike, but a data member that is absent or of the wrong shape fails only
    // the listing. That refusal takes the service's message if there is one, else "网络加载失败!". The
    // only alert belongs to the case without a reply, whose outcome message stays empty; refusals
    // hand their text to the caller instead.
    const std::vector<Case> cases = {
        {"rows", Scripted::status(1, rows), Outcome::Kind::Done, "", {11, 12}, {}},
        {"no rows", Scripted::status(1, Json::array()), Outcome::Kind::Done, "", {}, {}},
        {"expired status passes", Scripted::status(2, rows), Outcome::Kind::Done, "", {11, 12}, {}},
        {"data of the wrong shape",
         Scripted::status(1, Json{{"id", 11}}),
         Outcome::Kind::Done,
         "",
         {},
         {},
         "网络加载失败!"},
        {"data of the wrong shape with a message",
         Scripted::status(1, Json{{"id", 11}}, "无简历"),
         Outcome::Kind::Done,
         "无简历",
         {},
         {},
         "无简历"},
        {"text data", Scripted::status(1, "none"), Outcome::Kind::Done, "", {}, {}, "网络加载失败!"},
        {"no data member",
         Scripted::json(Json{{"status", 1}}),
         Outcome::Kind::Done,
         "",
         {},
         {},
         "网络加载失败!"},
        {"null data is refused",
         Scripted::status(1, nullptr, "未保存"),
         Outcome::Kind::Refused,
         "未保存",
         {},
         {}},
        {"refused", Scripted::status(0, rows, "最多五条"), Outcome::Kind::Refused, "最多五条", {}, {}},
        {"no reply", Scripted::noReply(), Outcome::Kind::NoReply, "", {}, {"网络请求超时，请稍后重试!"}},
    };
    // Four sections, two modes and ten replies make 80 calls, so the label names all three parts.
    for (const Section& section : sections) {
        for (bool write : {false, true}) {
            for (const Case& c : cases) {
                // Each call starts from fresh process state, so that nothing InitData keeps from
                // the case before can affect it.
                InitData::resetProcessState();
                // The reply is scripted for the operation whatever its act, so the listing and the
                // write receive the same answer.
                service.on(section.mact, c.reply);
                const auto [outcome, read] = section.call(write);
                const std::string label =
                    std::string(section.mact) + (write ? " write: " : " list: ") + c.what;
                // For the reply with the object as data and the message "无简历", a listing must give
                // Refused and a write Done, both with that message.
                const bool refusedListing = !write && c.listingRefusal;
                EXPECT_EQ(outcome.kind, refusedListing ? Outcome::Kind::Refused : c.kind) << label;
                EXPECT_EQ(outcome.message, refusedListing ? *c.listingRefusal : c.message) << label;
                // A write reads no entries even when the reply holds rows, as in the first case.
                EXPECT_EQ(read, write ? std::vector<int>{} : c.listed) << label;
                EXPECT_EQ(takeAlerts(), c.alerts) << label;
            }
        }
    }
}

// Covers reading the overview and, unlike the section requests, the alert shown when the service
// refuses it.
TEST_F(ResumeSectionsTest, OverviewRecord) {
    // The flags come in mixed forms on purpose: 1, "1", true, 2 and "y" must read as true, and 0,
    // "0" and "no" as false. Two similar members carry the percentage, "85" and 10; the record's
    // complete_precent must take the 85 from complete_percent.
    const Json overview = {{"id", 7},
                           {"uid", "2"},
                           {"title", "我的简历"},
                           {"refreshtime", "2014-03-09"},
                           {"complete_percent", "85"},
                           {"complete_precent", 10},
                           {"photo", 1},
                           {"photo_img", "http://x/p.jpg"},
                           {"info", "1"},
                           {"hope", true},
                           {"specialty", 0},
                           {"education", "0"},
                           {"work", "y"},
                           {"training", "no"},
                           {"skill", 2},
                           {"video", "1"},
                           {"video_url", "http://x/v.mp4"}};
    struct Case {
        const char* what;
        Scripted reply;
        // nullopt means no overview could be read. That is not the same as an empty record, which
        // a reply with an empty object gives.
        std::optional<T_ResumeComplete> expected;
        std::vector<std::string> alerts;
    };
    // Only the refusal with a message alerts. Null data and data that is an array end without a
    // record and without an alert, so a caller has to check the optional itself.
    const std::vector<Case> cases = {
        {"filled",
         Scripted::status(1, overview),
         T_ResumeComplete{.ID = 7,
                          .uid = 2,
                          .title = "我的简历",
                          .refreshtime = "2014-03-09",
                          .complete_precent = 85,
                          .photo = true,
                          .photo_img = "http://x/p.jpg",
                          .info = true,
                          .hope = true,
                          .specialty = false,
                          .education = false,
                          .work = true,
                          .training = false,
                          .skill = true,
                          .video = true,
                          .videos_URL = "http://x/v.mp4"},
         {}},
        {"expired status, no members", Scripted::status(2, Json::object()), T_ResumeComplete{}, {}},
        {"refused", Scripted::status(0, nullptr, "简历不存在"), std::nullopt, {"简历不存在"}},
        {"null data: silent", Scripted::status(1), std::nullopt, {}},
        {"data of the wrong shape: silent", Scripted::status(1, Json::array({overview})), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // Each round replaces the scripted answer for edit_resume before the call that reads it.
        service.on("edit_resume", c.reply);
        EXPECT_EQ(T_Interface().personalResumeEditResumeByUsername("li", "pw", 7), c.expected) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

// The three reads share their replies, but each returns its own part and tells a missing value in
// its own way.
TEST_F(ResumeSectionsTest, ReadsOfSelfEvaluationTitleAndIntention) {
    struct Case {
        const char* what;
        Scripted reply;
        std::optional<T_Resume> specialty;
        std::optional<std::string> title;
        std::optional<T_Resume> intention;
    };
    // One data object serves all three reads. The self-evaluation record must not pick up the
    // wage, the intention record must not pick up the specialty, and realname must appear in
    // neither.
    const Json data = {{"id", 7},      {"uid", 2},          {"specialty", "认真"}, {"title", "我的简历"},
                       {"wage", "58"}, {"realname", "不读"}};
    // A numeric title is turned into text, so 2014 gives "2014". With an empty object the two
    // record reads give an empty T_Resume while the title read gives nullopt. Refused, null or
    // wrongly shaped data gives nullopt for all three, and no reason reaches the caller.
    const std::vector<Case> cases = {
        {"filled", Scripted::status(1, data), T_Resume{.ID = 7, .uid = 2, .specialty = "认真"}, "我的简历",
         T_Resume{.ID = 7, .uid = 2, .wage = 58}},
        {"expired status passes", Scripted::status(2, Json{{"title", 2014}}), T_Resume{}, "2014", T_Resume{}},
        {"missing members", Scripted::status(1, Json::object()), T_Resume{}, std::nullopt, T_Resume{}},
        {"refused", Scripted::status(0, data, "出错"), std::nullopt, std::nullopt, std::nullopt},
        {"null data", Scripted::status(1), std::nullopt, std::nullopt, std::nullopt},
        {"data of the wrong shape", Scripted::status(1, "我的简历"), std::nullopt, std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        // The replies are scripted for the act "get" only, the one a read sends when nullopt is
        // passed in place of a value.
        service.on("edit_resume_specialty", "get", c.reply);
        service.on("edit_resume_title", "get", c.reply);
        service.on("edit_resume_intention", "get", c.reply);
        EXPECT_EQ(T_Interface().PersonalSpecialtyByUsername("li", "pw", 7, std::nullopt), c.specialty)
            << c.what;
        EXPECT_EQ(T_Interface().resumeTitleByUsername("li", "pw", 7, std::nullopt), c.title) << c.what;
        EXPECT_EQ(T_Interface().resumeIntentionByUsername("li", "pw", 7, std::nullopt), c.intention)
            << c.what;
    }
    // Checked once after the loop, so it covers all 18 reads, including the refused ones. The
    // overview read differs here, as it does alert on a refusal.
    EXPECT_TRUE(takeAlerts().empty());  // reads are silent
}

}  // namespace
