// Applying for a job, keeping a job, a company downloading and keeping resumes, and the company's
// remark on an application.
#include "service/Allowances.h"
#include "service/Registry.h"
#include "service/ReplyRows.h"
#include "service/ResumeRows.h"

namespace service {

namespace {

// Indexed by reply_id. Entry 0 stands for no remark yet, the value apply stores; a new remark
// needs a new entry here and a wider range check in reply.
const char* const kRemarks[] = {"", "合适", "不合适", "待定", "未接通"};
// Both download limits share this text, so the answer does not tell which of them was reached.
constexpr const char* kTooManyDownloads = "今日下载简历次数已达上限，请明天再试";

// The member, when it is of the kind the operation serves; `message` refuses the other kind.
Member memberOfKind(RequestContext& call, int utype, const char* message,
                    std::string_view passwordField = "userpwd") {
    // Authenticates as a member of either kind first, so that the wrong kind gets the operation's
    // own message. In this file utype 2 applies for jobs and 1 acts for a company.
    Member member = call.authenticate(Who::Member, passwordField);
    if (member.utype != utype) refuse(message);
    return member;
}

// "app" lists the member's resumes to choose from; the other act files the application with the
// chosen one.
void apply(RequestContext& call) {
    const Member member = memberOfKind(call, 2, "该种用户不能申请职位");
    if (call.str("act") == "app") {
        Query q(call.db, "SELECT id, title FROM resume WHERE uid = ? ORDER BY id");
        q.bind(1, member.uid);
        call.data = base::Json::array();
        while (q.executeStep()) {
            call.data.push_back({{"id", q.getColumn(0).getInt64()}, {"title", q.getColumn(1).getString()}});
        }
        // Having no resume is a refusal and not an empty list, so the client gets a message
        // telling the user to create one.
        if (call.data.empty()) refuse("您还没有简历，请先创建简历");
        return;
    }
    const int64_t rid = call.id("rid");
    const int64_t jid = call.id("jid");
    // rid comes from the request, so ownership is settled before the resume is tied to a job.
    requireOwnResume(call, member.uid, rid);
    Query job(call.db,
              "SELECT jobs_name, company_id, companyname, deadline FROM job WHERE id = ? AND "
              "deleted = 0");
    job.bind(1, jid);
    if (!job.executeStep()) refuse("该职位不存在或已删除");
    // The deadline itself is already too late: with a deadline of 1000, an application at 999
    // passes and one at 1000 is refused.
    if (job.getColumn(3).getInt64() <= call.now) refuse("该职位已过期，不能申请");
    // Counted by member and job, not by resume, so a second resume does not allow a second
    // application.
    if (countOf(call.db, "SELECT COUNT(*) FROM application WHERE uid = ? AND jobs_id = ?",
                {member.uid, jid}) > 0)
        refuse("您已经申请过该职位");
    Query insert(call.db,
                 "INSERT INTO application (resume_id, uid, jobs_id, jobs_name, company_id, "
                 "companyname, addtime, personal_look, reply_id, reply_status) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, '企业未查看')");
    insert.bind(1, rid);
    insert.bind(2, member.uid);
    insert.bind(3, jid);
    insert.bind(4, job.getColumn(0).getString());
    insert.bind(5, job.getColumn(1).getInt64());
    insert.bind(6, job.getColumn(2).getString());
    insert.bind(7, call.now);
    insert.exec();
    // Read straight after the insert, since a later INSERT on the same connection would replace
    // it.
    const int64_t did = call.db.getLastInsertRowid();
    // The job's columns were last needed for the insert; the reset ends that read before the same
    // row is updated.
    job.reset();
    Query count(call.db, "UPDATE job SET countresume = countresume + 1 WHERE id = ?");
    count.bind(1, jid);
    count.exec();
    call.data = {{"did", did}};
    call.message = "申请成功";
}

// Unlike apply, this does not look at the deadline: an expired job can still be kept, a deleted
// one cannot.
void collectJob(RequestContext& call) {
    const Member member = memberOfKind(call, 2, "该种用户不能收藏职位");
    const int64_t jid = call.id("jid");
    if (countOf(call.db, "SELECT COUNT(*) FROM job WHERE id = ? AND deleted = 0", {jid}) == 0)
        refuse("该职位不存在或已删除");
    if (countOf(call.db, "SELECT COUNT(*) FROM job_favorite WHERE uid = ? AND jobs_id = ?",
                {member.uid, jid}) > 0)
        refuse("该职位已在收藏夹中");
    Query insert(call.db, "INSERT INTO job_favorite (uid, jobs_id, addtime) VALUES (?, ?, ?)");
    insert.bind(1, member.uid);
    insert.bind(2, jid);
    insert.bind(3, call.now);
    insert.exec();
    call.data = {{"did", call.db.getLastInsertRowid()}};
    call.message = "收藏成功";
}

// A company's download or favourite of resume `rid`: the checks both share, then `charge` (when given)
// counts the new row against the company's shares, then the row once.
void keepResume(RequestContext& call, const char* otherKind, const char* table, const char* twice,
                const char* done, void (*charge)(RequestContext&, int64_t company) = nullptr) {
    const Member member = memberOfKind(call, 1, otherKind);
    const auto company = companyIdOf(call.db, member.uid);
    // Downloads and favourites are stored by company id and not by member uid, so without a
    // company there is nothing to file them under.
    if (!company) refuse("请先完善企业资料");
    const int64_t rid = call.id("rid");
    Query resume(call.db, "SELECT display FROM resume WHERE id = ?");
    resume.bind(1, rid);
    if (!resume.executeStep()) refuse("简历不存在或已删除");
    // An application from this resume to the company lifts both barriers. With display 0 the
    // resume passes if it applied and is refused otherwise; with display 1 it is refused only when
    // it shields itself from the company and has not applied.
    const bool applied = appliedTo(call.db, rid, *company);
    if (resume.getColumn(0).getInt64() != 1 && !applied) refuse("该简历已设为保密");
    if (!applied && shieldedFrom(call.db, rid, *company)) refuse("该简历不对您公开");
    // A placeholder cannot stand for a table name, so it is joined into the SQL; it comes from the
    // literals in registerApplicationOps and never from the request.
    if (countOf(call.db,
                std::string("SELECT COUNT(*) FROM ") + table + " WHERE company_id = ? AND resume_id = ?",
                {*company, rid}) > 0)
        refuse(twice);
    if (charge) charge(call, *company);
    Query insert(call.db,
                 std::string("INSERT INTO ") + table + " (company_id, resume_id, addtime) VALUES (?, ?, ?)");
    insert.bind(1, *company);
    insert.bind(2, rid);
    insert.bind(3, call.now);
    insert.exec();
    // Taken before follow runs, because an insert made there would replace it.
    const int64_t did = call.db.getLastInsertRowid();
    follow(call, *company, rid);
    call.data = {{"did", did}};
    call.message = done;
}

// A download shows the resume's contact data: each company, and the companies of one client address
// together, download a bounded number a day. A resume downloaded before counts nothing again (it is
// refused as such first), and showing it again is no download.
void spendDownload(RequestContext& call, int64_t company) {
    // Two separate counts over 86400 seconds, one by company id and one by client network; a
    // download has to fit into both.
    spend(call, "download company", std::to_string(company), 1, call.config.downloadsPerCompanyDay, 86400,
          kTooManyDownloads);
    spend(call, "download client", clientNetwork(call.client), 1, call.config.downloadsPerAddressDay, 86400,
          kTooManyDownloads);
}

// Tells an applicant what the company thinks of the application: the remark is stored on the
// application and also sent as a site message. This operation takes the password from the field
// "password" instead of "userpwd".
void reply(RequestContext& call) {
    const Member member = memberOfKind(call, 1, "该种用户不能添加备注", "password");
    const int64_t jid = call.id("jobs_id");
    const int64_t pid = call.id("pid");
    // Matching on the member's uid proves that the job is its own, and the application is then
    // looked up under that job.
    Query job(call.db, "SELECT jobs_name FROM job WHERE id = ? AND uid = ? AND deleted = 0");
    job.bind(1, jid);
    job.bind(2, member.uid);
    if (!job.executeStep()) refuse("职位不存在或无权操作");
    const std::string jobName = job.getColumn(0).getString();
    Query application(call.db,
                      "SELECT id, uid FROM application WHERE resume_id = ? AND jobs_id = ? "
                      "ORDER BY id LIMIT 1");
    application.bind(1, pid);
    application.bind(2, jid);
    if (!application.executeStep()) refuse("该简历未申请此职位");
    const int64_t id = application.getColumn(0).getInt64();
    const int64_t applicant = application.getColumn(1).getInt64();
    const int64_t remark = call.integer("reply_id");
    // Must come before the array access below, as reply_id is the index: 3 gives "待定", while 0 or
    // 5 is refused.
    if (remark < 1 || remark > 4) refuse("请选择备注内容");
    const std::string text = kRemarks[remark];
    // Each remark sends the applicant a site message: a company makes a bounded number an hour, and
    // sends one applicant a bounded number a day.
    spend(call, "remark company", std::to_string(member.uid), 1, call.config.remarksPerCompanyHour, 3600,
          "备注次数过多，请一小时后再试");
    // The key joins both uids with a colon, so that member 5 with applicant 12 ("5:12") is not
    // counted together with member 51 and applicant 2 ("51:2").
    spend(call, "remark applicant", std::to_string(member.uid) + ":" + std::to_string(applicant), 1,
          call.config.remarksPerApplicantDay, 86400, "对该求职者的备注次数过多，请明天再试");
    // Replaces the "企业未查看" that apply stored. A later remark overwrites this one, but each sends a
    // message of its own.
    Query update(call.db,
                 "UPDATE application SET reply_id = ?, personal_look = 1, reply_status = ? WHERE id = ?");
    update.bind(1, remark);
    update.bind(2, text);
    update.bind(3, id);
    update.exec();
    Query message(call.db,
                  "INSERT INTO pms (msgfromuid, msgtouid, message, dateline, read) VALUES (?, ?, ?, ?, 0)");
    message.bind(1, member.uid);
    message.bind(2, applicant);
    message.bind(3, "您申请的职位「" + jobName + "」收到企业回复：" + text);
    message.bind(4, call.now);
    message.exec();
    call.data = {{"reply_id", remark}};
    call.message = "添加备注成功";
}

}  // namespace

void registerApplicationOps(Registry& registry) {
    registry.add("user_apply_jobs", {{"app", "app_save"}, apply});
    registry.add("user_favorites_job", {{}, collectJob});
    registry.add("user_download_resume", {{}, [](RequestContext& call) {
                                              keepResume(call, "该种用户不能下载简历", "resume_download",
                                                         "您已下载过该简历", "下载成功，可查看联系方式",
                                                         spendDownload);
                                          }});
    // No charge function is passed, so keeping a resume does not count against the daily
    // downloads.
    registry.add("user_favorites_resume", {{}, [](RequestContext& call) {
                                               keepResume(call, "该种用户不能收藏简历", "resume_favorite",
                                                          "该简历已在收藏夹中", "收藏成功");
                                           }});
    registry.add("reply", {{"reply"}, reply});
}

}  // namespace service
