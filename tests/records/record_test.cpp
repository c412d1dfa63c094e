/*
 * Pins how JSON replies turn into records and how records survive being archived. A table of
 * bindings pairs a JSON member with a pointer to the field it fills; record::fill applies such a
 * table to one object and record::listFrom to each entry of an array. The first tests use a probe
 * record to fix the conversion rules, and the following ones hold the real record types to them
 * through their from functions. The rest cover lists, the archive round trip and the use of the
 * tables while the process exits.
 */
#include "records/Record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/Json.h"
#include "records/T_ResumeComplete.h"
#include "records/T_Subsite.h"
#include "records/T_User.h"
#include "records/T_UserCenter.h"
#include "records/T_Verify.h"
#include "records/T_category.h"

using base::Json;

namespace {

// One field of each kind, all read from the same member.
struct Probe {
    // The start values differ from zero, empty text and false, so a field that was left alone can
    // be told from one that was filled with an empty result.
    std::string text = "unset";
    int32_t integer = -1;
    int64_t wide = -1;
    double real = -1;
    float position = -1;
    bool flag = true;
};

// Six bindings read the same member, and the type of the field pointed to selects the conversion.
// One reply therefore shows how each kind of field sees the same value.
constexpr Binding<Probe> kProbe[] = {
    {"v", &Probe::text}, {"v", &Probe::integer},  {"v", &Probe::wide},
    {"v", &Probe::real}, {"v", &Probe::position}, {"v", &Probe::flag},
};

// Each row gives one JSON value and what the text, integer, real and flag fields must make of it.
TEST(RecordFill, ConversionRules) {
    struct Case {
        const char* reply;  // the data object
        std::string text;
        int32_t integer;
        int64_t wide;
        double real;
        bool flag;
    };
    constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
    const Probe untouched;
    // Fractions are cut toward zero, so 3.75 gives 3 and -3.75 gives -3. Values too large for an
    // integer field stop at its limit: 13912345678 becomes 2147483647 in 32 bits but fits in 64.
    // Text is read from the front, past spaces and a sign, up to the first character that does not
    // fit, so " -12abc" gives -12. Whole-number fields stop at the point, so "2.5e3" is 2 for them
    // and 2500 for the real field. Words such as YES and true set the flag although their number
    // is 0.
    const std::vector<Case> cases = {
        {R"({"v":12})", "12", 12, 12, 12, true},
        {R"({"v":0})", "0", 0, 0, 0, false},
        {R"({"v":-7})", "-7", -7, -7, -7, true},
        {R"({"v":3.75})", "3.75", 3, 3, 3.75, true},
        {R"({"v":-3.75})", "-3.75", -3, -3, -3.75, true},
        {R"({"v":13912345678})", "13912345678", kIntMax, 13912345678, 13912345678.0, true},
        {R"({"v":13912345678.0})", "13912345678", kIntMax, 13912345678, 13912345678.0, true},
        {R"({"v":"42"})", "42", 42, 42, 42, true},
        {R"({"v":" -12abc"})", " -12abc", -12, -12, -12, true},
        {R"({"v":"+007"})", "+007", 7, 7, 7, true},
        {R"({"v":"0"})", "0", 0, 0, 0, false},
        {R"({"v":"abc"})", "abc", 0, 0, 0, false},
        {R"({"v":""})", "", 0, 0, 0, false},
        {R"({"v":"YES"})", "YES", 0, 0, 0, true},
        {R"({"v":"true"})", "true", 0, 0, 0, true},
        {R"({"v":"no"})", "no", 0, 0, 0, false},
        {R"({"v":"99999999999"})", "99999999999", kIntMax, 99999999999, 99999999999.0, true},
        {R"({"v":"2.5e3"})", "2.5e3", 2, 2, 2500, true},
        {R"({"v":true})", "1", 1, 1, 1, true},
        {R"({"v":false})", "0", 0, 0, 0, false},
        {R"({"v":1e300})", "1e+300", kIntMax, std::numeric_limits<int64_t>::max(), 1e300, true},
    };
    for (const Case& c : cases) {
        Probe probe;
        // The parse result is dereferenced without a check, so a row added to this table has to be
        // valid JSON.
        record::fill(probe, *base::parseJson(c.reply), kProbe);
        EXPECT_EQ(probe.text, c.text) << c.reply;
        EXPECT_EQ(probe.integer, c.integer) << c.reply;
        EXPECT_EQ(probe.wide, c.wide) << c.reply;
        EXPECT_DOUBLE_EQ(probe.real, c.real) << c.reply;
        EXPECT_EQ(probe.flag, c.flag) << c.reply;
    }
    // Missing, null, and objects or arrays where one value is expected leave every field as it was.
    for (const char* reply :
         {R"({})", R"({"v":null})", R"({"v":{"a":1}})", R"({"v":[1]})", R"([1])", "null", R"("text")"}) {
        Probe probe;
        record::fill(probe, *base::parseJson(reply), kProbe);
        EXPECT_EQ(probe.text, untouched.text) << reply;
        EXPECT_EQ(probe.integer, untouched.integer) << reply;
        EXPECT_EQ(probe.wide, untouched.wide) << reply;
        EXPECT_EQ(probe.real, untouched.real) << reply;
        EXPECT_EQ(probe.position, untouched.position) << reply;
        EXPECT_EQ(probe.flag, untouched.flag) << reply;
    }
}

// Mixes the forms a value can arrive in: numbers sent as text fill integer fields, and the number
// 4 fills the text field apply_resume_num as "4". The null logo keeps its default, and a member
// without a binding is ignored.
TEST(RecordFill, MemberFromALoginReply) {
    const Json data = {{"uid", "15"},         {"username", "li"},      {"userpwd", "pw"},
                       {"utype", 2},          {"profile", "1"},        {"pms_num", "3"},
                       {"logo", nullptr},     {"photo_img", "/p.jpg"}, {"apply_resume_num", 4},
                       {"unknown", "ignored"}};
    const T_User user = T_User::from(data);
    EXPECT_EQ(user, (T_User{.ID = 15,
                            .username = "li",
                            .userpwd = "pw",
                            .utype = 2,
                            .profile = true,
                            .apply_resume_num = "4",
                            .pms_num = 3,
                            .photo_img = "/p.jpg"}));
    EXPECT_EQ(T_User::from(Json{{"username", "x"}}).utype, 0);  // neither company nor person
    // Data that is not an object yields a default record instead of an error.
    EXPECT_EQ(T_User::from(Json::array()), T_User{});
}

// Every field whose rule is "integer value" or "truth value", fed the values on which the two rules
// disagree. A flag read by its integer value ("true when its integer value is not 0") follows the
// integer column.
TEST(RecordFill, IntegerAndTruthFieldsUseTheirOwnRule) {
    enum Rule { Integer, Truth, IntegerFlag };
    // One row per record field: the JSON member that feeds it, the rule it must follow and a way
    // to read the result.
    struct Field {
        const char* what;
        const char* member;
        Rule rule;
        // Widening to int64_t lets flags and integers share one comparison; a flag arrives as 0 or
        // 1.
        std::function<int64_t(const Json&)> read;  // the field filled from a data object
    };
    // The rule belongs to the field, not to the JSON name: profile is a flag read by its integer
    // value in T_User, but a plain integer in T_UserCenter.
    const std::vector<Field> fields = {
        {"T_User.profile", "profile", IntegerFlag,
         [](const Json& d) { return int64_t{T_User::from(d).profile}; }},
        {"T_User.utype", "utype", Integer, [](const Json& d) { return int64_t{T_User::from(d).utype}; }},
        {"T_User.pms_num", "pms_num", Integer,
         [](const Json& d) { return int64_t{T_User::from(d).pms_num}; }},
        {"T_User.ID", "uid", Integer, [](const Json& d) { return int64_t{T_User::from(d).ID}; }},
        {"T_Verify.mobile_audit", "mobile_audit", Integer,
         [](const Json& d) { return int64_t{T_Verify::from(d).mobile_audit}; }},
        {"T_UserCenter.profile", "profile", Integer,
         [](const Json& d) { return int64_t{T_UserCenter::from(d).profile}; }},
        {"T_UserCenter.mobileAudit", "mobile_audit", Integer,
         [](const Json& d) { return int64_t{T_UserCenter::from(d).mobileAudit}; }},
        {"T_category.c_id", "id", Integer, [](const Json& d) { return int64_t{T_category::from(d).c_id}; }},
        {"T_Subsite.s_id", "s_id", Integer, [](const Json& d) { return int64_t{T_Subsite::from(d).s_id}; }},
        {"T_Subsite.is_district", "is_district", Truth,
         [](const Json& d) { return int64_t{T_Subsite::from(d).is_district}; }},
        {"T_ResumeComplete.complete_precent", "complete_percent", Integer,
         [](const Json& d) { return int64_t{T_ResumeComplete::from(d).complete_precent}; }},
        {"T_ResumeComplete.photo", "photo", Truth,
         [](const Json& d) { return int64_t{T_ResumeComplete::from(d).photo}; }},
        {"T_ResumeComplete.video", "video", Truth,
         [](const Json& d) { return int64_t{T_ResumeComplete::from(d).video}; }},
    };
    struct Value {
        Json value;
        int64_t integer, truth;  // what each rule makes of it (a flag field holds 0 or 1)
    };
    // "Y" and 0.5 have the integer value 0 but are true, so they separate the two rules. "2" and
    // "007" separate an integer field, which keeps 2 and 7, from a flag, which holds 1.
    const std::vector<Value> values = {
        {"Y", 0, 1},   {"true", 0, 1}, {"yes", 0, 1}, {"2", 2, 1}, {"0", 0, 0},
        {"007", 7, 1}, {0.5, 0, 1},    {1, 1, 1},     {0, 0, 0},   {true, 1, 1},
    };
    for (const Field& field : fields) {
        for (const Value& v : values) {
            // For an IntegerFlag field the integer column is reduced to 0 or 1: "2" gives 1, while
            // "Y" gives 0 even though its truth value is 1.
            const int64_t expected = field.rule == Integer ? v.integer
                                     : field.rule == Truth ? v.truth
                                                           : int64_t{v.integer != 0};
            EXPECT_EQ(field.read(Json{{field.member, v.value}}), expected)
                << field.what << " from " << v.value;
        }
    }
}

// Binding tables are read by request threads that may still run while the process exits, so they
// must still be there after static destruction: a reader running from an exit handler registered
// before the tables were first used (so it runs after their destructors would) finds them intact.
void readTablesAtExit() {
    // One object serves all the records read here, since each picks out the members it has
    // bindings for and ignores the others.
    const Json data = {{"uid", 3}, {"profile", "1"}, {"s_id", 4}, {"id", 5}, {"mobile_audit", 1}};
    const bool intact = T_User::from(data).ID == 3 &&
                        T_User::unarchive(T_User{.username = "u"}.archive()).username == "u" &&
                        T_Subsite::from(data).s_id == 4 && T_category::from(data).c_id == 5 &&
                        T_Verify::from(data).mobile_audit == 1 && T_UserCenter::from(data).mobileAudit == 1;
    // Ends the process at once with this status. Returning normally would let the exit(0) already
    // under way report success even if a table had been damaged.
    std::_Exit(intact ? 0 : 3);
}

// Exit handlers and the destructors of static objects run in reverse order of registration and
// construction. The reader is registered first and the tables are used after it, so a table with
// an ordinary static destructor would already be gone when the reader runs.
TEST(RecordBindingsDeathTest, TablesOutliveStaticDestruction) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no table used yet
    // The order inside this block is the point of the test: atexit comes before the first from or
    // unarchive call. Their results are dropped because the calls only serve to bring the tables
    // into use.
    EXPECT_EXIT(
        {
            std::atexit(readTablesAtExit);
            (void)T_User::from(Json::object());
            (void)T_User::unarchive(Json::object());
            (void)T_Subsite::from(Json::object());
            (void)T_category::from(Json::object());
            (void)T_Verify::from(Json::object());
            (void)T_UserCenter::from(Json::object());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Ids may come as text or as numbers. The mobile number is kept as text, so 13912345678 keeps its
// digits although it exceeds 32 bits.
TEST(RecordFill, RecordsOfTheSharedTables) {
    EXPECT_EQ(T_category::from(Json{{"id", "12"}, {"parentid", 3}, {"categoryname", "计算机"}}),
              (T_category{.c_id = 12, .c_parentid = 3, .c_name = "计算机"}));
    EXPECT_EQ(T_Subsite::from(Json{{"s_id", 4}, {"s_sitename", "总站"}, {"is_district", "0"}}),
              (T_Subsite{.s_id = 4, .s_sitename = "总站"}));
    EXPECT_EQ(T_Verify::from(Json{{"mobile", 13912345678}, {"mobile_audit", "1"}}),
              (T_Verify{.mobile = "13912345678", .mobile_audit = 1}));
}

TEST(RecordFill, ListsWalkTheArrayInOrder) {
    // The caller supplies the table, so the same record type can be filled from differently named
    // members. Here parentid goes into a flag, which turns "7" into true and 0 into false.
    static constexpr Binding<T_Subsite> rows[] = {{"id", &T_Subsite::s_id},
                                                  {"categoryname", &T_Subsite::s_sitename},
                                                  {"parentid", &T_Subsite::is_district}};
    const Json data = Json::array({{{"id", 1}, {"categoryname", "a"}, {"parentid", 0}},
                                   "not an object",
                                   {{"id", "2"}, {"categoryname", "b"}, {"parentid", "7"}}});
    const std::vector<T_Subsite> sites = record::listFrom(data, rows);
    // An entry that is not an object still takes its place as a default record, so positions in
    // the result match those in the array.
    ASSERT_EQ(sites.size(), 3u);
    EXPECT_EQ(sites[0], (T_Subsite{.s_id = 1, .s_sitename = "a"}));
    EXPECT_EQ(sites[1], T_Subsite{});
    EXPECT_EQ(sites[2], (T_Subsite{.s_id = 2, .s_sitename = "b", .is_district = true}));
    // Data that is not an array, whether an object or null, gives an empty list.
    EXPECT_TRUE(record::listFrom(Json{{"id", 1}}, rows).empty());
    EXPECT_TRUE(record::listFrom(Json(nullptr), rows).empty());
}

TEST(RecordArchive, MemberKeepsEverythingButItsId) {
    const T_User user{.ID = 99,
                      .username = "li",
                      .userpwd = "p w",
                      .openID = "",
                      .utype = 1,
                      .profile = true,
                      .apply_resume_num = "2",
                      .pms_num = 5,
                      .photo_img = "/a.jpg",
                      .logo = "/l.png"};
    // The id is not part of the archive, so 99 comes back as the default 0 while the other fields
    // must survive.
    T_User expected = user;
    expected.ID = 0;
    // Through text, as the settings store keeps it.
    const T_User back = T_User::unarchive(*base::parseJson(base::dumpJson(user.archive())));
    EXPECT_EQ(back, expected);
    EXPECT_TRUE(back.openID.empty());  // the silent re-login then uses the user name and password

    // The same member with an open id, to show that a filled openID is archived as well as an
    // empty one.
    T_User outside = user;
    outside.openID = "WB-77";
    EXPECT_EQ(T_User::unarchive(outside.archive()).openID, "WB-77");
    // Null in place of an archive gives a default member, not a failure.
    EXPECT_EQ(T_User::unarchive(Json(nullptr)), T_User{});
}

// The parent id, the district flag, the level and the open flag are set here to values that must
// not come back: after the round trip they hold their defaults.
TEST(RecordArchive, BranchSiteKeepsIdAndNameOnly) {
    const T_Subsite site{
        .s_id = 4, .s_parentid = 2, .s_sitename = "南区", .is_district = true, .level = 3, .open = true};
    EXPECT_EQ(T_Subsite::unarchive(*base::parseJson(base::dumpJson(site.archive()))),
              (T_Subsite{.s_id = 4, .s_sitename = "南区"}));
}

}  // namespace
