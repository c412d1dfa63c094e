/*
 * Creates a resume and reads or saves the personal data behind it, both the member's own and that
 * of a single resume. The saves share addPersonalData for the fields and, apart from the creation,
 * savedOrNone for the result. For the two methods that do both, a given record means save and its
 * absence means read. The last two methods send nothing and only turn JSON already at hand into
 * records.
 */
#include "net/Form.h"
#include "net/Reply.h"
#include "net/T_Interface.h"
#include "records/Record.h"

namespace {

// The personal data as a form sends it after `act`; the personal-data save and the resume's
// base-information save spell the name and the phone number their own way.
void addPersonalData(Form& form, const T_Resume& resume, const char* nameField, const char* phoneField) {
    // The two field names are parameters because the services differ: personalUserInfo sends
    // "realname" and "phone", the other callers "fullname" and "telephone". Note that "residence"
    // carries the text from residence_cn, not a code.
    form.add(nameField, resume.fullname)
        .add("sex_cn", resume.sex_cn)
        .add("birthdate", resume.birthdate)
        .add("education", resume.education)
        .add("education_cn", resume.education_cn)
        .add("major", resume.major)
        .add("major_cn", resume.major_cn)
        .add("experience", resume.experience)
        .add("experience_cn", resume.experience_cn)
        .add("residence", resume.residence_cn)
        .add(phoneField, resume.telephone)
        .add("email", resume.email);
}

// A save is done only when the service took it (status not 0); a refusal shows its message.
std::optional<T_Resume> savedOrNone(const Reply& reply) {
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    // The blank record is only a sign of success; it does not hold the saved values, so a caller
    // must keep its own copy.
    return T_Resume{};
}

}  // namespace

int T_Interface::createUsername(const std::string& username, const std::string& userpwd,
                                const T_Resume& resume) {
    Form form("create_resume");
    form.add("username", username).add("userpwd", userpwd).add("act", "add");
    addPersonalData(form, resume, "fullname", "telephone");
    // The second creation step, the job intention. Trade and intended jobs are sent from their
    // string id fields.
    form.add("current", resume.current)
        .add("current_cn", resume.current_cn)
        .add("nature", resume.nature)
        .add("nature_cn", resume.nature_cn)
        .add("trade", resume.tradeIdString)
        .add("trade_cn", resume.trade_cn)
        .add("intention_jobs_id", resume.intention_jobs_id_string)
        .add("intention_jobs", resume.intention_jobs)
        .add("wage", resume.wage)
        .add("wage_cn", resume.wage_cn)
        .add("subsite_id", resume.subsite_id)
        .add("district", resume.district)
        .add("sdistrict", resume.sdistrict)
        .add("district_cn", resume.district_cn);
    auto reply = post(form);
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return 0;
    // The new id is taken from "pid" in the data: a pid of 57 returns 57. A missing or unreadable
    // one falls back to 0, the same result as a refusal but without an alert.
    return reply.readData([](const auto& data) {
        const auto pid = record::memberOf(data, "pid");
        return pid ? record::intOf(*pid).value_or(0) : 0;
    });
}

std::optional<T_Resume> T_Interface::getResumeByUsername(const std::string& username,
                                                         const std::string& userpwd) {
    auto reply =
        post(Form("create_resume").add("username", username).add("userpwd", userpwd).add("act", "get"));
    // Status is tested first and alerts; only then is missing data passed over in silence, as a
    // member may have nothing saved yet.
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure) || !reply.dataIsObject())
        return std::nullopt;
    return reply.record(T_Resume::fields());
}

std::optional<T_Resume> T_Interface::personalUserInfo(const std::string& username, const std::string& userpwd,
                                                      const std::optional<T_Resume>& resume,
                                                      Outcome* outcome) {
    Form form("pre_user_info");
    form.add("username", username).add("userpwd", userpwd);
    if (resume) {
        form.add("act", "save");
        addPersonalData(form, *resume, "realname", "phone");
        // A save returns before `outcome` is written, so the caller's object keeps its earlier
        // value and must not be read after a save.
        return savedOrNone(post(form));
    }
    auto reply = post(form.add("act", "get"));
    // Filled before the tests below, since both of their failures return the same silent none and
    // the caller could not tell them apart otherwise.
    if (outcome) *outcome = Outcome::of(reply, Reply::Test::StatusNotZero);
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent) || !reply.dataIsObject())
        return std::nullopt;
    // Read with the bindings for personal data, not the general T_Resume::fields() that
    // resumeUserInfo uses.
    return reply.record(T_Resume::personalDataFields());
}

std::optional<T_Resume> T_Interface::resumeUserInfo(const std::string& username, const std::string& userpwd,
                                                    int pid, const std::optional<T_Resume>& resume,
                                                    Outcome* outcome) {
    Form form("edit_resume_baseinfo");
    form.add("username", username).add("userpwd", userpwd).add("pid", pid);
    if (resume) {
        form.add("act", "save");
        // Same data as in personalUserInfo, but under the field names that resume creation uses as
        // well.
        addPersonalData(form, *resume, "fullname", "telephone");
        return savedOrNone(post(form));
    }
    auto reply = post(form.add("act", "get"));
    // As in personalUserInfo, only a read reports here; the save has already returned.
    if (outcome) *outcome = Outcome::of(reply, Reply::Test::StatusNotZero);
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent) || !reply.dataIsObject())
        return std::nullopt;
    return reply.record(T_Resume::fields());
}

T_Resume T_Interface::getResume(const base::Json& object) {
    return T_Resume::from(object);
}

T_Resume T_Interface::getIntention(const base::Json& object, std::optional<T_Resume> resume) {
    // The record is taken by value and moved on, so the caller's own object changes only if it was
    // moved in. This lets the intention be added to a record that getResume has filled.
    T_Resume filled = resume ? std::move(*resume) : T_Resume{};
    record::fill(filled, object, T_Resume::intentionFields());
    return filled;
}
