// The company workspace: applications received (per job and filtered), the filter menus, downloaded
// resumes, interview invitations sent and resumes kept.
#include <utility>

#include "service/Registry.h"
#include "service/ReplyRows.h"
#include "service/ResumeRows.h"
#include "service/Search.h"

namespace service {

namespace {

// Applications of a page, selected by `where`, newest first. Listing them marks them seen by the
// company before the rows are built.
void listApplications(RequestContext& call, Bound where, const Page& page) {
    where.add(" ORDER BY a.addtime DESC, a.id DESC LIMIT ? OFFSET ?", {page.rows, page.offset});
    // Both queries below share this text and its bound values, so they select the same page. The
    // update between them changes no column that the callers' own conditions or the order use.
    const std::string from =
        " FROM application a JOIN job j ON j.id = a.jobs_id JOIN resume r ON r.id = "
        "a.resume_id WHERE " +
        where.sql;
    // The ids are collected first and the query ends with the block, so no read is still open on
    // the table while its rows are updated.
    std::vector<int64_t> ids;
    {
        Query q(call.db, "SELECT a.id" + from);
        where.bindTo(q);
        while (q.executeStep()) ids.push_back(q.getColumn(0).getInt64());
    }
    for (int64_t id : ids) {
        // Only the rows of this page are marked. An application already answered, with a reply_id
        // other than 0, keeps its reply text.
        Query seen(call.db,
                   "UPDATE application SET personal_look = 1, reply_status = CASE WHEN reply_id = 0 "
                   "THEN '企业已查看' ELSE reply_status END WHERE id = ?");
        seen.bind(1, id);
        seen.exec();
    }
    // Run after the updates, so the rows already show as seen. applicantRow is handed the same
    // layout by every list here: seven leading columns, then kApplicantColumns.
    Query q(call.db, std::string("SELECT a.id, a.jobs_id, a.jobs_name, a.personal_look, "
                                 "CASE WHEN a.reply_id > 0 THEN 1 ELSE 0 END, a.reply_status, a.addtime, ") +
                         kApplicantColumns + from);
    where.bindTo(q);
    call.data = base::Json::array();
    while (q.executeStep()) call.data.push_back(applicantRow(call, q, "apply_addtime"));
}

// The list below is selected by job id alone, so this count is what keeps a company to its own
// jobs that are not deleted.
void jobApplications(RequestContext& call) {
    const Member member = call.authenticate(Who::Company);
    const int64_t jid = call.id("id");
    if (countOf(call.db, "SELECT COUNT(*) FROM job WHERE id = ? AND uid = ? AND deleted = 0",
                {jid, member.uid}) == 0)
        refuse("职位不存在或无权操作");
    Bound where;
    where.add("a.jobs_id = ?", {jid});
    listApplications(call, std::move(where), pageOf(call, false));
}

// Ownership is part of the condition here, so another company's jid gives an empty list where
// jobApplications refuses.
void allApplications(RequestContext& call) {
    const Member member = call.authenticate(Who::Company);
    Bound where;
    where.add("j.uid = ?", {member.uid});
    if (const int64_t jid = call.id("jid")) where.add(" AND a.jobs_id = ?", {jid});
    // 0 sets no filter, which is what the first entry of the remark menu in filterMenus sends.
    if (const int64_t remark = call.id("remarkid")) where.add(" AND a.reply_id = ?", {remark});
    addCode(call, where, "experience", "QS_experience", "r.experience", false);
    listApplications(call, std::move(where), pageOf(call, true));
}

// Only "remark" is tested for; the other registered act falls through to the menu of the company's
// jobs.
void filterMenus(RequestContext& call) {
    const Member member = call.authenticate(Who::Company);
    call.data = base::Json::array();
    if (call.str("act") == "remark") {
        // The position is the reply_id that allApplications filters by, so the order must not
        // change: 1 is "合适" and 0 means no filter.
        static const char* const kNames[] = {"全部", "合适", "不合适", "待定", "未接通"};
        for (int i = 0; i < 5; ++i) call.data.push_back({{"reply_id", i}, {"reply_id_cn", kNames[i]}});
        return;
    }
    // Id 0 stands for all jobs, as allApplications adds no job condition for a jid of 0.
    call.data.push_back({{"id", 0}, {"jobs_name", "全部职位"}});
    Query q(call.db,
            "SELECT id, jobs_name FROM job WHERE uid = ? AND deleted = 0 ORDER BY addtime DESC, id "
            "DESC");
    q.bind(1, member.uid);
    while (q.executeStep())
        call.data.push_back({{"id", q.getColumn(0).getInt64()}, {"jobs_name", q.getColumn(1).getString()}});
}

// Rows of one of the company's resume tables (download, favourite), newest first.
void keptResumes(RequestContext& call, const char* table, const char* dateKey, const char* secondDateKey) {
    const Member member = call.authenticate(Who::Company);
    const Page page = pageOf(call, false);
    // The constants fill the places of the job, look and reply columns, which these tables do not
    // supply, so that applicantRow finds the date and the applicant where it expects them. The
    // table name is joined into the statement, so it must come from the code and not from a
    // request.
    Query q(call.db, std::string("SELECT k.id, 0, '', 0, 0, '', k.addtime, ") + kApplicantColumns + " FROM " +
                         table +
                         " k JOIN company c ON c.id = k.company_id JOIN resume r ON r.id = k.resume_id "
                         "WHERE c.uid = ? ORDER BY k.addtime DESC, k.id DESC LIMIT ? OFFSET ?");
    q.bind(1, member.uid);
    q.bind(2, page.rows);
    q.bind(3, page.offset);
    call.data = base::Json::array();
    while (q.executeStep()) call.data.push_back(applicantRow(call, q, dateKey, secondDateKey));
}

void interviewsSent(RequestContext& call) {
    const Member member = call.authenticate(Who::Company);
    const Page page = pageOf(call, false);
    // The LEFT JOIN keeps an invitation whose job row is gone and shows an empty job name, while
    // one whose resume row is gone drops out of the list.
    Query q(call.db, std::string("SELECT i.id, i.jobs_id, IFNULL(j.jobs_name, ''), 0, i.read, CASE WHEN "
                                 "i.read = 1 THEN '已读' ELSE '未读' END, i.addtime, ") +
                         kApplicantColumns +
                         " FROM interview i JOIN company c ON c.id = i.company_id JOIN resume r ON r.id = "
                         "i.resume_id LEFT JOIN job j ON j.id = i.jobs_id WHERE c.uid = ? "
                         "ORDER BY i.addtime DESC, i.id DESC LIMIT ? OFFSET ?");
    q.bind(1, member.uid);
    q.bind(2, page.rows);
    q.bind(3, page.offset);
    call.data = base::Json::array();
    while (q.executeStep()) call.data.push_back(applicantRow(call, q, "interview_addtime"));
}

}  // namespace

// The two resume lists differ only in their table and date keys. The favourites pass a second key,
// the downloads none.
void registerWorkspaceOps(Registry& registry) {
    registry.add("jobs_apply", {{}, jobApplications});
    registry.add("com_apply_jobs", {{}, allApplications});
    registry.add("auditjobs", {{"auditjobs", "remark"}, filterMenus});
    registry.add("down_resume", {{}, [](RequestContext& call) {
                                     keptResumes(call, "resume_download", "down_addtime", nullptr);
                                 }});
    registry.add("com_interview", {{}, interviewsSent});
    registry.add("com_favorites", {{}, [](RequestContext& call) {
                                       keptResumes(call, "resume_favorite", "favorites_addtime",
                                                   "down_addtime");
                                   }});
}

}  // namespace service
