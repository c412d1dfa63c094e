/*
 * Publishes, edits, lists, refreshes and deletes a company's jobs, and shows single jobs and the
 * companies behind them. Publishing and editing are each one method with two uses: without a job
 * it reads what the service holds, with one it sends the job through addJobFields(). The two paged
 * lists go through rowsOf(), which stays silent on failure; replies with a single object are read
 * by jobOf() or companyOf(). Each request method posts once and keeps nothing afterwards.
 */
#include <string>

#include "net/Form.h"
#include "net/ITF_Company.h"
#include "net/Reply.h"
#include "records/Record.h"

namespace {

// Where a job's branch site goes among its fields: the publish request sends it after the district
// text, the edit save after the number of people wanted.
enum class SiteAfter { DistrictText, Amount };

// A job's own fields in the order the service expects them.
void addJobFields(Form& form, const T_AddJob& job, SiteAfter site) {
    // Codes and their `_cn` texts are copied as given, so a caller that changes one of a pair must
    // change the other as well.
    form.add("add_mode", job.add_mode)
        .add("jobs_name", job.jobs_name)
        .add("nature", job.nature)
        .add("nature_cn", job.nature_cn)
        .add("topclass", job.topclass)
        .add("category", job.category)
        .add("subclass", job.subclass)
        .add("category_cn", job.category_cn)
        .add("amount", job.amount);
    // This test and the one after the district exclude each other, so `subsite_id` is sent once:
    // after `amount` for an edit, after `district_cn` for publishing.
    if (site == SiteAfter::Amount) form.add("subsite_id", job.subsite_id);
    form.add("district", job.district).add("sdistrict", job.sdistrict).add("district_cn", job.district_cn);
    if (site == SiteAfter::DistrictText) form.add("subsite_id", job.subsite_id);
    form.add("wage", job.wage)
        .add("wage_cn", job.wage_cn)
        .add("education", job.education)
        .add("education_cn", job.education_cn)
        .add("experience", job.experience)
        .add("experience_cn", job.experience_cn)
        .add("contents", job.contents)
        .add("contact", job.contact)
        .add("telephone", job.telephone)
        .add("email", job.email);
}

const auto kIsNull = [](const auto& value) { return record::isNull(value); };

// The list replies are silent.
template <class R>
std::optional<std::vector<R>> rowsOf(const Reply& reply, Bindings<R> bindings) {
    // An empty array passes and gives an empty vector, so callers can tell a page without rows
    // from a failed request.
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent) || !reply.dataIsArray())
        return std::nullopt;
    return reply.rows(bindings);
}

}  // namespace

std::optional<T_AddJob> ITF_Company::getJob(const base::Json& job) {
    if (!job.is_object()) return std::nullopt;
    return T_AddJob::from(job);
}

std::optional<T_AddJob> ITF_Company::jobOf(const Reply& reply) {
    return reply.readData([](const auto& job) -> std::optional<T_AddJob> {
        if (!record::isObject(job)) return std::nullopt;
        return T_AddJob::from(job);
    });
}

int ITF_Company::companyAddJobsByUser(const T_User& user, const std::optional<T_AddJob>& job) {
    Form form("add_jobs");
    form.addUser(user).add("act", job ? "save" : "add");
    if (job) addJobFields(form, *job, SiteAfter::DistrictText);
    auto reply = post(form);
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return 0;
    // The act fixes the member to read: "save" looks for "pid", "add" for "add_mode". A "pid" of
    // 42 gives 42; a missing or unreadable value gives 0, the same as a failed request.
    return reply.readData([key = job ? "pid" : "add_mode"](const auto& data) {
        const auto value = record::memberOf(data, key);
        return value ? record::intOf(*value).value_or(0) : 0;
    });
}

std::optional<std::vector<T_AddJob>> ITF_Company::jobListByUser(const T_User& user, int start, int row) {
    // Only these members are read into a row, so a row is not enough to save a job from;
    // editJobsByUser() without a job loads the one to edit.
    static constexpr Binding<T_AddJob> kRows[] = {
        {"id", &T_AddJob::ID},
        {"uid", &T_AddJob::uid},
        {"click", &T_AddJob::click},
        {"countresume", &T_AddJob::countresume},
        {"jobs_name", &T_AddJob::jobs_name},
        {"addtime", &T_AddJob::addtime},
        {"nature_cn", &T_AddJob::nature_cn},
        {"district_cn", &T_AddJob::district_cn},
    };
    return rowsOf<T_AddJob>(post(Form("jobs_list").addUser(user).add("start", start).add("row", row)), kRows);
}

std::optional<T_AddJob> ITF_Company::editJobsByUser(const T_User& user, int jid,
                                                    const std::optional<T_AddJob>& job) {
    Form form("edit_jobs");
    form.addUser(user).add("act", job ? "editjobs_save" : "editjobs");
    if (job) {
        // The job is named by its own `ID` and `jid` plays no part, so the record passed in must
        // still carry the id it was loaded with.
        form.add("id", job->ID);
        addJobFields(form, *job, SiteAfter::Amount);
        // `olddeadline` goes only with the edit save, which is why it stands outside
        // addJobFields().
        form.add("olddeadline", job->olddeadline);
    } else {
        form.add("id", jid);
    }
    auto reply = post(form);
    // Holds::Object puts the data test inside passes(), so a reply without an object alerts too.
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure, Reply::Holds::Object))
        return std::nullopt;
    // A save is read the same way as a load, so its result is the job object of the reply, not the
    // record that was sent.
    return jobOf(reply);
}

std::optional<T_AddJob> ITF_Company::jobsShowByID(int id) {
    auto reply = post(Form("jobs_show").add("id", id));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure, Reply::Holds::Object))
        return std::nullopt;
    return jobOf(reply);
}

std::optional<T_Company> ITF_Company::companyShowByID(int id, int jid) {
    auto reply = post(Form("company_show").add("id", id).add("jid", jid));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure, Reply::Holds::Object))
        return std::nullopt;
    return companyOf(reply);
}

std::optional<std::vector<T_AddJob>> ITF_Company::companyJobListByID(int id, int jid, int start, int row) {
    static constexpr Binding<T_AddJob> kRows[] = {
        {"id", &T_AddJob::ID},
        {"uid", &T_AddJob::uid},
        {"click", &T_AddJob::click},
        {"jobs_name", &T_AddJob::jobs_name},
        {"refreshtime", &T_AddJob::refreshtime},
        {"education_cn", &T_AddJob::education_cn},
        {"district_cn", &T_AddJob::district_cn},
        {"experience_cn", &T_AddJob::experience_cn},
        {"wage_cn", &T_AddJob::wage_cn},
        {"companyname", &T_AddJob::companyname},
    };
    auto reply =
        post(Form("companyjobs_list").add("id", id).add("jid", jid).add("start", start).add("row", row));
    // The reply is held in a variable because it is read twice, for the rows and then for the
    // total.
    auto jobs = rowsOf<T_AddJob>(reply, kRows);
    if (jobs) {
        // The number of the company's jobs comes beside the rows; every row carries it.
        const int32_t total =
            reply.readMember("total", [](const auto& value) { return record::intOf(value).value_or(0); });
        // With a total of 37 and a page of 10 rows, each of the 10 gets `demo` 37. A page without
        // rows has nowhere to carry the total.
        for (T_AddJob& job : *jobs) job.demo = total;
    }
    return jobs;
}

std::optional<std::string> ITF_Company::refreshJobByUser(const T_User& user, int jid) {
    auto reply = post(Form("refresh_job").addUser(user).add("id", jid));
    // Null data counts as failure here even when the status passes, although the message itself is
    // read from beside the data.
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent) || reply.readData(kIsNull))
        return std::nullopt;
    return reply.readMember("errormsg", [](const auto& value) { return record::textOf(value); });
}

bool ITF_Company::deleteJobsBy(const T_User& user, int jid) {
    auto reply = post(Form("delete_jobs").addUser(user).add("id", jid));
    // Only the service is told; a list loaded earlier still holds the job until the caller drops
    // the row or reloads.
    return reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure);
}
