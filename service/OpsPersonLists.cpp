// The lists of a person's centre: applications, companies following a resume, interview invitations,
// favourite jobs; and every member's site messages.
#include "service/Registry.h"
#include "service/ReplyRows.h"
#include "service/ResumeRows.h"
#include "service/Search.h"

namespace service {

namespace {

// The resume filter of a person's list: 0 all the member's resumes, else one of them.
int64_t resumeFilter(RequestContext& call, const Member& member) {
    // A pid of 0 skips the ownership check, as no single resume is named; the queries then rely on
    // the member's uid alone.
    const int64_t pid = call.id("pid");
    if (pid != 0) requireOwnResume(call, member.uid, pid);
    return pid;
}

// A page of one of the person's lists, a reply row from each row of `sql`: the member's rows (its
// first parameter), of the resume filter (the second and third), LIMIT and OFFSET the page's.
template <class Row>
void personPage(RequestContext& call, const char* sql, Row row) {
    // The member is established first because both the ownership check and the first query
    // parameter need the uid.
    const Member member = call.authenticate(Who::Person);
    const int64_t pid = resumeFilter(call, member);
    const Page page = pageOf(call, false);
    Query q(call.db, sql);
    // The five positions are a contract with each caller's SQL. The pid is bound twice for the
    // condition (? = 0 OR resume_id = ?): with 0 the first half is true for every row, with 7 only
    // rows of resume 7 remain.
    q.bind(1, member.uid);
    q.bind(2, pid);
    q.bind(3, pid);
    q.bind(4, page.rows);
    q.bind(5, page.offset);
    // Set before the loop so that a page without rows is answered with an empty array.
    call.data = base::Json::array();
    while (q.executeStep()) call.data.push_back(row(q));
}

// The job and company names are read from the application row itself, not joined from the job and
// company tables, so the list does not depend on those rows still being there.
void applications(RequestContext& call) {
    personPage(call,
               "SELECT id, resume_id, uid, jobs_id, personal_look, reply_id, addtime, jobs_name, "
               "companyname, reply_status FROM application WHERE uid = ? AND (? = 0 OR resume_id = ?) "
               "ORDER BY addtime DESC, id DESC LIMIT ? OFFSET ?",
               [](Query& q) {
                   // The lambda reads columns by position in the SELECT above. is_reply reduces
                   // reply_id to a flag: 0 stays 0, and any positive id becomes 1.
                   return base::Json{{"did", q.getColumn(0).getInt64()},
                                     {"resume_id", q.getColumn(1).getInt64()},
                                     {"personal_uid", q.getColumn(2).getInt64()},
                                     {"jobs_id", q.getColumn(3).getInt64()},
                                     {"personal_look", q.getColumn(4).getInt64()},
                                     {"is_reply", q.getColumn(5).getInt64() > 0 ? 1 : 0},
                                     {"apply_addtime", minuteText(q.getColumn(6).getInt64())},
                                     {"jobs_name", q.getColumn(7).getString()},
                                     {"company_name", q.getColumn(8).getString()},
                                     {"reply_status", q.getColumn(9).getString()}};
               });
}

// An attention row is matched to the member through the resume it follows, hence the join and the
// test on r.uid. The inner joins also drop rows whose resume or company no longer exists.
void attentionMe(RequestContext& call) {
    personPage(call,
               "SELECT t.id, t.resume_id, c.uid, c.id, t.addtime, c.companyname, c.trade_cn, "
               "c.district_cn, (SELECT COUNT(*) FROM resume_download d WHERE d.company_id = c.id AND "
               "d.resume_id = t.resume_id) FROM attention t JOIN resume r ON r.id = t.resume_id "
               "JOIN company c ON c.id = t.company_id WHERE r.uid = ? AND (? = 0 OR t.resume_id = ?) "
               "ORDER BY t.addtime DESC, t.id DESC LIMIT ? OFFSET ?",
               [](Query& q) {
                   // The last column counts this company's downloads of this resume, so one
                   // download or several give the same is_down text.
                   return base::Json{{"id", q.getColumn(0).getInt64()},
                                     {"resumeid", q.getColumn(1).getInt64()},
                                     {"uid", q.getColumn(2).getInt64()},
                                     {"companyid", q.getColumn(3).getInt64()},
                                     {"addtime", minuteText(q.getColumn(4).getInt64())},
                                     {"companyname", q.getColumn(5).getString()},
                                     {"trade_cn", q.getColumn(6).getString()},
                                     {"district_cn", q.getColumn(7).getString()},
                                     {"is_down", q.getColumn(8).getInt64() > 0 ? "已下载" : "未下载"}};
               });
}

// Works as a list and as a read receipt: personPage builds the reply while the lambda notes the
// ids it was given, and these are then marked as read. Invitations on other pages keep their state
// until their page is requested. The LEFT JOIN keeps an invitation whose job row is gone and gives
// it an empty jobs_name.
void interviews(RequestContext& call) {
    std::vector<int64_t> listed;
    personPage(call,
               "SELECT i.id, i.resume_id, i.jobs_id, i.company_id, IFNULL(j.jobs_name, ''), i.addtime, "
               "c.companyname FROM interview i JOIN resume r ON r.id = i.resume_id "
               "JOIN company c ON c.id = i.company_id LEFT JOIN job j ON j.id = i.jobs_id "
               "WHERE r.uid = ? AND (? = 0 OR i.resume_id = ?) "
               "ORDER BY i.addtime DESC, i.id DESC LIMIT ? OFFSET ?",
               [&listed](Query& q) {
                   // Noted here because personPage hands rows to the lambda only and returns
                   // nothing to its caller.
                   listed.push_back(q.getColumn(0).getInt64());
                   return base::Json{{"did", listed.back()},
                                     {"resume_id", q.getColumn(1).getInt64()},
                                     {"jobs_id", q.getColumn(2).getInt64()},
                                     {"company_id", q.getColumn(3).getInt64()},
                                     {"jobs_name", q.getColumn(4).getString()},
                                     {"interview_addtime", minuteText(q.getColumn(5).getInt64())},
                                     {"company_name", q.getColumn(6).getString()}};
               });
    // The company's list then says the invitation was read.
    for (int64_t id : listed) {
        // The updates run after personPage has returned, when its SELECT statement is already
        // destroyed, so no row is changed while the list is still being read.
        Query read(call.db, "UPDATE interview SET read = 1 WHERE id = ?");
        read.bind(1, id);
        read.exec();
    }
}

// Does not go through personPage: a favourite belongs to the member and not to a resume, so there
// is no pid to filter by, and resume_id in the reply is the constant 0. Favourites of a job marked
// deleted are left out by the query, though their rows stay.
void favouriteJobs(RequestContext& call) {
    const Member member = call.authenticate(Who::Person);
    const Page page = pageOf(call, false);
    Query q(call.db,
            "SELECT f.id, f.jobs_id, j.jobs_name, f.addtime, j.wage_cn, j.companyname "
            "FROM job_favorite f JOIN job j ON j.id = f.jobs_id WHERE f.uid = ? AND j.deleted = 0 "
            "ORDER BY f.addtime DESC, f.id DESC LIMIT ? OFFSET ?");
    q.bind(1, member.uid);
    q.bind(2, page.rows);
    q.bind(3, page.offset);
    call.data = base::Json::array();
    while (q.executeStep()) {
        call.data.push_back({{"did", q.getColumn(0).getInt64()},
                             {"resume_id", 0},
                             {"jobs_id", q.getColumn(1).getInt64()},
                             {"jobs_name", q.getColumn(2).getString()},
                             {"addtime", minuteText(q.getColumn(3).getInt64())},
                             {"wage_cn", q.getColumn(4).getString()},
                             {"company_name", q.getColumn(5).getString()}});
    }
}

// Shared by the list and the single message; the table must carry the alias p. The last column
// names the sender: uid 0 is the system, any other uid gives the company name, failing that the
// member's username, and an empty string when neither exists.
constexpr const char* kMessageColumns =
    "p.pmid, p.msgfromuid, p.msgtouid, p.message, p.dateline, p.read, "
    "CASE WHEN p.msgfromuid = 0 THEN '系统消息' ELSE COALESCE((SELECT companyname FROM company WHERE uid = "
    "p.msgfromuid), (SELECT username FROM member WHERE uid = p.msgfromuid), '') END";

base::Json message(SQLite::Statement& q) {
    return {{"pmid", q.getColumn(0).getInt64()},
            {"msgfromuid", q.getColumn(1).getInt64()},
            {"msgtouid", q.getColumn(2).getInt64()},
            {"message", q.getColumn(3).getString()},
            {"dateline", minuteText(q.getColumn(4).getInt64())},
            {"new", q.getColumn(5).getInt64() == 0 ? 1 : 0},
            {"msgfrom", q.getColumn(6).getString()}};
}

// Serves three acts. "get" lists the member's received messages without marking them; the other
// two first prove that the message was sent to this member, then delete it or mark it as read and
// return it.
void pms(RequestContext& call) {
    const Member member = call.authenticate(Who::Member);
    const std::string act = call.str("act");
    if (act == "get") {
        const Page page = pageOf(call, false);
        Query q(call.db, std::string("SELECT ") + kMessageColumns +
                             " FROM pms p WHERE p.msgtouid = ? ORDER BY p.dateline DESC, "
                             "p.pmid DESC LIMIT ? OFFSET ?");
        q.bind(1, member.uid);
        q.bind(2, page.rows);
        q.bind(3, page.offset);
        call.data = base::Json::array();
        while (q.executeStep()) call.data.push_back(message(q));
        return;
    }
    const int64_t pmid = call.id("pmid");
    // The statements below select by pmid alone, so this check is what keeps a member to their own
    // messages. A message of someone else and one that does not exist get the same refusal.
    if (countOf(call.db, "SELECT COUNT(*) FROM pms WHERE pmid = ? AND msgtouid = ?", {pmid, member.uid}) == 0)
        refuse("该消息不存在");
    if (act == "delete") {
        Query remove(call.db, "DELETE FROM pms WHERE pmid = ?");
        remove.bind(1, pmid);
        remove.exec();
        call.message = "删除成功";
        return;
    }
    // Reached for "detail". The update comes before the SELECT, so the returned message already
    // has new = 0.
    Query read(call.db, "UPDATE pms SET read = 1 WHERE pmid = ?");
    read.bind(1, pmid);
    read.exec();
    Query q(call.db, std::string("SELECT ") + kMessageColumns + " FROM pms p WHERE p.pmid = ?");
    q.bind(1, pmid);
    q.executeStep();
    call.data = message(q);
}

}  // namespace

// Only pms names its acts here, since it is the one handler of the five that branches on act. The
// interview operation writes although it looks like a plain list.
void registerPersonListOps(Registry& registry) {
    registry.add("apply_jobs", {{}, applications});
    registry.add("attention_me", {{}, attentionMe});
    registry.add("interview", {{}, interviews});
    registry.add("favorites", {{}, favouriteJobs});
    registry.add("pms", {{"get", "delete", "detail"}, pms});
}

}  // namespace service
