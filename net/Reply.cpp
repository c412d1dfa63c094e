#include "net/Reply.h"

#include "core/InitData.h"
#include "records/Record.h"

namespace {
const base::Json& nullJson() {
    static const base::Json* const null = new base::Json(nullptr);
    return *null;
}
}  // namespace

int Reply::status() const {
    const base::Json* status = base::member(json_, "status");
    if (status == nullptr) return 0;
    return record::intOf(*status).value_or(0);
}

const base::Json& Reply::data() const {
    return member("data");
}

const base::Json& Reply::member(const char* name) const {
    if (!json_.is_object()) return nullJson();
    const auto it = json_.find(name);
    return it == json_.end() ? nullJson() : *it;
}

std::string Reply::errormsg() const {
    const base::Json* message = base::member(json_, "errormsg");
    if (message == nullptr) return {};
    return record::textOf(*message).value_or(std::string());
}

std::string Reply::message() const {
    std::string text = errormsg();
    return text.empty() ? InitData::failureMessage(InitData::Failure::Unreadable) : text;
}

bool Reply::passes(Test test, Alert alert) const {
    if (!received_) return false;
    bool ok = true;
    switch (test) {
        case Test::StatusNotZero:
            ok = status() != 0;
            break;
        case Test::StatusIsOne:
            ok = status() == 1;
            break;
        case Test::None:
            ok = true;
            break;
    }
    if (failed_) ok = false;
    if (!ok && alert == Alert::OnFailure) InitData::netAlert(message());
    return ok;
}

bool Reply::passes(Test test, Alert alert, Holds data) const {
    if (!passes(test, alert)) return false;
    if (data == Holds::Object ? dataIsObject() : dataIsArray()) return true;
    if (alert == Alert::OnFailure) InitData::netAlert(message());
    return false;
}

Reply Reply::failure(const std::string& message) {
    Reply reply(base::Json{{"status", 0}, {"data", nullptr}, {"errormsg", message}});
    reply.failed_ = true;
    return reply;
}

void Reply::markSessionExpired() {
    sessionExpired_ = true;
    failed_ = true;
    if (errormsg().empty()) json_["errormsg"] = "登录已失效，请重新登录";
}
