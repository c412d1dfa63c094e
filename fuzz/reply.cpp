// Arbitrary bytes as a service reply: decoding, normalising, the reply's tests and the filling of
// records must neither crash nor misbehave, and the transport's reading in place must give what the
// tree road gives (the same failure, status, message, records and tree).
#include "net/Reply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/Json.h"
#include "net/ReplyDecoding.h"
#include "records/Record.h"
#include "records/T_AddJob.h"
#include "records/T_Company.h"
#include "records/T_ResumeTotal.h"
#include "records/T_Subsite.h"
#include "records/T_User.h"
#include "records/T_Verify.h"
#include "records/T_category.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void fillRecords(const base::Json& data) {
    T_User user = T_User::from(data);
    T_User back = T_User::unarchive(*base::parseJson(base::dumpJson(user.archive())));
    user.ID = 0;
    check(back == user);

    const T_Subsite site = T_Subsite::from(data);
    const T_Subsite siteBack = T_Subsite::unarchive(site.archive());
    check(siteBack.s_id == site.s_id && siteBack.s_sitename == site.s_sitename);

    T_Verify::from(data);
    const auto rows = record::listFrom(data, T_category::fields());
    check(rows.size() == (data.is_array() ? data.size() : 0));
    record::listFrom(data, T_Subsite::fields());
}

template <class B>
std::string rowsOf(const Reply& reply, const B& fields) {
    std::string out;
    for (const auto& row : reply.rows(fields)) out += base::dumpJson(record::archive(row, fields));
    return out + base::dumpJson(record::archive(reply.record(fields), fields));
}

std::string seen(const Reply& reply) {
    return std::to_string(reply.status()) + "|" + reply.errormsg() + "|" +
           std::to_string(reply.dataIsObject()) + std::to_string(reply.dataIsArray()) +
           std::to_string(reply.hasRows()) + "|" + rowsOf(reply, T_User::fields()) + "|" +
           rowsOf(reply, T_Subsite::fields()) + "|" + rowsOf(reply, T_category::fields()) + "|" +
           base::dumpJson(reply.json());
}

// The readers written once for both forms (Reply::readData): the same records either way.
struct ReadBoth {
    T_Company company;
    T_AddJob job;
    T_ResumeTotal total;
    std::optional<std::string> text;
    bool operator==(const ReadBoth&) const = default;
};

ReadBoth readBoth(const Reply& reply) {
    return reply.readData([](const auto& data) {
        return ReadBoth{T_Company::from(data), T_AddJob::from(data), T_ResumeTotal::from(data),
                        record::textOf(data)};
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);

    // Text that already parses holds no raw control character inside a string: escaping keeps it.
    // (The parser stops at a NUL byte, which decoding refuses.)
    if (text.find('\0') == std::string_view::npos && base::parseJson(text)) {
        check(replydecoding::escapeRawControls(text) == text);
    }

    auto decoded = replydecoding::decodeReply(text);
    auto byTree = replydecoding::decode(text);
    check(decoded.index() == byTree.index());
    if (auto* failure = std::get_if<replydecoding::Failure>(&decoded)) {
        check(*failure == std::get<replydecoding::Failure>(byTree));
        return 0;
    }
    check(std::get<base::Json>(byTree).is_object());
    const Reply reply = std::get<Reply>(std::move(decoded));
    const Reply treeReply(replydecoding::normalise(std::get<base::Json>(std::move(byTree))));
    check(seen(reply) == seen(treeReply));
    check(readBoth(reply) == readBoth(treeReply));
    check(reply.received());
    check(reply.json().contains("data"));
    reply.status();
    reply.errormsg();
    reply.member("total");
    const bool notZero = reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent);
    const bool isOne = reply.passes(Reply::Test::StatusIsOne, Reply::Alert::Silent);
    check(!isOne || notZero);
    check(reply.passes(Reply::Test::None, Reply::Alert::Silent));

    fillRecords(reply.data());
    if (reply.data().is_array()) {
        for (const base::Json& row : reply.data()) fillRecords(row);
    }
    return 0;
}
