#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "base/Text.h"
#include "net/Form.h"
#include "net/ITF_Company.h"
#include "net/Reply.h"
#include "records/Record.h"

namespace {

// The dates of the shared rows are shown as their first ten characters (the day).
constexpr size_t kDateLength = 10;

// The applications of one job: their dates stay whole.
constexpr Binding<T_ApplyJob> kJobApplicationFields[] = {
    {"did", &T_ApplyJob::did},
    {"jobs_id", &T_ApplyJob::jobs_id},
    {"apply_addtime", &T_ApplyJob::apply_addtime},
    {"is_reply", &T_ApplyJob::is_reply},
    {"personal_look", &T_ApplyJob::personal_look},
    {"id", &T_ApplyJob::resume_id},
    {"display_name", &T_ApplyJob::display_name},
    {"fullname", &T_ApplyJob::fullname},
    {"sex_cn", &T_ApplyJob::sex_cn},
    {"birthdate", &T_ApplyJob::birthdate},
    {"education_cn", &T_ApplyJob::education_cn},
    {"experience_cn", &T_ApplyJob::experience_cn},
    {"intention_jobs", &T_ApplyJob::intention_jobs},
    {"reply_status", &T_ApplyJob::replay_status},
};

constexpr Binding<T_ApplyJob> kSharedOnlyFields[] = {
    {"jobs_name", &T_ApplyJob::jobs_name},
    {"interview_addtime", &T_ApplyJob::apply_addtime},
    {"favorites_addtime", &T_ApplyJob::apply_addtime},
    {"resume_id", &T_ApplyJob::resume_id},
    {"resume_name", &T_ApplyJob::fullname},
    {"down_addtime", &T_ApplyJob::down_addtime},
};

// The shared row: the members of an application, then the ones only the shared lists read. Where two
// members feed one field, the later one wins when both are present (the interview and favourite times
// over the application time, "resume_id" over "id", "resume_name" over "fullname").
constexpr auto kSharedRowFields = [] {
    std::array<Binding<T_ApplyJob>, std::size(kJobApplicationFields) + std::size(kSharedOnlyFields)> all{};
    auto end = std::copy(std::begin(kJobApplicationFields), std::end(kJobApplicationFields), all.begin());
    std::copy(std::begin(kSharedOnlyFields), std::end(kSharedOnlyFields), end);
    return all;
}();

Bindings<T_ApplyJob> jobApplicationFields() {
    return kJobApplicationFields;
}

Bindings<T_ApplyJob> sharedRowFields() {
    return kSharedRowFields;
}

// The silent lists: none on status 0 or when data is no array.
bool hasList(const Reply& reply) {
    return reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent) && reply.dataIsArray();
}

// The shared rows' times keep their dates only.
std::vector<T_ApplyJob> withDates(std::vector<T_ApplyJob> rows) {
    for (T_ApplyJob& row : rows) {
        row.apply_addtime = base::text::utf16Prefix(row.apply_addtime, kDateLength);
        row.down_addtime = base::text::utf16Prefix(row.down_addtime, kDateLength);
    }
    return rows;
}

std::optional<std::vector<T_ApplyJob>> sharedRowsOf(const Reply& reply) {
    if (!hasList(reply)) return std::nullopt;
    return withDates(reply.rows(sharedRowFields()));
}

Form userPage(std::string_view mact, const T_User& user, int start, int row) {
    Form form(mact);
    form.addUser(user).add("start", start).add("row", row);
    return form;
}

}  // namespace

std::vector<T_ApplyJob> ITF_Company::getApplyJobs(const base::Json& data) {
    return withDates(record::listFrom(data, sharedRowFields()));
}

std::optional<std::vector<T_ApplyJob>> ITF_Company::jobsApplyByUser(const T_User& user, int jid, int start,
                                                                    int row) {
    auto reply = post(Form("jobs_apply").addUser(user).add("id", jid).add("start", start).add("row", row));
    if (!hasList(reply)) return std::nullopt;
    return reply.rows(jobApplicationFields());
}

std::optional<std::vector<T_ApplyJob>> ITF_Company::allJobsApplyByUser(const T_User& user, int start, int row,
                                                                       int jid, int remarkid,
                                                                       int experience) {
    auto reply = post(userPage("com_apply_jobs", user, start, row)
                          .add("jid", jid)
                          .add("remarkid", remarkid)
                          .add("experience", experience));
    return sharedRowsOf(reply);
}

std::optional<std::vector<T_category>> ITF_Company::auditJobByUser(const T_User& user, int acttype) {
    // A job entry ("id", "jobs_name") or a remark option ("reply_id", "reply_id_cn").
    static constexpr Binding<T_category> kEntries[] = {
        {"reply_id", &T_category::c_id},
        {"id", &T_category::c_id},
        {"reply_id_cn", &T_category::c_name},
        {"jobs_name", &T_category::c_name},
    };
    auto reply = post(Form("auditjobs").addUser(user).add("act", acttype == 0 ? "auditjobs" : "remark"));
    if (!hasList(reply)) return std::nullopt;
    return reply.rows(kEntries);
}

std::optional<std::vector<T_ApplyJob>> ITF_Company::downResumeByUser(const T_User& user, int start, int row) {
    auto reply = post(userPage("down_resume", user, start, row));
    return sharedRowsOf(reply);
}

std::optional<std::vector<T_ApplyJob>> ITF_Company::interviewByUser(const T_User& user, int start, int row) {
    auto reply = post(userPage("com_interview", user, start, row));
    return sharedRowsOf(reply);
}

std::optional<std::vector<T_ApplyJob>> ITF_Company::favoritesByUser(const T_User& user, int start, int row) {
    auto reply = post(userPage("com_favorites", user, start, row));
    return sharedRowsOf(reply);
}
