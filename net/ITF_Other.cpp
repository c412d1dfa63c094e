/*
 * Sends feedback, fetches the about data and asks for a newer version, each as one posted form
 * whose reply must show a non-zero status before its data is read. The readers are generic
 * lambdas, and the two isText overloads let one body serve both JSON value types.
 */
#include "net/ITF_Other.h"

#include "net/Form.h"
#include "net/Reply.h"
#include "records/Record.h"

namespace {

bool isText(const base::Json& value) {
    return value.is_string();
}
bool isText(const base::JsonValue& value) {
    return value.isString();
}

}  // namespace

int ITF_Other::suggestByInfotype(int infotype, const std::string& feedback, const std::string& tel) {
    auto reply = post(Form("suggest").add("infotype", infotype).add("feedback", feedback).add("tel", tel));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return 0;
    return reply.readData([](const auto& data) {
        const auto id = record::memberOf(data, "id");
        // An id that is missing or not readable as a number gives 0 too, the same result as a
        // refusal.
        return id ? record::intOf(*id).value_or(0) : 0;
    });
}

std::optional<T_AboutUs> ITF_Other::aboutUsByActType(int actType) {
    auto reply = post(Form("about_us").add("act", actType == 0 ? "about" : "version"));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    return reply.readData([](const auto& data) {
        T_AboutUs about;
        // A bare text is taken as the version alone; other data is read member by member.
        if (isText(data)) {
            about.version = record::textOf(data).value_or(std::string());
        } else {
            record::fill(about, data, T_AboutUs::fields());
        }
        return about;
    });
}

std::optional<std::string> ITF_Other::upgrade(const std::string& version) {
    auto reply = post(Form("upgrade_ios").add("version", version));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent)) return std::nullopt;
    return reply.readData([](const auto& data) -> std::optional<std::string> {
        if (!isText(data)) return std::nullopt;
        auto text = record::textOf(data);
        // An empty text counts as no newer version.
        if (!text || text->empty()) return std::nullopt;
        return text;
    });
}
