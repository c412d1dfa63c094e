/*
 * Answers questions about one reply held in either of two forms, a parsed document or a tree in
 * json_. Status, message and the checks on `data` look straight into the document when there is
 * one, while data() and member() go through tree(), which builds the tree on first use. passes()
 * combines receipt, status and the failed mark into one verdict. markSessionExpired() is the one
 * place that moves a reply from the document form to the tree form.
 */
#include "net/Reply.h"

#include "records/Record.h"
#include "state/NetAlerts.h"

namespace {
// Allocated once and not freed, so the references that member() hands out stay valid even while
// the process exits.
const base::Json& nullJson() {
    static const base::Json* const null = new base::Json(nullptr);
    return *null;
}
}  // namespace

// Copies of the reply share lazy_, so a tree built through one copy serves the others.
Reply::Reply(std::shared_ptr<const base::JsonDocument> document)
    : document_(std::move(document)), lazy_(std::make_shared<LazyTree>()), received_(true) {}

const base::Json& Reply::tree() const {
    if (!document_) return json_;
    // Copies may be read on several threads: one builds while the others wait. The result is
    // stored last, so if building throws, the next call starts afresh.
    std::call_once(lazy_->once, [this] {
        base::Json json = document_->root().tree();
        // Mirrors replydecoding::normalise(), so {"status":1} shows an empty object as `data` in
        // both forms.
        if (json.is_object() && !json.contains("data")) json["data"] = base::Json::object();
        lazy_->json = std::move(json);
    });
    return lazy_->json;
}

// Call only while document_ is set; it is not checked here.
std::optional<base::JsonValue> Reply::documentMember(std::string_view name) const {
    return document_->root().member(name);
}

const base::JsonValue& Reply::emptyObject() {
    // Never destroyed: request threads may still read it while the process exits.
    static const auto* const document =
        new std::shared_ptr<const base::JsonDocument>(base::JsonDocument::parse("{}"));
    static const base::JsonValue* const empty = new base::JsonValue((*document)->root());
    return *empty;
}

bool Reply::dataIsObject() const {
    if (!document_) return data().is_object();
    const auto data = documentMember("data");
    return !data || data->isObject();  // a reply without `data` has an empty object
}

bool Reply::dataIsArray() const {
    if (!document_) return data().is_array();
    const auto data = documentMember("data");
    return data && data->isArray();
}

bool Reply::hasRows() const {
    if (!document_) return data().is_array() && !data().empty();
    const auto data = documentMember("data");
    return data && data->isArray() && data->size() > 0;
}

// A status that is missing, null or unreadable as an integer counts as 0, which fails both status
// tests.
int Reply::status() const {
    if (document_) {
        const auto status = documentMember("status");
        if (!status || status->isNull()) return 0;
        return record::intOf(*status).value_or(0);
    }
    const base::Json* status = base::member(json_, "status");
    if (status == nullptr) return 0;
    return record::intOf(*status).value_or(0);
}

const base::Json& Reply::data() const {
    return member("data");
}

// The reference points into the reply's tree or to nullJson(), so it must not be kept after the
// reply is gone or marked expired.
const base::Json& Reply::member(const char* name) const {
    const base::Json& json = tree();
    if (!json.is_object()) return nullJson();
    const auto it = json.find(name);
    return it == json.end() ? nullJson() : *it;
}

std::string Reply::errormsg() const {
    if (document_) {
        const auto message = documentMember("errormsg");
        if (!message || message->isNull()) return {};
        return record::textOf(*message).value_or(std::string());
    }
    const base::Json* message = base::member(json_, "errormsg");
    if (message == nullptr) return {};
    return record::textOf(*message).value_or(std::string());
}

std::string Reply::message() const {
    std::string text = errormsg();
    return text.empty() ? NetAlerts::failureMessage(NetAlerts::Failure::Unreadable) : text;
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
    // Comes after the switch so that it overrides Test::None too, which would otherwise let a
    // failed reply pass.
    if (failed_) ok = false;
    if (!ok && alert == Alert::OnFailure) NetAlerts::netAlert(message());
    return ok;
}

bool Reply::passes(Test test, Alert alert, Holds data) const {
    // The two-argument form has already raised the alert when it fails, so returning here avoids a
    // second one.
    if (!passes(test, alert)) return false;
    if (data == Holds::Object ? dataIsObject() : dataIsArray()) return true;
    if (alert == Alert::OnFailure) NetAlerts::netAlert(message());
    return false;
}

Reply Reply::failure(const std::string& message) {
    Reply reply(base::Json{{"status", 0}, {"data", nullptr}, {"errormsg", message}});
    // Status 0 alone would still pass Test::None; this mark closes that gap.
    reply.failed_ = true;
    return reply;
}

void Reply::markSessionExpired() {
    if (document_) {
        // The tree has to be copied out before the resets, since tree() needs both document_ and
        // lazy_. The document is read-only, so the message below can only be set in json_. Other
        // copies of the reply keep their document.
        json_ = tree();
        document_.reset();
        lazy_.reset();
    }
    sessionExpired_ = true;
    failed_ = true;
    // A message from the service is kept; this text only fills an empty one.
    if (errormsg().empty()) json_["errormsg"] = "登录已失效，请重新登录";
}
