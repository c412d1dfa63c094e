/*
 * Loads job fairs and news, and loads, publishes and saves micro job posts and micro resumes. For
 * a micro post, the ID and the presence of a record choose an act, which decides the form's "id",
 * the name of the validity field and whether the reply is read as a post. Area texts travel as two
 * fields but are held as one text with a "/", split on sending and joined on reading. The static
 * readers at the end turn JSON already at hand into the same records, without a status test or an
 * alert.
 */
#include "base/Text.h"
#include "net/Form.h"
#include "net/ITF_Other.h"
#include "net/Reply.h"
#include "records/Record.h"

namespace {

// The area text of a micro post: "district_cn", joined by "/" with "sdistrict_cn" when that is given.
template <class Value>
std::string joinedArea(const std::string& area, const Value& object) {
    // With area "A" and a sub-area "B" the result is "A/B"; when the member is missing or gives no
    // text, it is "A" without a slash. addAreaTexts takes the joined text apart again when the
    // record is sent.
    const auto subArea = record::memberOf(object, "sdistrict_cn");
    if (!subArea) return area;
    auto text = record::textOf(*subArea);
    return text ? area + "/" + *text : area;
}

// The area text of a record as the service's two fields: the parts before and after the first "/",
// sent only when there is a "/" (a third part is dropped).
void addAreaTexts(Form& form, const std::string& area) {
    // "A/B" sends "A" and "B", and "A/B/C" sends the same two. A plain "A" sends neither field, so
    // the form then carries the area only through the codes in "district" and "sdistrict".
    const std::vector<std::string> parts = base::text::split(area, "/");
    if (parts.size() < 2) return;
    form.add("district_cn", parts[0]).add("sdistrict_cn", parts[1]);
}

// Says which member of a reply fills which field of a micro job post. The order matters where two
// rows share a field, as noted below. No row fills email or days, which a save sends as the
// password and the validity period, so the caller has to set both on a loaded record before saving
// it.
Bindings<T_AddJob> microJobMembers() {
    // "refreshtime", read after "deadline", wins: the page shows the later of the two.
    static constexpr Binding<T_AddJob> members[] = {
        {"id", &T_AddJob::ID},
        {"jobname", &T_AddJob::jobs_name},
        {"comname", &T_AddJob::companyname},
        {"district", &T_AddJob::district},
        {"sdistrict", &T_AddJob::sdistrict},
        {"subsite_id", &T_AddJob::subsite_id},
        {"district_cn", &T_AddJob::district_cn},
        {"amount", &T_AddJob::amount},
        {"deadline", &T_AddJob::olddeadline},
        {"refreshtime", &T_AddJob::olddeadline},
        {"click", &T_AddJob::click},
        {"detailed", &T_AddJob::contents},
        {"contact", &T_AddJob::contact},
        {"tel", &T_AddJob::telephone},
        {"is_edit_tel", &T_AddJob::demo},
    };
    return members;
}

// The micro resume counterpart of microJobMembers. Here "deadline" and "refreshtime" have a field
// each, so neither overwrites the other. email, tpl and subsite_id are not filled from a reply,
// although a save sends all three.
Bindings<T_Resume> microResumeMembers() {
    static constexpr Binding<T_Resume> members[] = {
        {"id", &T_Resume::ID},
        {"uname", &T_Resume::fullname},
        {"sex", &T_Resume::sex},
        {"sex_cn", &T_Resume::sex_cn},
        {"age", &T_Resume::birthdate},
        {"experience", &T_Resume::experience},
        {"experience_cn", &T_Resume::experience_cn},
        {"category", &T_Resume::intention_jobs},
        {"district", &T_Resume::district},
        {"sdistrict", &T_Resume::sdistrict},
        {"district_cn", &T_Resume::district_cn},
        {"deadline", &T_Resume::addtime},
        {"refreshtime", &T_Resume::refreshtime},
        {"detailed", &T_Resume::specialty},
        {"tel", &T_Resume::telephone},
        {"is_edit_tel", &T_Resume::demo},
    };
    return members;
}

// The act of a micro-post operation: load without a record, publish a new one, save an existing one.
enum class MicroAct { Get, Add, Save };

// The record is looked at first, so ID 0 means a new post only when there is a record: (0, record)
// gives Add, (12, record) gives Save, and (12, none) as well as (0, none) give Get.
MicroAct microAct(int ID, bool hasRecord) {
    if (!hasRecord) return MicroAct::Get;
    return ID == 0 ? MicroAct::Add : MicroAct::Save;
}

// "act", and "id" unless a new post is published.
Form microForm(const char* mact, MicroAct act, int ID) {
    Form form(mact);
    switch (act) {
        case MicroAct::Get:
            form.add("act", "get").add("id", ID);
            break;
        case MicroAct::Add:
            form.add("act", "add");
            break;
        case MicroAct::Save:
            form.add("act", "save").add("id", ID);
            break;
    }
    return form;
}

// The validity period goes as "validity" when publishing and as "days" when saving.
const char* validityName(MicroAct act) {
    return act == MicroAct::Add ? "validity" : "days";
}

// A page of micro posts matching `key` on a branch site.
Form microPage(const char* mact, int start, int row, const std::string& key, int subsiteid) {
    Form form(mact);
    form.add("start", start).add("row", row).add("key", key).add("subsite_id", subsiteid);
    return form;
}

// The micro posts of the two forms, read from the tree or in place alike.
template <class Value>
T_AddJob microJobFrom(const Value& data) {
    // The record has to be read first, because joinedArea extends the "district_cn" text that this
    // step stores. The second step then replaces the field, so the function must start from fresh
    // data each time and not from an already joined record.
    T_AddJob job = record::from(data, microJobMembers());
    job.district_cn = joinedArea(job.district_cn, data);
    return job;
}

template <class Value>
T_Resume microResumeFrom(const Value& data) {
    // Same two steps as microJobFrom: the plain area text is stored first and then replaced by the
    // joined one.
    T_Resume resume = record::from(data, microResumeMembers());
    resume.district_cn = joinedArea(resume.district_cn, data);
    return resume;
}

// The micro post a load or a page reply holds: none when refused (alerted) or, silently, when "data"
// holds no post.
template <class Read>
auto loadedPost(const Reply& reply, Read read) -> std::optional<decltype(read(base::Json()))> {
    // The status test stands first so that a refusal alerts even if its data is no object. The
    // kind of the data is tested separately, and not through Reply::Holds as in the job fair and
    // news methods, because a missing post must stay silent here.
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure) || !reply.dataIsObject())
        return std::nullopt;
    return reply.readData(read);
}

// Generic lambdas wrap the two templates, since a function template can't be passed as an argument
// without fixing its type. loadedPost works out its result type by calling them with a base::Json,
// and readData may hand them the other value type.
const auto kMicroJob = [](const auto& data) { return microJobFrom(data); };
const auto kMicroResume = [](const auto& data) { return microResumeFrom(data); };

}  // namespace

std::optional<std::vector<T_Jobfair>> ITF_Other::jobfairByStart(int start, int row, int settr,
                                                                int subsiteID) {
    auto reply = post(
        Form("jobfair").add("start", start).add("row", row).add("settr", settr).add("subsite_id", subsiteID));
    // Holds::Array makes data of another kind fail the test as well, so rows is reached only with
    // an array.
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure, Reply::Holds::Array))
        return std::nullopt;
    return reply.rows(T_Jobfair::listFields());
}

std::optional<T_Jobfair> ITF_Other::jobfairShowByID(int ID) {
    auto reply = post(Form("jobfair_show").add("id", ID));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure, Reply::Holds::Object))
        return std::nullopt;
    // A single job fair is read with fields(), while the list above uses listFields(); a member
    // wanted on both pages has to be known to both tables.
    return reply.record(T_Jobfair::fields());
}

std::optional<std::vector<T_News>> ITF_Other::newsByStart(int start, int row, int type_id, int subsite) {
    auto reply = post(Form("news_list")
                          .add("start", start)
                          .add("row", row)
                          .add("type_id", type_id)
                          .add("subsite_id", subsite));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure, Reply::Holds::Array))
        return std::nullopt;
    return reply.rows(T_News::listFields());
}

std::optional<T_News> ITF_Other::newsShowByID(int ID) {
    auto reply = post(Form("news_show").add("id", ID));
    // The detail reply must hold an object, where the list reply of newsByStart must hold an
    // array.
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure, Reply::Holds::Object))
        return std::nullopt;
    return reply.record(T_News::fields());
}

std::optional<std::vector<T_Simple>> ITF_Other::simpleZhaoPinByStart(int start, int row,
                                                                     const std::string& key, int subsiteid) {
    // Both micro lists share the form of microPage and the record T_Simple; only the name of the
    // request differs.
    auto reply = post(microPage("simple_list", start, row, key, subsiteid));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure, Reply::Holds::Array))
        return std::nullopt;
    return reply.rows(T_Simple::fields());
}

std::optional<std::vector<T_Simple>> ITF_Other::SimpleResumeByStart(int start, int row,
                                                                    const std::string& key, int subsiteid) {
    auto reply = post(microPage("simple_resume_list", start, row, key, subsiteid));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure, Reply::Holds::Array))
        return std::nullopt;
    return reply.rows(T_Simple::fields());
}

std::optional<T_AddJob> ITF_Other::simpleZhaopinOperationByID(int ID, const std::optional<T_AddJob>& addjob) {
    // The act is fixed once here and then steers the form, the name of the validity field and the
    // reading of the reply, so the three can't disagree.
    const MicroAct act = microAct(ID, addjob.has_value());
    Form form = microForm("simple_operation", act, ID);
    if (addjob) {
        // A record is present exactly when the act is Add or Save, so validityName below is not
        // reached for a Get.
        const T_AddJob& job = *addjob;
        form.add("comname", job.companyname)
            .add("jobname", job.jobs_name)
            .add("amount", job.amount)
            .add("district", job.district)
            .add("sdistrict", job.sdistrict);
        addAreaTexts(form, job.district_cn);
        // The password travels in email and the validity period in days. For a new post with days
        // 30 the form gets "validity" 30; saving an existing one sends "days" 30.
        form.add("detailed", job.contents)
            .add("contact", job.contact)
            .add("tel", job.telephone)
            .add("pwd", job.email)
            .add(validityName(act), job.days)
            .add("subsite_id", job.subsite_id);
    }
    auto reply = post(form);
    // Only a load reads a post out of the reply. Add and Save look at the status alone.
    if (act == MicroAct::Get) return loadedPost(reply, kMicroJob);
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    // Stands for success only. It carries nothing from the reply or the record sent, not even an
    // ID, so a caller must not show it or save it again.
    return T_AddJob{};
}

std::optional<T_AddJob> ITF_Other::simpleZhaopinShowByID(int ID) {
    // The reply is a temporary that lives until the whole expression ends, so loadedPost may take
    // it by reference; the post it returns is a value of its own.
    return loadedPost(post(Form("simple_show").add("id", ID)), kMicroJob);
}

std::optional<T_Resume> ITF_Other::simpleResumeOperationByID(int ID, const std::optional<T_Resume>& resume) {
    // Follows the same course as simpleZhaopinOperationByID, with the resume's own field names.
    const MicroAct act = microAct(ID, resume.has_value());
    Form form = microForm("simple_resume_operation", act, ID);
    if (resume) {
        const T_Resume& person = *resume;
        form.add("uname", person.fullname)
            .add("sex", person.sex)
            .add("sex_cn", person.sex_cn)
            .add("birthday", person.birthdate)
            .add("experience", person.experience)
            .add("experience_cn", person.experience_cn)
            .add("category", person.intention_jobs)
            .add("district", person.district)
            .add("sdistrict", person.sdistrict);
        addAreaTexts(form, person.district_cn);
        // Here tpl holds the validity period, and email again holds the management password.
        form.add("detailed", person.specialty)
            .add("tel", person.telephone)
            .add("pwd", person.email)
            .add(validityName(act), person.tpl)
            .add("subsite_id", person.subsite_id);
    }
    auto reply = post(form);
    if (act == MicroAct::Get) return loadedPost(reply, kMicroResume);
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    // Empty on purpose, as for a job post: having a value is the whole message.
    return T_Resume{};
}

std::optional<T_Resume> ITF_Other::simpleResumeShowByID(int ID) {
    return loadedPost(post(Form("simple_resume_show").add("id", ID)), kMicroResume);
}

std::vector<T_Jobfair> ITF_Other::getJobfair(const base::Json& data) {
    return record::listFrom(data, T_Jobfair::listFields());
}

std::vector<T_News> ITF_Other::getNews(const base::Json& data) {
    return record::listFrom(data, T_News::listFields());
}

std::vector<T_Simple> ITF_Other::getSimple(const base::Json& data) {
    return record::listFrom(data, T_Simple::fields());
}

// Uses the same reader as the loads above, so a post parsed here has its area text joined in the
// same way.
T_AddJob ITF_Other::getaddJob(const base::Json& data) {
    return microJobFrom(data);
}

T_Resume ITF_Other::getResume(const base::Json& data) {
    return microResumeFrom(data);
}
