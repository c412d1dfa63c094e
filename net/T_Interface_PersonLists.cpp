/*
 * Fetches the person's paged lists (applications, attention, interviews, favourites, site
 * messages) and deletes or opens single messages. The paged requests send the rows already held
 * and the rows wanted, then pass through silentList, which turns the reply into records or none.
 * Nothing here remembers a position, so the caller advances `start` itself.
 */
#include "net/Form.h"
#include "net/Reply.h"
#include "net/T_Interface.h"
#include "records/Record.h"

namespace {

// The person's lists are silent: none on status 0 and when "data" is no array.
template <class R>
std::optional<std::vector<R>> silentList(const Reply& reply, Bindings<R> fields) {
    // The array test keeps an empty page apart from a failure: an empty array passes and gives an
    // empty list, which a caller can take as the end, while none means the page could not be read.
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent) || !reply.dataIsArray())
        return std::nullopt;
    return reply.rows(fields);
}

// Shared by the three lists that belong to one resume. A caller holding 20 rows that wants 10 more
// passes start 20 and row 10.
Form pageOfResume(std::string_view mact, const std::string& username, const std::string& userpwd, int pid,
                  int start, int row) {
    Form form(mact);
    form.add("username", username)
        .add("userpwd", userpwd)
        .add("pid", pid)
        .add("start", start)
        .add("row", row);
    return form;
}

}  // namespace

std::optional<std::vector<T_ApplyJob>> T_Interface::resumeApplyJobsByUsername(const std::string& username,
                                                                              const std::string& userpwd,
                                                                              int pid, int start, int row) {
    return silentList(post(pageOfResume("apply_jobs", username, userpwd, pid, start, row)),
                      T_ApplyJob::appliedJobs());
}

std::optional<std::vector<T_CareMe>> T_Interface::resumeAttentionMeByUsername(const std::string& username,
                                                                              const std::string& userpwd,
                                                                              int pid, int start, int row) {
    return silentList(post(pageOfResume("attention_me", username, userpwd, pid, start, row)),
                      T_CareMe::fields());
}

std::optional<std::vector<T_Interview>> T_Interface::resumeInterviewByUsername(const std::string& username,
                                                                               const std::string& userpwd,
                                                                               int pid, int start, int row) {
    return silentList(post(pageOfResume("interview", username, userpwd, pid, start, row)),
                      T_Interview::fields());
}

std::optional<std::vector<T_Collection>> T_Interface::resumeFavoritesByUsername(const std::string& username,
                                                                                const std::string& userpwd,
                                                                                int start, int row) {
    // Favourites belong to the member and not to a resume, so this form carries no pid and is not
    // built by pageOfResume.
    auto reply = post(Form("favorites")
                          .add("username", username)
                          .add("userpwd", userpwd)
                          .add("start", start)
                          .add("row", row));
    return silentList(reply, T_Collection::fields());
}

std::optional<std::vector<T_Pms>> T_Interface::pmsByUsername(const std::string& username,
                                                             const std::string& userpwd, int start, int row,
                                                             int pmid) {
    Form form("pms");
    form.add("username", username).add("userpwd", userpwd);
    // Zero is the marker for listing, and any other value goes on to the delete below; `start` and
    // `row` are then ignored.
    if (pmid == 0) {
        form.add("act", "get").add("start", start).add("row", row);
        return silentList(post(form), T_Pms::fields());
    }
    form.add("act", "delete").add("pmid", pmid);
    // Only the status counts for a delete. Going through silentList would report a completed
    // delete as none whenever its reply carried no array.
    if (!post(form).passes(Reply::Test::StatusNotZero, Reply::Alert::Silent)) return std::nullopt;
    // The empty list only signals success, so callers must test the optional and not whether the
    // list is empty.
    return std::vector<T_Pms>{};
}

std::optional<T_Pms> T_Interface::pmsDetailByUsername(const std::string& username, const std::string& userpwd,
                                                      int pmid) {
    auto reply = post(
        Form("pms").add("username", username).add("userpwd", userpwd).add("act", "detail").add("pmid", pmid));
    // Only a missing reply gives none. A refusal still reaches record(), so a returned value does
    // not prove that the message was found.
    if (!reply.received()) return std::nullopt;
    return reply.record(T_Pms::fields());
}
