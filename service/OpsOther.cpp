// Feedback, the service's own texts and the version check.
#include "service/Allowances.h"
#include "service/Registry.h"
#include "service/RequestBody.h"
#include "service/ResumeRows.h"
#include "service/Search.h"

namespace service {

namespace {

// Stores feedback, returns the site's descriptive texts and tells a client whether a newer version
// is configured. Feedback passes its field checks first, then the hourly allowance of the client's
// network, and only then is inserted, so a malformed one does not reach the allowance. The texts
// come from the setting table or the configuration, while the version check compares lists of
// numbers.
void suggest(RequestContext& call) {
    const int64_t type = call.integer("infotype");
    if (type < 1 || type > 4) refuse("请选择反馈类型");
    const auto feedback = call.text("feedback");
    if (!feedback) refuse("反馈内容不能为空");
    if (characters(*feedback) > 200) refuse("反馈内容不能超过200个字");
    const auto tel = call.text("tel");
    if (!tel) refuse("联系方式不能为空");
    if (characters(*tel) > 50) refuse("联系方式不能超过50个字");
    spend(call, "feedback", clientNetwork(call.client), 1, call.config.feedbackPerAddressHour, 3600,
          "反馈次数过多，请一小时后再试");
    Query insert(call.db,
                 "INSERT INTO feedback (infotype, feedback, tel, uid, addtime) VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, type);
    insert.bind(2, *feedback);
    insert.bind(3, *tel);
    // Feedback sent without a session is stored under uid 0.
    insert.bind(4, sessionUid(call).value_or(0));
    insert.bind(5, call.now);
    insert.exec();
    call.data = {{"id", call.db.getLastInsertRowid()}};
    call.message = "感谢您的反馈";
}

// The fallback applies only when the row is missing; a row holding an empty value is returned as
// it is.
std::string setting(RequestContext& call, const char* name, const char* fallback) {
    Query q(call.db, "SELECT value FROM setting WHERE name = ?");
    q.bind(1, name);
    return q.executeStep() ? q.getColumn(0).getString() : std::string(fallback);
}

void aboutUs(RequestContext& call) {
    if (call.str("act") == "version") {
        call.data = call.config.latestVersion;
        return;
    }
    call.data = {{"sitename", setting(call, "sitename", "Kelvaro招聘")},
                 {"website", call.config.publicUrl + "/"},
                 {"introduce", setting(call, "introduce", "")},
                 {"tel", setting(call, "tel", "")}};
}

// The dot-separated numbers after a leading "v"; a part that does not read counts as 0.
std::vector<int64_t> versionParts(std::string_view text) {
    if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
    std::vector<int64_t> parts;
    // Trailing zeros are dropped after this loop because vectors compare element by element and a
    // longer one wins a tie: without that, 1.2 would count as older than 1.2.0.
    for (int64_t part : pathParts(text)) parts.push_back(part);
    while (!parts.empty() && parts.back() == 0) parts.pop_back();
    return parts;
}

void upgrade(RequestContext& call) {
    const auto latest = versionParts(call.config.latestVersion);
    const auto current = versionParts(call.str("version"));
    // The comparison is numeric, so 1.9 is older than 1.10, which a text comparison would get
    // wrong.
    if (current < latest) {
        call.data = call.config.latestVersion;
        call.message = "有新版本可用";
    } else {
        // An equal or newer client gets an empty string and no message.
        call.data = "";
    }
}

}  // namespace

void registerOtherOps(Registry& registry) {
    registry.add("suggest", {{}, suggest});
    registry.addReading("about_us", {{"about", "version"}, aboutUs});
    registry.addReading("upgrade_ios", {{}, upgrade});
}

}  // namespace service
