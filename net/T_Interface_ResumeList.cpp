/*
 * Lists the member's resumes and acts on one of them: refresh, visibility, deletion and the
 * companies it is hidden from. Each request names the member, and all but the list also carry the
 * resume's pid. Only the visibility request alerts on a refusal; the others leave it to the caller
 * to tell the user.
 */
#include "net/Form.h"
#include "net/Reply.h"
#include "net/T_Interface.h"
#include "records/Record.h"

std::optional<std::vector<T_ResumeList>> T_Interface::personalResumeListByUsername(
    const std::string& username, const std::string& password, Outcome* outcome) {
    auto reply = post(Form("resume_list").add("username", username).add("userpwd", password));
    // Set before the early return, so that an empty list and a refusal, both none below, stay
    // distinguishable.
    if (outcome) *outcome = Outcome::of(reply, Reply::Test::StatusNotZero);
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent) || !reply.hasRows())
        return std::nullopt;
    return reply.rows(T_ResumeList::fields());
}

Outcome T_Interface::resumeRefreshByUsername(const std::string& username, const std::string& userpwd,
                                             int pid) {
    auto reply =
        post(Form("refresh_resume").add("username", username).add("userpwd", userpwd).add("pid", pid));
    // Stricter than the other requests here: a status of 2 would count as success for a delete but
    // is a refusal for a refresh.
    return Outcome::of(reply, Reply::Test::StatusIsOne);
}

int T_Interface::resumeSetDisplayByUsername(const std::string& username, const std::string& userpwd, int pid,
                                            int display) {
    Form form("resume_set_display");
    form.add("username", username).add("userpwd", userpwd).add("pid", pid);
    if (display > 0) {
        form.add("act", "set").add("display", display);
    } else {
        form.add("act", "get");
    }
    auto reply = post(form);
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return 0;
    // After a set, the requested value is returned without reading the reply's data: setting 2
    // gives 2.
    if (display > 0) return display;
    // A single binding is enough, as only the visibility is wanted from the reply.
    static constexpr Binding<T_ResumeList> kVisibility[] = {{"display", &T_ResumeList::display}};
    return reply.record(kVisibility).display;
}

bool T_Interface::resumeDeleteByUsername(const std::string& username, const std::string& userpwd, int pid) {
    auto reply =
        post(Form("delete_resume").add("username", username).add("userpwd", userpwd).add("pid", pid));
    return reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent);
}

std::optional<std::vector<T_ShieldCompany>> T_Interface::resumeShieldCompanyByUsername(
    const std::string& username, const std::string& userpwd, int pid,
    const std::optional<T_ShieldCompany>& entry, Outcome* outcome) {
    Form form("shield_company");
    form.add("username", username).add("userpwd", userpwd).add("pid", pid);
    // The entry picks the act. Keyword "abc" with ID 0 is added; the same keyword with ID 7
    // deletes entry 7, so a stored entry cannot be renamed through this call.
    if (!entry) {
        form.add("act", "get");
    } else if (!entry->comkeyword.empty() && entry->ID == 0) {
        form.add("act", "add").add("comkeyword", entry->comkeyword);
    } else {
        form.add("act", "delete").add("sid", entry->ID);
    }
    auto reply = post(form);
    // Written for all three acts, so adding and deleting report their outcome too.
    if (outcome) *outcome = Outcome::of(reply, Reply::Test::StatusNotZero);
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent)) return std::nullopt;
    // Must come before the row test: an add or delete is judged by status alone, and a reply
    // without rows would otherwise turn its success into none.
    if (entry) return std::vector<T_ShieldCompany>{};
    if (!reply.hasRows()) return std::nullopt;
    return reply.rows(T_ShieldCompany::fields());
}
