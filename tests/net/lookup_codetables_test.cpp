/*
 * Checks the lookups that fetch code tables, company sizes and natures, branch sites and
 * districts. Three classes offer a classify call that sends the same request, yet they differ in
 * how a row gets its name, and the other lookups differ in what they give back for empty, refused
 * or missing replies. The tests first fix the text sent, then feed scripted replies and compare
 * records and alerts, and then check the optional Outcome that separates cases the return value
 * merges. Some loops reset the process state before each case, so that one case's alert does not
 * hold back the next one's.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "core/InitData.h"
#include "net/ITF_Company.h"
#include "net/ITF_Other.h"
#include "net/T_Interface.h"
#include "support/RequestFixture.h"

using base::Json;
using Scripted = testsupport::Reply;

namespace {

using Categories = std::optional<std::vector<T_category>>;
using Sites = std::optional<std::vector<T_Subsite>>;

class CodeTableLookupTest : public testsupport::RequestFixture {};

TEST_F(CodeTableLookupTest, EachLookupSendsItsOperationAndFields) {
    // The last two rows show how getDistrictBySubsiteID picks its filter: a nonzero first argument
    // wins, so (3, 7) sends subsite_id=3 and drops the 7, while (0, 7) sends parentid=7. Sizes and
    // natures are plain classify requests with a fixed category type and no parentid. The two
    // getSubSite calls send the same text and differ only in the record type they return.
    const std::vector<Sent> cases = {
        {"person copy, top level", [] { T_Interface().classify("QS_trade", 0); }, "classify",
         "&&categorytype=QS_trade&&parentid=0"},
        {"person copy, children", [] { T_Interface().classify("district", 3); }, "classify",
         "&&categorytype=district&&parentid=3"},
        {"company copy", [] { ITF_Company().classify("jobs", 12); }, "classify",
         "&&categorytype=jobs&&parentid=12"},
        {"public copy", [] { ITF_Other().classify("simple", 0); }, "classify",
         "&&categorytype=simple&&parentid=0"},
        {"company sizes", [] { ITF_Other().getCompanyScale(); }, "classify", "&&categorytype=QS_scale"},
        {"company natures", [] { ITF_Other().getCompanyNature(); }, "classify",
         "&&categorytype=QS_company_type"},
        {"branch sites", [] { ITF_Other().getSubSite(); }, "subsite_district", "&&categorytype=subsite"},
        {"branch sites as code rows", [] { T_Interface().getSubSite(); }, "subsite_district",
         "&&categorytype=subsite"},
        {"top of the district tree", [] { ITF_Other().getJobAdress(); }, "classify_company_district",
         "&&categorytype=subsite"},
        {"districts of a branch site", [] { ITF_Other().getDistrictBySubsiteID(3, 7); },
         "classify_company_district", "&&categorytype=district&&subsite_id=3"},
        {"children of a district node", [] { ITF_Other().getDistrictBySubsiteID(0, 7); },
         "classify_company_district", "&&categorytype=district&&parentid=7"},
    };
    expectEachSends(cases);
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(CodeTableLookupTest, ClassifyRepliesGiveRowsOrNothingSilently) {
    // Has both a categoryname and a validity, so the result shows which of the two a given
    // classify uses as the name.
    const Json simpleRow = {{"id", 2}, {"parentid", 0}, {"categoryname", "一个月"}, {"validity", "30天"}};
    struct Case {
        const char* what;
        Scripted reply;
        Categories person, company, open;  // T_Interface, ITF_Company, ITF_Other
    };
    const std::vector<T_category> rows = {{.c_id = 4, .c_parentid = 1, .c_name = "本科"},
                                          {.c_id = 5, .c_parentid = 1, .c_name = "硕士"}};
    // The id and parentid are written as a number in one row and as text in the other, and both
    // rows must still give the integers in the expected records.
    const Json rowJson = Json::array({{{"id", 4}, {"parentid", "1"}, {"categoryname", "本科"}},
                                      {{"id", "5"}, {"parentid", 1}, {"categoryname", "硕士"}}});
    // An empty list, null data, absent data, an object in place of a list, and status 0 all give
    // an empty optional, even when status 0 comes with rows. ITF_Other names the row by its
    // validity, 30天, where the other two give 一个月; a null validity falls back to the category
    // name. A row with no known member is kept as one default record rather than skipped.
    const std::vector<Case> cases = {
        {"rows", Scripted::status(1, rowJson), rows, rows, rows},
        {"status 2 passes", Scripted::status(2, rowJson), rows, rows, rows},
        {"empty list", Scripted::status(1, Json::array()), std::nullopt, std::nullopt, std::nullopt},
        {"null data", Scripted::status(1, nullptr), std::nullopt, std::nullopt, std::nullopt},
        {"no data", Scripted::json({{"status", 1}}), std::nullopt, std::nullopt, std::nullopt},
        {"data not a list", Scripted::status(1, {{"id", 4}}), std::nullopt, std::nullopt, std::nullopt},
        {"status 0 with rows", Scripted::status(0, rowJson, "没有数据"), std::nullopt, std::nullopt,
         std::nullopt},
        {"validity names a row of the public copy only", Scripted::status(1, Json::array({simpleRow})),
         std::vector<T_category>{{.c_id = 2, .c_name = "一个月"}},
         std::vector<T_category>{{.c_id = 2, .c_name = "一个月"}},
         std::vector<T_category>{{.c_id = 2, .c_name = "30天"}}},
        {"a null validity keeps the category name",
         Scripted::status(1, Json::array({{{"id", 3}, {"categoryname", "两周"}, {"validity", nullptr}}})),
         std::vector<T_category>{{.c_id = 3, .c_name = "两周"}},
         std::vector<T_category>{{.c_id = 3, .c_name = "两周"}},
         std::vector<T_category>{{.c_id = 3, .c_name = "两周"}}},
        {"missing members stay empty", Scripted::status(1, Json::array({{{"other", 1}}})),
         std::vector<T_category>{{}}, std::vector<T_category>{{}}, std::vector<T_category>{{}}},
        {"no reply", Scripted::noReply(), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        InitData::resetProcessState();
        service.on("classify", c.reply);
        // The three calls read the same scripted reply, so any difference between the expected
        // columns comes from the parsing of each class and not from the service.
        EXPECT_EQ(T_Interface().classify("QS_education", 0), c.person) << c.what;
        EXPECT_EQ(ITF_Company().classify("QS_education", 0), c.company) << c.what;
        EXPECT_EQ(ITF_Other().classify("simple", 0), c.open) << c.what;
        // Allows the timeout text, however often it appears, and nothing else. A refusal's text
        // such as 没有数据 would fail here, which is what makes the classify calls silent on status 0.
        for (const std::string& shown : takeAlerts()) EXPECT_EQ(shown, "网络请求超时，请稍后重试!") << c.what;
    }
}

TEST_F(CodeTableLookupTest, BranchSiteAndDistrictRepliesReadTheirOwnMembers) {
    struct Case {
        const char* what;
        std::function<Sites()> call;
        // The operation to script for this case; it has to be the one the call sends, or the call
        // would not meet the reply.
        std::string mact;
        Scripted reply;
        Sites expected;
        std::vector<std::string> alerts;
    };
    // The explicit Sites gives the size and nature lookups the same result type as the others, so
    // all five calls fit one case table.
    auto scale = [] { return Sites(ITF_Other().getCompanyScale()); };
    auto nature = [] { return Sites(ITF_Other().getCompanyNature()); };
    auto sites = [] { return ITF_Other().getSubSite(); };
    auto top = [] { return ITF_Other().getJobAdress(); };
    auto districts = [] { return ITF_Other().getDistrictBySubsiteID(0, 7); };
    // One reply for the lookups that read code rows into site records. The parentid is used only
    // as a flag: 0 and "0" leave is_district false, and 5 sets it, while s_parentid keeps its
    // default.
    const Json codeRows = Json::array({{{"id", 11}, {"categoryname", "国企"}, {"parentid", 0}},
                                       {{"id", "12"}, {"categoryname", "外企"}, {"parentid", "0"}},
                                       {{"id", 13}, {"categoryname", "郑州"}, {"parentid", 5}}});
    const std::vector<T_Subsite> attributes = {{.s_id = 11, .s_sitename = "国企"},
                                               {.s_id = 12, .s_sitename = "外企"},
                                               {.s_id = 13, .s_sitename = "郑州", .is_district = true}};
    // Sizes and natures never come back as an empty optional here: null data, status 0 without
    // rows and a missing reply all give an empty list, and rows sent with status 0 are still read.
    // Branch sites and districts are stricter, giving nothing plus an alert with the service's
    // text on status 0, though null or absent data is an empty list for them. Districts keep
    // parentid as s_parentid, 7 for 金水区, and do not set is_district, the opposite of the code rows
    // above.
    const std::vector<Case> cases = {
        {"sizes", scale, "classify", Scripted::status(1, codeRows), attributes, {}},
        {"natures", nature, "classify", Scripted::status(1, codeRows), attributes, {}},
        {"sizes: empty list",
         scale,
         "classify",
         Scripted::status(1, Json::array()),
         std::vector<T_Subsite>{},
         {}},
        {"sizes: null data", scale, "classify", Scripted::status(1, nullptr), std::vector<T_Subsite>{}, {}},
        {"sizes: status 0 is silent",
         scale,
         "classify",
         Scripted::status(0, Json::array(), "无"),
         std::vector<T_Subsite>{},
         {}},
        {"sizes: status 0 rows are still read",
         nature,
         "classify",
         Scripted::status(0, codeRows, "无"),
         attributes,
         {}},
        {"sizes: no reply",
         scale,
         "classify",
         Scripted::noReply(),
         std::vector<T_Subsite>{},
         {"网络请求超时，请稍后重试!"}},
        {"branch sites",
         sites,
         "subsite_district",
         Scripted::status(1, Json::array({{{"s_id", 1}, {"s_sitename", "郑州"}, {"is_district", "1"}},
                                          {{"s_id", "2"}, {"s_sitename", "洛阳"}, {"is_district", 0}}})),
         std::vector<T_Subsite>{{.s_id = 1, .s_sitename = "郑州", .is_district = true},
                                {.s_id = 2, .s_sitename = "洛阳"}},
         {}},
        {"branch sites: status 2",
         sites,
         "subsite_district",
         Scripted::status(2, Json::array({{{"s_id", 1}}})),
         std::vector<T_Subsite>{{.s_id = 1}},
         {}},
        {"branch sites: status 0 alerts",
         sites,
         "subsite_district",
         Scripted::status(0, nullptr, "分站不存在"),
         std::nullopt,
         {"分站不存在"}},
        {"branch sites: null data",
         sites,
         "subsite_district",
         Scripted::status(1, nullptr),
         std::vector<T_Subsite>{},
         {}},
        {"branch sites: empty list",
         sites,
         "subsite_district",
         Scripted::status(1, Json::array()),
         std::vector<T_Subsite>{},
         {}},
        {"top of the tree", top, "classify_company_district", Scripted::status(1, codeRows), attributes, {}},
        {"top of the tree: status 0 alerts",
         top,
         "classify_company_district",
         Scripted::status(0, codeRows, "出错了"),
         std::nullopt,
         {"出错了"}},
        {"districts",
         districts,
         "classify_company_district",
         Scripted::status(1, Json::array({{{"id", 21}, {"categoryname", "金水区"}, {"parentid", 7}},
                                          {{"categoryname", "二七区"}}})),
         std::vector<T_Subsite>{{.s_id = 21, .s_parentid = 7, .s_sitename = "金水区"},
                                {.s_sitename = "二七区"}},
         {}},
        {"districts: status 0 alerts",
         districts,
         "classify_company_district",
         Scripted::status(0, nullptr, "无区县"),
         std::nullopt,
         {"无区县"}},
        {"districts: no data",
         districts,
         "classify_company_district",
         Scripted::json({{"status", 1}}),
         std::vector<T_Subsite>{},
         {}},
        {"districts: no reply",
         districts,
         "classify_company_district",
         Scripted::noReply(),
         std::nullopt,
         {"网络请求超时，请稍后重试!"}},
    };
    for (const Case& c : cases) {
        // Two cases in this table expect the same timeout alert. Alerts of that kind are spaced
        // apart in time, so without the reset the later case could find its alert held back.
        InitData::resetProcessState();
        service.on(c.mact, c.reply);
        EXPECT_EQ(c.call(), c.expected) << c.what;
        // Taken in each round, so an alert is charged to the case that raised it.
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

TEST_F(CodeTableLookupTest, AnOutcomeTellsTheServicesEmptyListFromARefusalAndNoReply) {
    // Each read, given an outcome; what it returns is as above.
    const std::vector<std::pair<const char*, std::function<void(Outcome*)>>> reads = {
        {"person copy", [](Outcome* o) { T_Interface().classify("QS_education", 0, o); }},
        {"company copy", [](Outcome* o) { ITF_Company().classify("QS_education", 0, o); }},
        {"public copy", [](Outcome* o) { ITF_Other().classify("simple", 0, o); }},
        {"company sizes", [](Outcome* o) { ITF_Other().getCompanyScale(o); }},
        {"company natures", [](Outcome* o) { ITF_Other().getCompanyNature(o); }},
        {"districts", [](Outcome* o) { ITF_Other().getDistrictBySubsiteID(0, 7, o); }},
    };
    struct Case {
        const char* what;
        Scripted reply;
        Outcome::Kind kind;
        std::string message;
    };
    // A reply without rows is Done whether its data is an empty list or null; only a status of 0
    // is Refused, with the service's text as the message. This matters most for sizes and natures,
    // whose return value is an empty list in every one of these cases but the first.
    const std::vector<Case> cases = {
        {"rows", Scripted::status(1, Json::array({{{"id", 4}, {"categoryname", "本科"}}})),
         Outcome::Kind::Done, ""},
        {"the service's empty list", Scripted::status(1, Json::array()), Outcome::Kind::Done, ""},
        {"no data", Scripted::status(1, nullptr), Outcome::Kind::Done, ""},
        {"refused", Scripted::status(0, nullptr, "代码表不存在"), Outcome::Kind::Refused, "代码表不存在"},
        {"no reply", Scripted::noReply(), Outcome::Kind::NoReply, ""},
    };
    for (const auto& [read, call] : reads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(read) + ": " + c.what);
            // Both operations get the reply because the reads are split between them: districts
            // ask classify_company_district and the other five ask classify.
            service.on("classify", c.reply);
            service.on("classify_company_district", c.reply);
            // Starts with a message that no case expects, so a read that leaves the outcome
            // untouched fails on the message even where the kind would happen to be Done.
            Outcome outcome = Outcome::done("stale");
            call(&outcome);
            EXPECT_EQ(outcome.kind, c.kind);
            EXPECT_EQ(outcome.message, c.message);
            // Empties the alerts without comparing them; this test is about outcomes, and which
            // reads raise an alert is settled by the tests before it.
            takeAlerts();
        }
    }
}

TEST_F(CodeTableLookupTest, BranchSitesAsCodeRows) {
    service.on("subsite_district",
               Scripted::status(1, Json::array({{{"id", 1}, {"parentid", 0}, {"categoryname", "郑州"}}})));
    EXPECT_EQ(T_Interface().getSubSite(), (Categories{{{.c_id = 1, .c_name = "郑州"}}}));
    service.on("subsite_district", Scripted::status(1, nullptr));
    // Null data gives a present but empty list here, whereas classify in the same class gives an
    // empty optional for it.
    EXPECT_EQ(T_Interface().getSubSite(), Categories{std::vector<T_category>{}});
    // Has to come before the refusal below, whose alert is expected.
    EXPECT_TRUE(takeAlerts().empty());
    service.on("subsite_district", Scripted::status(0, nullptr, "暂无分站"));
    EXPECT_EQ(T_Interface().getSubSite(), std::nullopt);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"暂无分站"});
}

}  // namespace
