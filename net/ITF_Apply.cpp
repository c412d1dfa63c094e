/*
 * Sends the member's actions on jobs, resumes and applications, one request per call. Each method
 * builds a form with the member's credentials, posts it, and lets the status test raise the alert
 * on refusal before anything is read from the reply. Apart from applying, the actions reduce the
 * reply to a single id through entryId.
 */
#include "net/ITF_Apply.h"

#include "net/Form.h"
#include "net/Reply.h"
#include "records/Record.h"

namespace {

// The id an action's reply gives back in its "data" object; 0 when it gives none.
int entryId(const Reply& reply, std::string_view key) {
    // The lambda is generic because readData may hand it either form of the reply's data. A
    // missing key and a value that intOf cannot read both end as 0.
    return reply.readData([key](const auto& data) {
        const auto value = record::memberOf(data, key);
        return value ? record::intOf(*value).value_or(0) : 0;
    });
}

}  // namespace

std::optional<std::vector<T_ApplyJob>> ITF_Apply::applyJobByUser(const T_User& user, int jid, int rid) {
    Form form("user_apply_jobs");
    form.addUser(user);
    // One missing id is enough to ask for the list: jid 12 with rid 0 sends "app", and neither id
    // goes into the form.
    const bool choosing = jid < 1 || rid < 1;
    if (choosing) {
        form.add("act", "app");
    } else {
        form.add("act", "app_save").add("rid", rid).add("jid", jid);
    }
    auto reply = post(form);
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    // An empty list means the application was accepted, so callers must test for a value, not for
    // emptiness.
    if (!choosing) return std::vector<T_ApplyJob>{};
    // A listing without rows gives none, which keeps it apart from that empty list.
    if (!reply.hasRows()) return std::nullopt;
    return reply.rows(T_ApplyJob::resumeChoices());
}

int ITF_Apply::collectJobByUser(const T_User& user, int jid) {
    auto reply = post(Form("user_favorites_job").addUser(user).add("jid", jid));
    // A passing status without a usable "did" also gives 0, and in that case the status test has
    // raised no alert.
    return reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure) ? entryId(reply, "did") : 0;
}

int ITF_Apply::downloadResumeByUser(const T_User& user, int rid) {
    auto reply = post(Form("user_download_resume").addUser(user).add("rid", rid));
    return reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure) ? entryId(reply, "did") : 0;
}

int ITF_Apply::collectResumeByUser(const T_User& user, int rid) {
    auto reply = post(Form("user_favorites_resume").addUser(user).add("rid", rid));
    return reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure) ? entryId(reply, "did") : 0;
}

int ITF_Apply::companyReplyByUser(const T_User& user, int pid, int jid, int replyId,
                                  const std::string& replyIdCn) {
    // This operation names the password field `password`.
    auto reply = post(Form("reply")
                          .add("act", "reply")
                          .add("username", user.username)
                          .add("password", user.userpwd)
                          .add("pid", pid)
                          .add("jobs_id", jid)
                          .add("reply_id", replyId)
                          .add("reply_id_cn", replyIdCn));
    // The id is read from "reply_id" here, not from "did" as in the other actions.
    return reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure) ? entryId(reply, "reply_id") : 0;
}
