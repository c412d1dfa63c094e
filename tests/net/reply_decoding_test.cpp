// The transport reads replies in place from a parsed document; the tree road it replaced stays as the
// reference. Both must give the same reply for every text: the same failure (and so the same alert),
// the same status, message and tests, the same records by every rule of the record conventions, and
// the same tree for the request methods that read one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "base/Json.h"
#include "net/Reply.h"
#include "net/ReplyDecoding.h"
#include "records/Record.h"
#include "records/T_AddJob.h"
#include "records/T_Company.h"
#include "records/T_ResumeTotal.h"
#include "records/T_Subsite.h"
#include "records/T_User.h"
#include "records/T_category.h"

namespace {

// A record with a field of every kind the conventions know, two of them bound to one member.
struct Probe {
    std::string text;
    int32_t integer = 0;
    int64_t wide = 0;
    bool flag = false;
    // Shares the member name "open" with flag but is bound through byIntegerValue, so one value is
    // read by two rules and both results are compared.
    bool byValue = false;
    double real = 0;
    float single = 0;
    std::vector<std::string> texts;
    std::optional<std::string> maybe;
    // Bound to "id" beside integer, so the same value has to come out both as a number and as a
    // text.
    std::string sameMember;
};

// The table is static, so it remains valid after the return whatever Bindings keeps of it. "id"
// and "open" each appear twice, which makes a reader that stops at the first binding of a name
// show up as a difference.
Bindings<Probe> probeFields() {
    static constexpr Binding<Probe> fields[] = {
        {"id", &Probe::integer},
        {"name", &Probe::text},
        {"time", &Probe::wide},
        {"open", &Probe::flag},
        {"open", byIntegerValue(&Probe::byValue)},
        {"lat", &Probe::real},
        {"lon", &Probe::single},
        {"tags", &Probe::texts},
        {"note", &Probe::maybe},
        {"id", &Probe::sameMember},
    };
    return fields;
}

// Two member names filling one field (the later binding wins in the tree's reading), and one name
// filling two fields.
struct Shared {
    // Filled by "name" and by "categoryname"; number below is likewise filled by "id" and by
    // "uid".
    std::string text;
    int32_t number = 0;
    int64_t wide = 0;
};

// The order of this table decides the result, not the order in the reply: for
// {"categoryname":"b","name":"a"} the later binding, categoryname, leaves "b" in text. The
// document road has to arrive at the same value although it meets the members in the order of the
// text.
Bindings<Shared> sharedFields() {
    static constexpr Binding<Shared> fields[] = {
        {"name", &Shared::text}, {"id", &Shared::number},  {"categoryname", &Shared::text},
        {"id", &Shared::wide},   {"uid", &Shared::number},
    };
    return fields;
}

// Reads the reply both as a list and as a single record, whatever its data is, so the fallbacks
// for the wrong shape are compared too. B is a template parameter because the tests' own tables
// and those of the real records go through the same code.
template <class B>
std::string recordsOf(const Reply& reply, const B& fields) {
    std::string out = "rows:";
    // Archiving the records to JSON makes them comparable without an operator== and readable when
    // a test fails. The semicolon after each row keeps the number of rows visible even where rows
    // are empty.
    for (const auto& row : reply.rows(fields)) out += base::dumpJson(record::archive(row, fields)) + ";";
    out += " record:" + base::dumpJson(record::archive(reply.record(fields), fields));
    return out;
}

// Everything a request method can learn from a reply, as text.
std::string seen(const std::variant<Reply, replydecoding::Failure>& decoded) {
    // The two failures get different texts, so roads that both fail but for different reasons
    // still count as different.
    if (const auto* failure = std::get_if<replydecoding::Failure>(&decoded)) {
        return *failure == replydecoding::Failure::NotJson ? "unreadable (alert)" : "not UTF-8 (no alert)";
    }
    const Reply& reply = std::get<Reply>(decoded);
    std::ostringstream out;
    // The tests run with Alert::Silent because this is only an inspection and must not raise
    // alerts of its own. The flags print as single digits in a fixed order, so the position of a
    // differing digit tells which question was answered differently.
    out << "status " << reply.status() << " errormsg [" << reply.errormsg() << "] message ["
        << reply.message() << "] tests " << reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent)
        << reply.passes(Reply::Test::StatusIsOne, Reply::Alert::Silent)
        << reply.passes(Reply::Test::None, Reply::Alert::Silent) << " data " << reply.dataIsObject()
        << reply.dataIsArray() << reply.hasRows() << "\n"
        << recordsOf(reply, probeFields()) << "\n"
        << recordsOf(reply, T_User::fields()) << "\n"
        << recordsOf(reply, T_Subsite::fields()) << "\n"
        << recordsOf(reply, T_category::fields()) << "\n"
        << recordsOf(reply, sharedFields()) << "\n"
        << "tree " << base::dumpJson(reply.json()) << " total " << base::dumpJson(reply.member("total"));
    return out.str();
}

// The reference road in its three steps: decode the bytes to a tree, normalise the tree, wrap it
// in a Reply. A failure leaves before normalise, which needs a tree to work on.
std::variant<Reply, replydecoding::Failure> byTree(std::string_view bytes) {
    auto decoded = replydecoding::decode(bytes);
    if (auto* failure = std::get_if<replydecoding::Failure>(&decoded)) return *failure;
    // The decoded variant is a local that nobody reads again, so its tree is moved on rather than
    // copied.
    return Reply(replydecoding::normalise(std::get<base::Json>(std::move(decoded))));
}

// What the readers written once for both forms (Reply::readData, Reply::readMember) make of a reply.
struct ReadBoth {
    T_Company company;
    T_AddJob job;
    T_ResumeTotal total;
    std::optional<std::string> text;
    bool null = false;
    // Keeps three outcomes apart: 0 when the data has no "id", -1 when it has one that gives no
    // integer, and otherwise the number read.
    int32_t id = 0;
    std::vector<std::string> words;
    std::optional<int32_t> totalMember;
    std::optional<std::string> errormsgMember;
    // The defaulted comparison covers every member, so a field added above takes part in the test
    // without further work, as long as its type can be compared.
    bool operator==(const ReadBoth&) const = default;
};

// Runs one set of readers over whichever form the reply holds. The generic lambda is instantiated
// for each form, and it returns a plain ReadBoth, so the results of the two roads have the same
// type and can be compared directly.
ReadBoth readBoth(const Reply& reply) {
    ReadBoth read = reply.readData([](const auto& data) {
        ReadBoth r;
        // The same data is read as a company, a job and a resume whatever it was meant to be, so
        // each reply also tests the two readers it does not fit.
        r.company = T_Company::from(data);
        r.job = T_AddJob::from(data);
        r.total = T_ResumeTotal::from(data);
        r.text = record::textOf(data);
        r.null = record::isNull(data);
        if (const auto id = record::memberOf(data, "id")) r.id = record::intOf(*id).value_or(-1);
        // An element without "w_word" adds nothing, while one whose word gives no text adds
        // "(none)". The two cases therefore leave lists of different length.
        record::forEachElement(data, [&](const auto& element) {
            if (const auto word = record::memberOf(element, "w_word")) {
                r.words.push_back(record::textOf(*word).value_or("(none)"));
            }
        });
        return r;
    });
    // "total" and "errormsg" stand beside "data" in the reply, out of reach of the lambda above,
    // so they are read separately and filled in afterwards.
    read.totalMember = reply.readMember("total", [](const auto& value) { return record::intOf(value); });
    read.errormsgMember =
        reply.readMember("errormsg", [](const auto& value) { return record::textOf(value); });
    return read;
}

// The heart of all tests here: one text goes down both roads and the outcomes must match. It does
// not say which outcome is right, only that there is no difference.
void expectSameReply(const std::string& bytes) {
    const auto tree = byTree(bytes);
    const auto document = replydecoding::decodeReply(bytes);
    EXPECT_EQ(seen(tree), seen(document)) << "reply: " << bytes;
    // std::get throws on the wrong alternative, so the second comparison runs only when both roads
    // gave a reply. If just one failed, the texts compared above already differ.
    if (std::holds_alternative<Reply>(tree) && std::holds_alternative<Reply>(document)) {
        EXPECT_TRUE(readBoth(std::get<Reply>(tree)) == readBoth(std::get<Reply>(document)))
            << "the readers of both forms differ for the reply " << bytes;
    }
}

// Builds a reply nested exactly depth levels deep. The outer object and "data" are two of them, so
// nested(512) writes 510 opening brackets. Depth must be at least 3: with 2 the member "x" has no
// value and the text is not JSON, and below 2 the count turns negative and std::string throws.
std::string nested(int depth) {
    return "{\"status\":1,\"data\":{\"id\":1,\"x\":" + std::string(depth - 2, '[') +
           std::string(depth - 2, ']') + "}}";
}

// Replies put together from the members the records read, with values of every shape and spelling.
class ReplyMaker {
  public:
    // The same seed gives the same replies on each run of a build, so a failure can be repeated.
    explicit ReplyMaker(uint32_t seed) : random_(seed) {}

    // Status is present in nine replies of ten, errormsg in half and total in one of ten, so
    // absent members are tested as well as odd values. Names are not repeated at this level;
    // repeats come from object().
    std::string reply() {
        std::string out = "{";
        std::vector<std::string> members;
        if (chance(90))
            members.push_back("\"status\":" +
                              pick({"1", "0", "2", "\"1\"", "\" 2\"", "\"x\"", "null", "1.9", "true"}));
        if (chance(50)) members.push_back("\"errormsg\":" + text());
        if (chance(10)) members.push_back("\"total\":" + scalar());
        // Of six equal chances one leaves data out, one gives an object, two give a list and the
        // remaining two a scalar().
        switch (below(6)) {
            case 0:
                break;  // no data
            case 1:
                members.push_back("\"data\":" + object());
                break;
            case 2:
            case 3: {
                std::string rows = "[";
                const int count = below(5);
                // About one row in ten is not an object, which tests what the row reading does
                // with such elements. The count may also be 0, giving an empty list.
                for (int i = 0; i < count; ++i) rows += (i ? "," : "") + (chance(90) ? object() : scalar());
                members.push_back("\"data\":" + rows + "]");
                break;
            }
            default:
                members.push_back("\"data\":" + scalar());
        }
        // Members are collected first and joined here, so the commas come out right whichever were
        // left out; with none at all the reply is "{}".
        for (size_t i = 0; i < members.size(); ++i) out += (i ? "," : "") + members[i];
        return out + "}";
    }

  private:
    // below(100) gives 0 to 99, so chance(90) holds for the 90 values from 0 to 89.
    bool chance(int percent) { return below(100) < percent; }
    // Gives 0 to n - 1. n must be positive, since the remainder by zero is undefined; pick
    // therefore needs at least one option.
    int below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
    std::string pick(std::initializer_list<const char*> options) {
        return *(options.begin() + below(static_cast<int>(options.size())));
    }

    // The pieces are written as they stand in JSON, so "line\\nbreak" puts a backslash and an n
    // into the reply, not a line break. They cover number prefixes, yes and no words, values out
    // of range, escapes and a surrogate pair.
    std::string text() {
        static const char* const pieces[] = {"",
                                             " ",
                                             "12",
                                             "-7",
                                             "+3x",
                                             "  42abc",
                                             "Y",
                                             "yes",
                                             "t",
                                             "No",
                                             "0",
                                             "000",
                                             "0x1F",
                                             "3.75",
                                             "-0.5e3",
                                             "1e999",
                                             "9223372036854775808",
                                             "北京",
                                             "a@nb",
                                             "line\\nbreak",
                                             "tab\\t",
                                             "\\u0041\\u00e9",
                                             "\\ud83d\\ude00",
                                             "quote\\\"",
                                             "back\\\\slash",
                                             "nul\\u0000"};
        std::string out = "\"";
        // One to three pieces are joined, which gives mixtures such as "-7yes". Each piece holds
        // its escapes whole, so joining cannot break one.
        const int count = 1 + below(3);
        for (int i = 0; i < count; ++i) out += pieces[below(static_cast<int>(std::size(pieces)))];
        // Raw line breaks and tabs, as the service may send them inside texts.
        if (chance(10)) out += pick({"\r\n", "\n", "\t"});
        return out + "\"";
    }

    // Despite the name this also gives short lists and a small object, so a field meets values of
    // a kind it cannot hold. Texts come up in two of the eight cases.
    std::string scalar() {
        switch (below(8)) {
            case 0:
                return text();
            case 1:
                // Values on and just past the integer limits: 2147483648 is one more than int32_t
                // holds, 9223372036854775808 one more than int64_t holds, and 18446744073709551615
                // is the largest uint64_t.
                return pick({"0", "1", "-1", "42", "2147483648", "-2147483649", "9223372036854775807",
                             "-9223372036854775808", "9223372036854775808", "18446744073709551615", "-0"});
            case 2:
                // Includes the smallest and the largest positive double, and whole numbers written
                // as fractions or with an exponent, whose reading as integer or text could easily
                // differ between two parsers.
                return pick({"0.0", "1.0", "-2.5", "3.14159", "1e3", "1E-3", "13912345678.0", "1e15", "1e16",
                             "-0.0", "5e-324", "1.7976931348623157e308", "0.1"});
            case 3:
                return pick({"true", "false"});
            case 4:
                return "null";
            case 5: {
                std::string array = "[";
                const int count = below(4);
                for (int i = 0; i < count; ++i)
                    array += (i ? "," : "") + pick({"1", "\"a\"", "null", "true", "2.5", "{}", "[]"});
                return array + "]";
            }
            case 6:
                return "{\"inner\":" + text() + "}";
            default:
                return text();
        }
    }

    // Draws up to eight members from fifteen names that belong to different records, so one object
    // partly fills several of them. A count of 0 gives "{}".
    std::string object() {
        static const char* const names[] = {"id",  "name",         "time",     "open",     "lat",
                                            "lon", "tags",         "note",     "username", "userpwd",
                                            "uid", "categoryname", "parentid", "s_id",     "other"};
        std::string out = "{";
        const int count = below(9);
        for (int i = 0; i < count; ++i) {
            // Names repeat now and then: the last value counts.
            out += (i ? "," : "") + std::string("\"") + names[below(static_cast<int>(std::size(names)))] +
                   "\":" + scalar();
        }
        return out + "}";
    }

    // Each draw advances this state, so a reply depends on all those made before it: the last one
    // cannot be produced without generating the others first.
    std::mt19937 random_;
};

TEST(ReplyDecodingTest, TheDocumentGivesWhatTheTreeGaveForTheSeedCorpus) {
    const auto folder = std::filesystem::path(KELVARO_SOURCE_DIR) / "fuzz/seeds/reply";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Binary mode keeps line endings as they are in the file; a translation would alter the
        // very bytes under test.
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses round the first iterator are needed: without them the line would
        // declare a function instead of a string.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        expectSameReply(bytes);
        ++files;
    }
    // Without this count an empty folder would pass with nothing compared.
    EXPECT_GT(files, 0) << folder;
}

TEST(ReplyDecodingTest, TheDocumentGivesWhatTheTreeGaveForGeneratedReplies) {
    ReplyMaker maker(20260101);
    for (int i = 0; i < 1500; ++i) expectSameReply(maker.reply());
}

TEST(ReplyDecodingTest, TheDocumentGivesWhatTheTreeGaveWhereTheTwoParsersDisagree) {
    // Each text only has to be treated alike by both roads, failing included. The integer and real
    // values lie just outside the range of their types, and the nesting depths of 511, 512 and 513
    // would reveal a limit that the two parsers place one level apart.
    const std::string cases[] = {
        "\xEF\xBB\xBF{\"status\":1,\"data\":{\"id\":5}}",                   // byte-order mark
        "{\"status\":1,\"data\":{\"id\":123456789012345678901234567890}}",  // past 64 bits
        "{\"status\":1,\"data\":{\"time\":-9223372036854775809}}",
        "{\"status\":1,\"data\":{\"lat\":1e400}}",
        "{\"status\":1,\"data\":{\"lat\":1.5e-400}}",
        "{\"status\":1,\"data\":{\"name\":\"a\rb\"}}",  // a lone CR does not parse
        "{\"status\":1,\"data\":{\"name\":\"a\r\nb\tc\nd\"}}",
        std::string("{\"status\":1,\"data\":{\"name\":\"a\0b\"}}", 31),
        "{\"status\":1,\"data\":{\"name\":\"\xC3\x28\"}}",  // not UTF-8
        "{\"status\":1,\"data\":{\"name\":\"\xED\xA0\x80\"}}",
        "{\"status\":1,\"data\":{\"name\":\"\\ud800\"}}",
        "{\"status\":1} trailing",
        "[{\"status\":1}]",
        "\"status\"",
        "",
        " \r\n\t{\"status\":\"1\"}\r\n",
        "<html><body>500</body></html>",
        "{\"status\":1,\"data\":{\"id\":1,\"id\":null}}",
        "{\"status\":1,\"status\":0,\"errormsg\":\"first\",\"errormsg\":\"second\"}",
        nested(511),
        nested(512),
        nested(513),
        nested(1100),
    };
    for (const std::string& bytes : cases) expectSameReply(bytes);
}

TEST(ReplyDecodingTest, TheReadersOfBothFormsGiveTheSameRecordsForNestedReplies) {
    // These cases aim at the readers in readBoth, since the tables in seen() read flat fields
    // only. Adjacent literals without a comma form one reply, so a comma added at such a line end
    // would split it into two broken texts. Repeated members, as "contact" twice or "id" twice,
    // check that both forms settle on the same one.
    const std::string cases[] = {
        // a company or job with its contact nested, beside, missing or of the wrong kind
        R"({"status":1,"data":{"id":"7","companyname":"甲","contact":{"contact":"王","telephone":139,"map_x":"116.3"}}})",
        R"({"status":1,"data":{"id":7,"contact":"王","telephone":"010","email":null,"map_y":39.9}})",
        R"({"status":1,"data":{"id":7,"contact":["王"],"telephone":"010"}})",
        R"({"status":1,"data":{"jobs_name":"工程师","contact":{"contact":null,"email":"a@b"},"contact":{"telephone":"1"}}})",
        // a whole resume: info, sections with their periods, skills, contact; null and missing members
        R"({"status":1,"data":{"language":"英语","info":{"fullname":"李","realname":"张","wage_cn":"面议"},)"
        R"("education":[{"school":"某大学","startyear":2010,"startmonth":"9","endyear":"2014","todate":0},)"
        R"({"startyear":null,"startmonth":3,"todate":"1"},7,null],"work":{"x":1},)"
        R"("training":[{"course":"安全","endyear":2020,"endmonth":12,"todate":1}],)"
        R"("skill":[{"skill_name":"驾驶"},"x"],"contact":{"telephone":"139","email":"a@b"}}})",
        R"({"status":1,"data":{"info":null,"skill":null,"contact":null,"education":null}})",
        R"({"status":1,"data":{"credent":5,"contact":"withheld","info":"x"}})",
        R"({"status":1})",
        // scalars and lists read on their own
        R"({"status":1,"data":"http://img/ad.png","total":"12"})",
        R"({"status":1,"data":2.5,"total":1e3,"errormsg":3})",
        R"({"status":1,"data":null,"errormsg":null})",
        R"({"status":1,"data":[{"w_word":"司机"},{"w_word":12},{"w_word":null},{"other":1},"x",{"w_word":true}]})",
        R"({"status":1,"data":{"id":"12abc","id":"34"}})",
        // the same through the tree road: raw line breaks, a byte-order mark, an integer past 64 bits
        "{\"status\":1,\"data\":{\"companyname\":\"a\nb\",\"contact\":{\"contact\":\"c\td\"}}}",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one reply, written on two lines
        "\xEF\xBB\xBF{\"status\":1,\"data\":{\"info\":{\"fullname\":\"李\"},\"education\":[{\"startyear\":"
        "2010}]}}",
        R"({"status":1,"data":{"id":123456789012345678901234567890,"training":[{"startyear":1e400}]}})",
    };
    for (const std::string& bytes : cases) expectSameReply(bytes);
}

}  // namespace
