/*
 * Reads and changes the parts of a resume that a remote service keeps: the whole resume, its
 * specialty, title and intention, and its education, work, training and skill lists. Each request
 * method fills a Form with the member's fields, posts it, and turns the Reply into a record, a
 * text, a list or an Outcome. Where the last argument is optional, leaving it out reads and giving
 * it writes. The list sections also work out whether the request lists, and that flag has to reach
 * sectionResult, which checks "data" by it.
 */
#include "net/Form.h"
#include "net/Reply.h"
#include "net/T_Interface.h"
#include "records/Record.h"
#include "state/Session.h"

namespace {

// The skill request does not start from this form: it builds its own, with the session's
// subsite_id between userpwd and pid.
Form memberForm(const char* mact, const std::string& username, const std::string& userpwd, int pid) {
    Form form(mact);
    form.add("username", username).add("userpwd", userpwd).add("pid", pid);
    return form;
}

// A save is done only when the service took it (status not 0); a refusal shows its message.
bool saved(const Reply& reply) {
    return reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure);
}

// A read passes silently when the status is not 0 and "data" is an object.
bool readPasses(const Reply& reply) {
    return reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent) && reply.dataIsObject();
}

// One overload for each entry type lets addSectionEntry stay a single template: the type picks its
// fields at compile time, and a new section type needs an overload of its own.
void addEntryFields(Form& form, const T_Education& entry) {
    form.add("school", entry.school)
        .add("speciality", entry.speciality)
        .add("education", entry.education)
        .add("education_cn", entry.education_cn);
}

void addEntryFields(Form& form, const T_Work& entry) {
    form.add("companyname", entry.companyName)
        .add("jobs", entry.jobs)
        .add("achievements", entry.achievements);
}

void addEntryFields(Form& form, const T_Training& entry) {
    form.add("agency", entry.agency).add("course", entry.course).add("description", entry.description);
}

// The act of an education, work or training request and its fields: an entry with a start time is
// written (its period, its own fields, then "add", or "save" and its id); one without is deleted by
// its id; no entry, or one without id, lists the section. True when it lists.
template <class Entry>
bool addSectionEntry(Form& form, const std::optional<Entry>& entry, const char* idField) {
    // The start time decides between writing and deleting. An entry with ID 7 and an empty start
    // time skips this block and goes out as "delete" for 7, so a caller that means to save must
    // have the start time filled.
    if (entry && !entry->starttime.empty()) {
        form.add("startime", entry->starttime);
        // Either todate or endtime goes out, not both: with todate 1 the entry's endtime is left
        // out, whatever it holds.
        if (entry->todate == 1) {
            form.add("todate", 1);
        } else {
            form.add("endtime", entry->endtime);
        }
        addEntryFields(form, *entry);
        // ID 0 means the entry has no id yet, so it is added and no id field is sent; ID 12 gives
        // act "save" with 12 under idField.
        if (entry->ID == 0) {
            form.add("act", "add");
        } else {
            form.add("act", "save").add(idField, entry->ID);
        }
        return false;
    }
    // Only an entry without a start time gets this far. With ID 0 there is nothing to name for
    // deletion, so it falls through to the listing.
    if (entry && entry->ID != 0) {
        form.add("act", "delete").add(idField, entry->ID);
        return false;
    }
    form.add("act", "get");
    return true;
}

// Done when the status is not 0 and "data" is there (with the entries when the request listed
// them, which needs "data" to be an array); refused with the service's message otherwise. Silent.
template <class Entry>
T_Interface::SectionEntries<Entry> sectionResult(const Reply& reply, bool lists) {
    // The entries stay empty on each path but the last, so an empty list may mean a refusal, a
    // finished write or a section with nothing in it; only the outcome tells a refusal apart.
    T_Interface::SectionEntries<Entry> result{Outcome::of(reply, Reply::Test::StatusNotZero), {}};
    if (!result.outcome) return result;
    // Tested for writes as well as listings: an "add" answered with status 1 but a null "data"
    // ends as refused.
    if (reply.readData([](const auto& data) { return record::isNull(data); })) {
        result.outcome = Outcome::refused(reply.errormsg());
    } else if (lists && !reply.dataIsArray()) {
        // Anything but an array is no list: a refusal, never a listing without entries.
        result.outcome = Outcome::refused(reply.message());
    } else if (lists) {
        result.entries = reply.readData([](const auto& data) { return Entry::listFrom(data); });
    }
    return result;
}

}  // namespace

std::optional<T_ResumeComplete> T_Interface::personalResumeEditResumeByUsername(const std::string& username,
                                                                                const std::string& userpwd,
                                                                                int pid) {
    auto reply = post(memberForm("edit_resume", username, userpwd, pid));
    // A failed status shows its message here, where readPasses would stay silent. The object test
    // follows because record() picks members out of "data".
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure) || !reply.dataIsObject())
        return std::nullopt;
    return reply.record(T_ResumeComplete::fields());
}

std::optional<T_Resume> T_Interface::PersonalSpecialtyByUsername(
    const std::string& username, const std::string& userpwd, int pid,
    const std::optional<std::string>& specialty) {
    Form form = memberForm("edit_resume_specialty", username, userpwd, pid);
    if (specialty) {
        // Only the presence of `specialty` counts, so an empty text is a save too. The blank
        // record returned says no more than that the service took it; it does not carry the stored
        // values.
        if (!saved(post(form.add("act", "save").add("specialty", *specialty)))) return std::nullopt;
        return T_Resume{};
    }
    auto reply = post(form.add("act", "get"));
    if (!readPasses(reply)) return std::nullopt;
    // A read fills these three fields alone; the rest of the T_Resume is not bound here.
    static constexpr Binding<T_Resume> kSpecialty[] = {
        {"id", &T_Resume::ID}, {"uid", &T_Resume::uid}, {"specialty", &T_Resume::specialty}};
    return reply.record(kSpecialty);
}

// Posts the same form as the save branch of PersonalSpecialtyByUsername, but returns the result as
// an Outcome and asks for no alert, so showing a refusal is up to the caller.
Outcome T_Interface::savePersonalSpecialty(const std::string& username, const std::string& userpwd, int pid,
                                           const std::string& specialty) {
    Form form = memberForm("edit_resume_specialty", username, userpwd, pid);
    return Outcome::of(post(form.add("act", "save").add("specialty", specialty)), Reply::Test::StatusNotZero);
}

std::optional<std::string> T_Interface::resumeTitleByUsername(const std::string& username,
                                                              const std::string& userpwd, int pid,
                                                              const std::optional<std::string>& title) {
    Form form = memberForm("edit_resume_title", username, userpwd, pid);
    if (title) {
        if (!saved(post(form.add("act", "save").add("title", *title)))) return std::nullopt;
        // An empty text stands for "saved" and none for "refused"; the new title is not given
        // back.
        return std::string();
    }
    auto reply = post(form.add("act", "get"));
    if (!readPasses(reply)) return std::nullopt;
    return reply.readData([](const auto& data) -> std::optional<std::string> {
        // A reply without "title" gives none, which the caller cannot tell from a failed read.
        const auto read = record::memberOf(data, "title");
        return read ? record::textOf(*read) : std::nullopt;
    });
}

std::optional<T_Resume> T_Interface::resumeIntentionByUsername(const std::string& username,
                                                               const std::string& userpwd, int pid,
                                                               const std::optional<T_Resume>& resume) {
    Form form = memberForm("edit_resume_intention", username, userpwd, pid);
    if (resume) {
        // Some keys differ from their fields: district goes out as "district_id", tradeIdString as
        // "trade" and intention_jobs_id_string as "intention_jobs_id". The fields are added
        // whether or not they changed, so a record with only the changes filled in hands over its
        // defaults for the rest.
        form.add("act", "save")
            .add("current", resume->current)
            .add("current_cn", resume->current_cn)
            .add("nature", resume->nature)
            .add("nature_cn", resume->nature_cn)
            .add("district_id", resume->district)
            .add("sdistrict", resume->sdistrict)
            .add("subsite_id", resume->subsite_id)
            .add("district_cn", resume->district_cn)
            .add("trade", resume->tradeIdString)
            .add("trade_cn", resume->trade_cn)
            .add("intention_jobs_id", resume->intention_jobs_id_string)
            .add("intention_jobs", resume->intention_jobs)
            .add("wage", resume->wage)
            .add("wage_cn", resume->wage_cn);
        if (!saved(post(form))) return std::nullopt;
        return T_Resume{};
    }
    auto reply = post(form.add("act", "get"));
    if (!readPasses(reply)) return std::nullopt;
    return reply.record(T_Resume::intentionFields());
}

T_Interface::SectionEntries<T_Education> T_Interface::resumeEducationByUsername(
    const std::string& username, const std::string& userpwd, int pid,
    const std::optional<T_Education>& entry) {
    Form form = memberForm("edit_resume_education", username, userpwd, pid);
    // This needs its own statement before the post: it completes the form, and as an argument of
    // sectionResult it could run after post(form), since C++ does not fix the order in which
    // arguments are evaluated.
    const bool lists = addSectionEntry(form, entry, "eid");
    return sectionResult<T_Education>(post(form), lists);
}

T_Interface::SectionEntries<T_Work> T_Interface::resumeWorkByUsername(const std::string& username,
                                                                      const std::string& userpwd, int pid,
                                                                      const std::optional<T_Work>& entry) {
    Form form = memberForm("edit_resume_work", username, userpwd, pid);
    const bool lists = addSectionEntry(form, entry, "wid");
    return sectionResult<T_Work>(post(form), lists);
}

T_Interface::SectionEntries<T_Training> T_Interface::resumeTrainByUsername(
    const std::string& username, const std::string& userpwd, int pid,
    const std::optional<T_Training>& entry) {
    Form form = memberForm("edit_resume_training", username, userpwd, pid);
    // The sections differ in the key of their id: "eid" for education, "wid" for work, "tid" for
    // training.
    const bool lists = addSectionEntry(form, entry, "tid");
    return sectionResult<T_Training>(post(form), lists);
}

T_Interface::SectionEntries<T_Skill> T_Interface::resumeUserLeisureSkillByUsername(
    const std::string& username, const std::string& userpwd, int pid, const std::optional<T_Skill>& skill) {
    Form form("edit_resume_skill");
    // With no subsite in the session, the s_id of a default T_Subsite is sent, so the field is
    // there either way.
    form.add("username", username)
        .add("userpwd", userpwd)
        .add("subsite_id", Session::getSubsite().value_or(T_Subsite{}).s_id)
        .add("pid", pid);
    // A skill has no start time, so its name takes that part. A name that is set but empty still
    // counts as named.
    const bool named = skill && skill->skill_name;
    const bool hasId = skill && skill->ID != 0;
    // A name with ID 5 gives "save", a name with ID 0 "add", ID 5 without a name "delete", and
    // neither "get".
    const char* act = named ? (hasId ? "save" : "add") : (hasId ? "delete" : "get");
    form.add("act", act);
    if (hasId) form.add("eid", skill->ID);
    if (named) form.add("skill_name", *skill->skill_name).add("skill_desc", skill->skill_desc);
    // True exactly when the act is "get"; a change to the choice above has to be made here too.
    const bool lists = !named && !hasId;
    return sectionResult<T_Skill>(post(form), lists);
}

// Reads entries from an array already at hand, without a request, through the same listFrom that
// sectionResult uses.
std::vector<T_Education> T_Interface::getEducationArray(const base::Json& array) {
    return T_Education::listFrom(array);
}

std::vector<T_Work> T_Interface::getWorkArray(const base::Json& array) {
    return T_Work::listFrom(array);
}

std::vector<T_Training> T_Interface::getTrainArray(const base::Json& array) {
    return T_Training::listFrom(array);
}

std::vector<T_Skill> T_Interface::getLeisureSkillArray(const base::Json& array) {
    return T_Skill::listFrom(array);
}
