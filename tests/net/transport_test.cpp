/*
 * Sends forms through PostController to a scripted service and checks the way there and back: the
 * bytes Form builds, the reply parsed from the answer, the verdict of Reply::passes() and the
 * alerts for failed requests. A network failure gives a Reply that was not received, and its alert
 * comes from the request itself, so passes() adds none. How recently each kind of failure happened
 * is remembered across requests; tests that repeat a failure must reset that state, move the
 * loop's clock or expect silence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Json.h"
#include "base/Settings.h"
#include "core/InitData.h"
#include "net/Form.h"
#include "net/PostController.h"
#include "net/Reply.h"
#include "support/RequestFixture.h"

using base::Json;
using Scripted = testsupport::Reply;

namespace {

// How a server that reads the standard form type sees a body: pieces split on "&", "+" as a space,
// "%XX" as a byte.
std::vector<std::pair<std::string, std::string>> decodeStandardForm(const std::string& body) {
    // Turns one name or value back into its bytes. A "%" too close to the end to have two digits
    // after it is kept as it stands.
    auto decode = [](std::string_view text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '+') {
                out += ' ';
            } else if (text[i] == '%' && i + 2 < text.size()) {
                // The two characters are read as a hexadecimal number: "26" gives 38, the
                // character "&". The loop's own step then passes the "%", and the extra 2 passes
                // the digits.
                out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> fields;
    size_t from = 0;
    // The last piece sets from to one past the size, which ends the loop. With <= a body ending in
    // "&" gets one more pass over an empty piece, which is harmless.
    while (from <= body.size()) {
        size_t at = body.find('&', from);
        if (at == std::string::npos) at = body.size();
        std::string_view piece(body.data() + from, at - from);
        // Splitting on a single "&" leaves an empty piece inside every "&&": "a=1&&b=2" gives
        // "a=1", "" and "b=2". Dropping it is what makes the doubled separator readable to such a
        // server.
        if (!piece.empty()) {
            // Only the first "=" separates name and value. A piece without one is a name with an
            // empty value.
            const size_t eq = piece.find('=');
            fields.emplace_back(decode(piece.substr(0, eq)),
                                eq == std::string_view::npos ? "" : decode(piece.substr(eq + 1)));
        }
        from = at + 1;
    }
    return fields;
}

// Keeps requests short. post() sends a form to the address the app itself uses, and postRaw()
// first makes the service answer the mact "probe" with exactly the given bytes, so malformed or
// unusual replies can be written out literally.
class TransportTest : public testsupport::RequestFixture {
  protected:
    Reply post(const Form& form) { return PostController().connectUrlData(InitData::Path(), form.body()); }
    Reply postRaw(const std::string& bytes) {
        service.on("probe", Scripted::raw(bytes));
        return post(Form("probe"));
    }
};

// Only "&", "=", "+" and "%" are encoded, as these would change how the body is split or decoded.
// Spaces and Chinese characters go out unchanged.
TEST_F(TransportTest, FormBodyJoinsFieldsWithDoubleAmpersandAndEncodesOnlyTheFourSeparators) {
    // The value "%26=&+" shows why "%" itself must be encoded: it goes out as "%2526%3D%26%2B" and
    // decodes to what was typed, whereas a bare "%26" would arrive as "&".
    const std::vector<std::pair<std::string, std::string>> typed = {
        {"plain", "abc"},    {"amp", "a&b"},      {"pair", "x&&y"},         {"eq", "k=v"},
        {"plus", "1+1"},     {"percent", "100%"}, {"chinese", "张三 软件"}, {"empty", ""},
        {"spaced", " a b "}, {"mixed", "%26=&+"},
    };
    Form form("probe");
    for (const auto& [name, value] : typed) form.add(name, value);
    // 4294967296 is 2^32, one more than 32 bits can hold; a narrower integer on the way would send
    // 0.
    form.add("negative", -12).add("wide", 4'294'967'296LL).add("zero", 0).addReal("map_x", 113.25);

    ASSERT_TRUE(post(form).received());
    const testsupport::RecordedRequest got = service.last();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, "/sphone/index.php");
    // mact and phonekey lead the body, and the fields follow in the order in which they were
    // added.
    EXPECT_EQ(got.body, "mact=probe&&phonekey=" + InitData::phonekey() +
                            "&&plain=abc&&amp=a%26b&&pair=x%26%26y&&eq=k%3Dv&&plus=1%2B1&&percent=100%25"
                            "&&chinese=张三 软件&&empty=&&spaced= a b &&mixed=%2526%3D%26%2B"
                            "&&negative=-12&&wide=4294967296&&zero=0&&map_x=113.250000");

    // A server reading the standard form type gets exactly what was typed.
    const auto decoded = decodeStandardForm(got.body);
    for (const auto& field : typed) {
        const std::string& name = field.first;
        const std::string& value = field.second;
        auto it =
            std::find_if(decoded.begin(), decoded.end(), [&](const auto& f) { return f.first == name; });
        // A value sent with a bare "&" would break into pieces here. The name must be found before
        // the iterator is used, hence the ASSERT.
        ASSERT_NE(it, decoded.end()) << name;
        // For "chinese" and "spaced", whose values contain spaces, only the presence of the name
        // is checked here; their exact bytes are covered by the comparison of the whole body.
        if (value.find(' ') == std::string::npos) EXPECT_EQ(it->second, value) << name;
    }
}

// phonekeyFirst() differs from the plain constructor only in the order of the first two fields.
TEST_F(TransportTest, FormHelpersForKeyOrderMembersAndDevices) {
    const std::string key = InitData::phonekey();
    EXPECT_EQ(Form::phonekeyFirst("agency_login").add("type", 1).body(),
              "phonekey=" + key + "&&mact=agency_login&&type=1");
    // Without a stored user both fields are still sent, with empty values, so the shape of the
    // request does not depend on being logged in.
    EXPECT_EQ(Form("personal_index").addStoredUser().body(),
              "mact=personal_index&&phonekey=" + key + "&&username=&&userpwd=");
    // The stored password goes through the same encoding as any other value, so its "&" cannot
    // start a new field.
    InitData::setUser(T_User{.username = "li", .userpwd = "a&b"});
    EXPECT_EQ(Form("personal_index").addStoredUser().body(),
              "mact=personal_index&&phonekey=" + key + "&&username=li&&userpwd=a%26b");
    // The device fields depend on the registerID setting: as long as it is missing neither is
    // sent, and once it is set imei and reg_type appear together.
    EXPECT_EQ(Form("login").addDeviceId().body(), "mact=login&&phonekey=" + key);
    base::settings().set("registerID", "0a1b");
    EXPECT_EQ(Form("login").addDeviceId().body(), "mact=login&&phonekey=" + key + "&&imei=0a1b&&reg_type=4");
}

// The JSON standard forbids raw control characters inside strings, yet this service's replies may
// contain them, so they must be accepted and handed on unchanged. Sequences such as "@n" are
// ordinary text and must not be turned into anything else.
TEST_F(TransportTest, ReplyTextsKeepTheirCharactersAndLineBreaks) {
    struct Case {
        const char* what;
        std::string raw;       // the reply's "data" member "t" as the server writes it, raw
        std::string expected;  // the text the record gets
    };
    const std::vector<Case> cases = {
        {"an e-mail address", "name@tom.com", "name@tom.com"},
        {"marker look-alikes", "x@ny@tz@r@n", "x@ny@tz@r@n"},
        {"raw CR LF", "line1\r\nline2", "line1\r\nline2"},
        {"raw LF", "a\nb", "a\nb"},
        {"raw TAB", "a\tb", "a\tb"},
        {"a lone CR", "a\rb", "a\rb"},
        {"escaped quotes and backslashes", R"(say \"hi\"\\)", "say \"hi\"\\"},
        {"JSON escapes", R"(\n\u5f20)", "\n张"},
        {"Chinese", "张三", "张三"},
    };
    for (const Case& c : cases) {
        // The text appears at two depths, so handling only the top level of data would fail. The
        // line breaks and the tab between the members are plain layout and must not disturb
        // parsing while those inside the text are kept.
        const std::string body = "{\r\n\t\"status\":1,\n\"data\":{\"t\":\"" + c.raw +
                                 "\",\"inner\":{\"t\":\"" + c.raw + "\"}},\"errormsg\":\"\"}";
        Reply reply = postRaw(body);
        ASSERT_TRUE(reply.received()) << c.what;
        EXPECT_EQ(reply.data()["t"], c.expected) << c.what;
        EXPECT_EQ(reply.data()["inner"]["t"], c.expected) << c.what;
    }
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(TransportTest, AnErrorMessageWithALineBreakIsShownWithTheLineBreak) {
    service.on("probe", Scripted::raw("{\"status\":0,\"data\":null,\"errormsg\":\"第一行\n第二行\"}"));
    Reply reply = post(Form("probe"));
    EXPECT_FALSE(reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure));
    // alerts() gives the whole alert with title and button, where takeAlerts() in the other tests
    // gives the messages alone.
    const auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "提示");
    EXPECT_EQ(shown[0].message, "第一行\n第二行");
    EXPECT_EQ(shown[0].button, "确定");
}

// Status may be a number, a real or a string, with spaces around it or not; " 1 " and 1.0 both
// give 1. Text that is no number, or no status at all, gives 0 and so counts as a refusal. Missing
// data becomes an empty object, but an explicit null stays null.
TEST_F(TransportTest, DataShapesAndStatusForms) {
    struct Case {
        std::string body;
        int status;
        Json data;
        // The two tests differ for status 2, which passes StatusNotZero and fails StatusIsOne.
        bool notZero, isOne;
    };
    const std::vector<Case> cases = {
        {R"({"status":1,"data":{"a":1,"b":"x"}})", 1, Json{{"a", 1}, {"b", "x"}}, true, true},
        {R"({"status":"1","data":[{"a":1},{"a":2}]})", 1, Json::array({{{"a", 1}}, {{"a", 2}}}), true, true},
        {R"({"status":1,"data":[]})", 1, Json::array(), true, true},
        {R"({"status":"2","data":"some text"})", 2, "some text", true, false},
        {R"({"status":0,"data":null,"errormsg":"x"})", 0, nullptr, false, false},
        {R"({"status":" 1 ","errormsg":""})", 1, Json::object(), true, true},  // no data: an empty object
        {R"({"status":"abc","data":5})", 0, 5, false, false},
        {R"({"data":{}})", 0, Json::object(), false, false},
        {R"({"status":1.0,"data":true})", 1, true, true, true},
    };
    for (const Case& c : cases) {
        Reply reply = postRaw(c.body);
        ASSERT_TRUE(reply.received()) << c.body;
        EXPECT_EQ(reply.status(), c.status) << c.body;
        EXPECT_EQ(reply.data(), c.data) << c.body;
        EXPECT_EQ(reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent), c.notZero) << c.body;
        EXPECT_EQ(reply.passes(Reply::Test::StatusIsOne, Reply::Alert::Silent), c.isOne) << c.body;
        // Test::None looks only at whether a reply came, so even status 0 passes and no alert is
        // shown.
        EXPECT_TRUE(reply.passes(Reply::Test::None, Reply::Alert::OnFailure)) << c.body;
    }
    EXPECT_TRUE(takeAlerts().empty());
}

// Data of the wrong shape is treated like status 0: the check fails and shows errormsg, or a
// general text if errormsg is missing or empty. Alert::Silent changes only the alert, not the
// verdict.
TEST_F(TransportTest, AReplyWithoutTheDataItMustHoldFailsLikeARefusal) {
    struct Case {
        const char* what;
        Json reply;
        // Empty containers satisfy this, as the passing cases show: the kind of the value counts,
        // not its content.
        Reply::Holds data;
        Reply::Alert alert;
        bool passes;
        std::vector<std::string> alerts;
    };
    const Json object = Json::object();
    const Json array = Json::array();
    const std::vector<Case> cases = {
        {"an object",
         {{"status", 1}, {"data", object}},
         Reply::Holds::Object,
         Reply::Alert::OnFailure,
         true,
         {}},
        {"an array",
         {{"status", 2}, {"data", array}},
         Reply::Holds::Array,
         Reply::Alert::OnFailure,
         true,
         {}},
        {"an array for an object",
         {{"status", 1}, {"data", array}, {"errormsg", "无数据"}},
         Reply::Holds::Object,
         Reply::Alert::OnFailure,
         false,
         {"无数据"}},
        {"null for an array",
         {{"status", 1}, {"data", nullptr}, {"errormsg", "无数据"}},
         Reply::Holds::Array,
         Reply::Alert::OnFailure,
         false,
         {"无数据"}},
        {"an object for an array, silent",
         {{"status", 1}, {"data", object}, {"errormsg", "x"}},
         Reply::Holds::Array,
         Reply::Alert::Silent,
         false,
         {}},
        {"a refusal alerts once",
         {{"status", 0}, {"data", nullptr}, {"errormsg", "已拒绝"}},
         Reply::Holds::Object,
         Reply::Alert::OnFailure,
         false,
         {"已拒绝"}},
        {"an object for an array without a message",
         {{"status", 1}, {"data", object}},
         Reply::Holds::Array,
         Reply::Alert::OnFailure,
         false,
         {"网络加载失败!"}},
        {"a refusal without a message",
         {{"status", 0}, {"data", nullptr}, {"errormsg", ""}},
         Reply::Holds::Object,
         Reply::Alert::OnFailure,
         false,
         {"网络加载失败!"}},
        {"a refusal, silent",
         {{"status", 0}, {"data", object}, {"errormsg", "已拒绝"}},
         Reply::Holds::Object,
         Reply::Alert::Silent,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The Reply is built straight from JSON, so no request is made and any alert can only come
        // from passes(). The case "a refusal alerts once" fails on both status and data and must
        // still give a single alert.
        EXPECT_EQ(Reply(c.reply).passes(Reply::Test::StatusNotZero, c.alert, c.data), c.passes);
        EXPECT_EQ(takeAlerts(), c.alerts);
    }
    // A default Reply stands for a request that got no answer. It fails even without a status
    // test, and silently, because the request has already had its chance to alert.
    EXPECT_FALSE(Reply().passes(Reply::Test::None, Reply::Alert::OnFailure, Reply::Holds::Object));
    EXPECT_TRUE(takeAlerts().empty());
}

// Whatever goes wrong, the caller gets a Reply that was not received; only the alert tells the
// kinds apart. Bytes that are not UTF-8 are the exception and give no alert.
TEST_F(TransportTest, FailuresGiveNoReplyAndTheirAlert) {
    struct Case {
        const char* what;
        Scripted reply;
        bool networkThere;
        std::vector<std::string> alerts;
    };
    const std::vector<Case> cases = {
        {"no network", Scripted::status(1), false, {"当前网络不可用，请检查网络连接！"}},
        {"no reply", Scripted::noReply(), true, {"网络请求超时，请稍后重试!"}},
        {"HTML error page", Scripted::html500(), true, {"网络加载失败!"}},
        {"not UTF-8", Scripted::notUtf8(), true, {}},
        {"not JSON", Scripted::raw("status=1"), true, {"网络加载失败!"}},
        {"JSON but no object", Scripted::raw("[1,2]"), true, {"网络加载失败!"}},
        {"truncated", Scripted::raw(R"({"status":1,"data":{)"), true, {"网络加载失败!"}},
    };
    for (const Case& c : cases) {
        // Four cases expect the same message for an unreadable reply. Without the reset, the
        // ten-second rule would let only the first of them through.
        InitData::resetProcessState();
        network->set(c.networkThere);
        // Starts the request count afresh, so that the check at the end of the loop is about this
        // case alone.
        service.clear();
        service.on("probe", c.reply);
        Reply reply = post(Form("probe"));
        EXPECT_FALSE(reply.received()) << c.what;
        // Asks for an alert on purpose: the list compared next must still hold no more than the
        // one alert of the request itself.
        EXPECT_FALSE(reply.passes(Reply::Test::None, Reply::Alert::OnFailure)) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
        // Without a network the request is given up before anything is sent, so the service sees
        // none.
        EXPECT_EQ(service.count(), c.networkThere ? 1u : 0u) << c.what;
    }
}

// A reply beyond 16 MB is no reply of the service: it is dropped as unreadable.
TEST_F(TransportTest, OversizedRepliesAreUnreadable) {
    // The text alone fills 16777216 bytes and the JSON around it adds 22, so the reply is just
    // over the limit. It is otherwise well formed, which leaves its size as the only reason to
    // drop it.
    std::string huge = R"({"status":1,"data":")" + std::string(16u << 20, 'x') + R"("})";
    service.on("classify", Scripted::raw(std::move(huge)));
    EXPECT_FALSE(PostController().connectUrlData(InitData::Path(), Form("classify").body()).received());
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"网络加载失败!"});
}

// Each kind keeps a time of its own, so the garbled reply at 1 alerts right after the timeout at
// 0. A failure moves the time on even when its alert is held back: the timeout at 12 is 12 seconds
// after the last alert but only 7 after the silent timeout at 5, so it stays silent. The one at 30
// follows 18 quiet seconds and alerts.
TEST_F(TransportTest, EachFailureKindAlertsOnlyAfterTenQuietSeconds) {
    service.on("timeout", Scripted::noReply());
    service.on("garbled", Scripted::raw("<html>oops</html>"));
    struct Step {
        double at;  // seconds from the start
        const char* kind;
        bool alerts;
    };
    const std::vector<Step> steps = {
        {0, "timeout", true},   {1, "garbled", true},  {5, "timeout", false},  {6, "offline", true},
        {12, "timeout", false}, {13, "garbled", true}, {15, "offline", false}, {30, "timeout", true},
    };
    const double start = loop.now();
    int timeoutAlerts = 0;
    for (const Step& step : steps) {
        loop.advance(start + step.at - loop.now());
        network->set(std::string(step.kind) != "offline");
        // With the network off the request never reaches the service, so the mact used for
        // "offline" makes no difference.
        post(Form(std::string(step.kind) == "offline" ? "timeout" : step.kind));
        const auto shown = takeAlerts();
        EXPECT_EQ(shown.size(), step.alerts ? 1u : 0u) << step.kind << " at " << step.at;
        if (std::string(step.kind) == "timeout") timeoutAlerts += static_cast<int>(shown.size());
    }
    // Of the four timeouts, those at 0 and 30 alert.
    EXPECT_EQ(timeoutAlerts, 2);
}

// A caller that tells a failed request in words of its own learns whether a network failure alert was
// shown for it: each kind, shown or held back by the 10-second rule, the check of the network included;
// a reply of the service, a refusal among them, is no network failure.
TEST_F(TransportTest, AFailureWatchTellsWhetherTheRequestHadANetworkAlert) {
    struct Case {
        const char* what;
        Scripted reply;
        bool networkThere;
        bool alerted;
    };
    // The order matters, as nothing is reset between the cases: each "again at once" is silent
    // because of the case before it. The unreadable reply is a third kind and so alerts in spite
    // of the earlier failures.
    const std::vector<Case> cases = {
        {"no reply", Scripted::noReply(), true, true},
        {"no reply again at once", Scripted::noReply(), true, false},
        {"no network", Scripted::status(1), false, true},
        {"no network again at once", Scripted::status(1), false, false},
        {"unreadable", Scripted::html500(), true, true},
        {"refused", Scripted::status(0, nullptr, "反馈次数过多"), true, false},
        {"answered", Scripted::status(1), true, false},
    };
    for (const Case& c : cases) {
        network->set(c.networkThere);
        service.on("probe", c.reply);
        // Must exist before the request, since it reports on what happens from its creation on.
        // The alert of an earlier case therefore does not count for the next one.
        const InitData::FailureWatch watch;
        post(Form("probe"));
        EXPECT_EQ(watch.alerted(), c.alerted) << c.what;
        takeAlerts();
    }
}

// The GET request passes the query on as given, its leading "&&" included, and returns plain JSON
// instead of a Reply, so there is no status to test. The raw tab in the name is accepted as it is
// in POST replies.
TEST_F(TransportTest, GetSendsGetWithTheQueryAndGivesTheParsedReply) {
    service.onGet("/2/users/show.json", Scripted::raw("{\"id\":5,\"name\":\"a\tb\"}"));
    auto reply = PostController().connectUrlThouthGetByData(service.baseUrl() + "/2/users/show.json",
                                                            "&&access_token=tok&&uid=5");
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, (Json{{"id", 5}, {"name", "a\tb"}}));  // not normalised: no "data" added
    EXPECT_EQ(service.last().method, "GET");
    EXPECT_EQ(service.last().query, "&&access_token=tok&&uid=5");

    service.onGet("/bad", Scripted::html500());
    // The same error page makes a POST alert; here the caller only gets an empty result and has to
    // tell the user itself.
    EXPECT_FALSE(PostController().connectUrlThouthGetByData(service.baseUrl() + "/bad", "x=1"));
    EXPECT_TRUE(takeAlerts().empty());
}

}  // namespace
