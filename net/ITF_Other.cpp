#include "net/ITF_Other.h"

#include "net/Form.h"
#include "net/Reply.h"
#include "records/Record.h"

int ITF_Other::suggestByInfotype(int infotype, const std::string& feedback, const std::string& tel) {
    auto reply = post(Form("suggest").add("infotype", infotype).add("feedback", feedback).add("tel", tel));
    if (!reply.passes(Test::StatusNotZero, Alert::OnFailure)) return 0;
    const base::Json* id = base::member(reply.data(), "id");
    return id == nullptr ? 0 : record::intOf(*id).value_or(0);
}

std::optional<T_AboutUs> ITF_Other::aboutUsByActType(int actType) {
    auto reply = post(Form("about_us").add("act", actType == 0 ? "about" : "version"));
    if (!reply.passes(Test::StatusNotZero, Alert::OnFailure)) return std::nullopt;
    T_AboutUs about;
    if (reply.data().is_string()) {
        about.version = reply.data().get<std::string>();
    } else {
        record::fill(about, reply.data(), T_AboutUs::fields());
    }
    return about;
}

std::optional<std::string> ITF_Other::upgrade(const std::string& version) {
    auto reply = post(Form("upgrade_ios").add("version", version));
    if (!reply.passes(Test::StatusNotZero, Alert::Silent)) return std::nullopt;
    const base::Json& data = reply.data();
    if (!data.is_string() || data.get_ref<const std::string&>().empty()) return std::nullopt;
    return data.get<std::string>();
}
