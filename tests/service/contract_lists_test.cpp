// The client's list requests of persons and companies, applying, keeping jobs and resumes, remarks and
// site messages against the service, with the demo activity; and their refusals.
#include <gtest/gtest.h>

#include <algorithm>

#include "MemberFixture.h"
#include "net/ITF_Apply.h"
#include "net/ITF_Company.h"
#include "net/T_Interface.h"

using servicetest::Fields;
using servicetest::MemberFixture;
using servicetest::memberOf;
using servicetest::Raw;

namespace {

// Logs in as two fixed demo accounts, one person and one company, and looks up the row ids of
// other members in the database. The constants are built with the fixture object, before a test
// body runs.
class ListContract : public MemberFixture {
  protected:
    // Takes the lowest id, so a member with several resumes gets the earliest row. Tests that add
    // a second resume to the same person still get the first one from here.
    int resumeOf(const std::string& username) {
        return static_cast<int>(
            count("SELECT MIN(id) FROM resume WHERE uid = (SELECT uid FROM member WHERE username = '" +
                  username + "')"));
    }
    const T_User person = memberOf("demo_person");
    const T_User company = memberOf("demo_company");
};

TEST_F(ListContract, ThePersonsListsShowTheDemoActivity) {
    T_Interface client;
    // The first 0 stands for no particular resume and lists the applications of the person as a
    // whole. A real id in that place narrows the list, as the call with resume 2 below shows.
    auto applied = client.resumeApplyJobsByUsername(person.username, person.userpwd, 0, 0, 8);
    ASSERT_TRUE(applied);
    ASSERT_EQ(applied->size(), 3u);
    // Starts at 1 because each row is compared with the one before it. The times are texts, and
    // comparing them gives time order as long as they have a fixed width and begin with the year.
    // Equal times pass.
    for (size_t i = 1; i < applied->size(); ++i)
        EXPECT_GE((*applied)[i - 1].apply_addtime, (*applied)[i].apply_addtime);  // newest first
    // Searched by job id because the list is ordered by time, which leaves the position of job 1
    // open. The assertion after it keeps the iterator from being dereferenced at the end of the
    // list.
    auto job1 =
        std::find_if(applied->begin(), applied->end(), [](const T_ApplyJob& a) { return a.jobs_id == 1; });
    ASSERT_NE(job1, applied->end());
    EXPECT_EQ(job1->replay_status, "合适");
    EXPECT_EQ(job1->is_reply, 1);
    EXPECT_EQ(job1->companyname, "北京凯瓦罗科技有限公司");
    // 1 is the uid of demo_person, the same number that the message test uses for msgtouid.
    EXPECT_EQ(job1->personal_uid, 1);
    // Sixteen characters are a date of ten, a space and five for hours and minutes, so seconds are
    // not part of the reply.
    EXPECT_EQ(job1->apply_addtime.size(), 16u);
    // Resume 2 has applied nowhere.
    EXPECT_TRUE(client.resumeApplyJobsByUsername(person.username, person.userpwd, 2, 0, 8)->empty());

    auto following = client.resumeAttentionMeByUsername(person.username, person.userpwd, 1, 0, 8);
    ASSERT_TRUE(following);
    ASSERT_EQ(following->size(), 3u);
    for (const auto& row : *following) {
        EXPECT_FALSE(row.companyname.empty());
        EXPECT_GT(row.companyid, 0);
        // Three companies follow resume 1, but the demo data has a download by company 2 alone.
        // The label must therefore be worked out for each row and not once for the list.
        EXPECT_EQ(row.is_down, row.companyid == 2 ? "已下载" : "未下载");
    }

    // Listing the invitations marks them read for the company.
    EXPECT_EQ(count("SELECT read FROM interview WHERE resume_id = 1"), 0);
    // The flag is read straight from the database before and after this call, since the request
    // that shows the invitations is also what changes it. count hands back the value the query
    // selects, so 0 and 1 here are the flag itself and not numbers of rows.
    auto invitations = client.resumeInterviewByUsername(person.username, person.userpwd, 0, 0, 8);
    ASSERT_TRUE(invitations);
    ASSERT_EQ(invitations->size(), 1u);
    EXPECT_EQ(invitations->front().jobs_id, 3);
    EXPECT_EQ(invitations->front().company_id, 1);
    EXPECT_FALSE(invitations->front().jobs_name.empty());
    EXPECT_EQ(count("SELECT read FROM interview WHERE resume_id = 1"), 1);

    auto favourites = client.resumeFavoritesByUsername(person.username, person.userpwd, 0, 10);
    ASSERT_TRUE(favourites);
    std::vector<int> jobs;
    for (const auto& row : *favourites) {
        jobs.push_back(row.jobs_id);
        EXPECT_FALSE(row.wage_cn.empty());
        EXPECT_FALSE(row.company_name.empty());
    }
    // Sorted so that the comparison depends on which jobs are kept and not on the order in which
    // the service returns them.
    std::sort(jobs.begin(), jobs.end());
    EXPECT_EQ(jobs, (std::vector<int>{2, 12, 45}));
    EXPECT_EQ(client.getUserCenterInfByUser(person)->favNum, 3);
    // A deleted job leaves the favourites and their counter.
    ASSERT_TRUE(ITF_Company().deleteJobsBy(company, 2));
    // Job 2 was one of the three favourites, so both the list and the counter go from 3 to 2. Both
    // are requested anew, because the records fetched earlier are copies held by the test.
    EXPECT_EQ(client.resumeFavoritesByUsername(person.username, person.userpwd, 0, 10)->size(), 2u);
    EXPECT_EQ(client.getUserCenterInfByUser(person)->favNum, 2);
    // Checked before the requests that are meant to be refused, so that a message raised by one of
    // the calls above cannot be taken for one of theirs.
    EXPECT_TRUE(takeAlerts().empty());
    // A company has no favourite jobs.
    EXPECT_FALSE(client.resumeFavoritesByUsername(company.username, company.userpwd, 0, 10));
    // The first row names a resume that exists but belongs to person01, the others an id that does
    // not exist. The answer has the same text in both cases.
    expectRefusals(person, {{"apply_jobs", {{"pid", std::to_string(resumeOf("person01"))}}, "简历不存在"},
                            {"attention_me", {{"pid", "99999"}}, "简历不存在"},
                            {"interview", {{"pid", "99999"}}, "简历不存在"}});
    expectRefusals(company, {{"favorites", {}, "该操作仅限个人会员"}});
}

TEST_F(ListContract, SiteMessagesListReadAndDelete) {
    T_Interface client;
    // The last argument chooses the operation: 0 lists the messages, and a message id deletes that
    // message, as the call further down does with the id it has just read.
    auto messages = client.pmsByUsername(person.username, person.userpwd, 0, 8, 0);
    ASSERT_TRUE(messages);
    ASSERT_EQ(messages->size(), 3u);
    for (size_t i = 1; i < messages->size(); ++i)
        EXPECT_GE((*messages)[i - 1].dateline, (*messages)[i].dateline);
    // The counter covers unread messages, which is why it is 2 while the list has 3 rows.
    EXPECT_EQ(client.getUserCenterInfByUser(person)->pmsNum, 2);
    // Listing marks nothing read; reading one does.
    const auto unread = count("SELECT MIN(pmid) FROM pms WHERE msgtouid = 1 AND read = 0");
    auto detail = client.pmsDetailByUsername(person.username, person.userpwd, static_cast<int>(unread));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->pmid, unread);
    EXPECT_EQ(detail->msgtouid, 1);
    EXPECT_FALSE(detail->message.empty());
    // Reading one of the two unread messages brings the counter from 2 to 1. The listing before it
    // must not have changed anything, or this number would be lower.
    EXPECT_EQ(client.getUserCenterInfByUser(person)->pmsNum, 1);
    // The login reply carries its own copy of the unread counter, and it has to agree with the one
    // of the user centre.
    auto login = client.loginByUsername(person.username, person.userpwd, std::nullopt, std::nullopt);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->pms_num, 1);

    ASSERT_TRUE(client.pmsByUsername(person.username, person.userpwd, 0, 0, static_cast<int>(unread)));
    // Three messages less the deleted one. Deleting the same id again then fails, because the
    // message no longer belongs to the list.
    EXPECT_EQ(client.pmsByUsername(person.username, person.userpwd, 0, 8, 0)->size(), 2u);
    EXPECT_FALSE(client.pmsByUsername(person.username, person.userpwd, 0, 0, static_cast<int>(unread)));
    // Another member's message is none of this member's.
    const std::string foreign = std::to_string(count("SELECT MIN(pmid) FROM pms WHERE msgtouid <> 1"));
    // An unknown id, a message already deleted and a message of another member all get the same
    // refusal, so the reply does not tell them apart.
    expectRefusals(person, {{"pms", {{"act", "detail"}, {"pmid", "99999"}}, "该消息不存在"},
                            {"pms", {{"act", "delete"}, {"pmid", std::to_string(unread)}}, "该消息不存在"},
                            {"pms", {{"act", "delete"}, {"pmid", foreign}}, "该消息不存在"}});
    // Companies have messages too (an empty list).
    auto companyMessages = client.pmsByUsername(company.username, company.userpwd, 0, 8, 0);
    ASSERT_TRUE(companyMessages);
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(ListContract, ApplyingOncePerJobAndCollectingJobs) {
    ITF_Apply apply;
    const T_User applicant = memberOf("person07");
    const int rid = resumeOf("person07");
    // With job and resume both 0 nothing is applied for. The reply offers the applicant's resumes
    // to choose from, and person07 has one.
    auto choices = apply.applyJobByUser(applicant, 0, 0);
    ASSERT_TRUE(choices);
    ASSERT_EQ(choices->size(), 1u);
    EXPECT_EQ(choices->front().resume_id, rid);
    EXPECT_FALSE(choices->front().fullname.empty());  // the title

    // The counters are read first and compared as differences, so the test does not depend on how
    // many applications the demo data gives job 4.
    const int64_t countBefore = count("SELECT countresume FROM job WHERE id = 4");
    const int comeBefore = ITF_Company().getCompanyCenterInfoByUser(company)->comeResume;
    ASSERT_TRUE(apply.applyJobByUser(applicant, 4, rid));
    // The repeat must fail without touching the counters. The next two checks would see a rise of
    // 2 if a refused application were still counted.
    EXPECT_FALSE(apply.applyJobByUser(applicant, 4, rid));
    EXPECT_EQ(count("SELECT countresume FROM job WHERE id = 4"), countBefore + 1);
    EXPECT_EQ(ITF_Company().getCompanyCenterInfoByUser(company)->comeResume, comeBefore + 1);
    auto mine = T_Interface().resumeApplyJobsByUsername(applicant.username, applicant.userpwd, rid, 0, 8);
    ASSERT_TRUE(mine);
    ASSERT_EQ(mine->size(), 1u);
    EXPECT_EQ(mine->front().replay_status, "企业未查看");
    // The company has not yet listed the applications for this job, so the row is still unseen.
    // The status text above says the same in words.
    EXPECT_EQ(mine->front().personal_look, 0);
    auto login =
        T_Interface().loginByUsername(applicant.username, applicant.userpwd, std::nullopt, std::nullopt);
    ASSERT_TRUE(login);
    // The login reply gives this number as text, hence the comparison with a string.
    EXPECT_EQ(login->apply_resume_num, "1");

    // Success returns the id of the new favourite, which the list repeats in its did field. A job
    // that is already kept returns 0.
    const int favourite = apply.collectJobByUser(applicant, 4);
    EXPECT_GT(favourite, 0);
    EXPECT_EQ(apply.collectJobByUser(applicant, 4), 0);
    EXPECT_EQ(
        T_Interface().resumeFavoritesByUsername(applicant.username, applicant.userpwd, 0, 10)->front().did,
        favourite);
    // The alerts come in the order of the calls: first the repeated application, then the repeated
    // favourite. The successful calls between them add none.
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{"您已经申请过该职位", "该职位已在收藏夹中"}));

    // A newly registered person has no resume, which is what the refusal of act "app" further down
    // needs.
    const T_User fresh = registerPerson("13600000003");
    // Each row breaks one condition: resume 1 belongs to another person, job 99999 does not exist,
    // and job 8 exists but has expired. Rows that test the job send the applicant's own resume, so
    // that the resume check lets them through.
    expectRefusals(applicant,
                   {
                       {"user_apply_jobs", {{"act", "app_save"}, {"rid", "1"}, {"jid", "5"}}, "简历不存在"},
                       {"user_apply_jobs",
                        {{"act", "app_save"}, {"rid", std::to_string(rid)}, {"jid", "99999"}},
                        "该职位不存在或已删除"},
                       {"user_apply_jobs",
                        {{"act", "app_save"}, {"rid", std::to_string(rid)}, {"jid", "8"}},
                        "该职位已过期，不能申请"},
                       {"user_favorites_job", {{"jid", "99999"}}, "该职位不存在或已删除"},
                   });
    expectRefusals(fresh, {{"user_apply_jobs", {{"act", "app"}}, "您还没有简历，请先创建简历"}});
    expectRefusals(
        company,
        {
            {"user_apply_jobs", {{"act", "app_save"}, {"rid", "1"}, {"jid", "4"}}, "该种用户不能申请职位"},
            {"user_favorites_job", {{"jid", "4"}}, "该种用户不能收藏职位"},
        });
    // A second resume of the same person cannot apply for the same job again.
    ASSERT_EQ(as("create_resume", applicant,
                 {{"act", "add"},
                  {"fullname", "第二份"},
                  {"sex_cn", "男"},
                  {"birthdate", "1990-01-01"},
                  {"education", "5"},
                  {"experience", "3"},
                  {"residence", "北京"},
                  {"telephone", "13600000009"},
                  {"email", "a@b.cn"},
                  {"current", "1"},
                  {"nature", "1"},
                  {"trade", "1"},
                  {"intention_jobs_id", "2.21"},
                  {"wage", "5"},
                  {"subsite_id", "4"},
                  {"district_cn", "北京"}})
                  .json["status"],
              1);
    // The highest id is the resume just created, as nothing else adds resumes between the two
    // statements.
    const std::string second = std::to_string(count("SELECT MAX(id) FROM resume"));
    expectRefusals(
        applicant,
        {{"user_apply_jobs", {{"act", "app_save"}, {"rid", second}, {"jid", "4"}}, "您已经申请过该职位"}});
    // Counts the rows by member and not by resume. One row proves that neither the repeat nor the
    // attempt with the second resume left anything behind.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM application WHERE jobs_id = 4 AND uid = (SELECT uid FROM member WHERE "
              "username = 'person07')"),
        1);
}

TEST_F(ListContract, TheCompanyWorkspaceListsAndTheirCounters) {
    ITF_Company client;
    // The four counters are first pinned to the demo data and then serve as the expected sizes of
    // the lists below, so lists and counters are checked against each other.
    auto centre = client.getCompanyCenterInfoByUser(company);
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->comeResume, 8);
    EXPECT_EQ(centre->downResume, 3);
    EXPECT_EQ(centre->interResume, 2);
    EXPECT_EQ(centre->favResume, 2);

    // Applications to one job; listing marks them seen.
    const int unseenJob = static_cast<int>(count(
        "SELECT MIN(a.jobs_id) FROM application a JOIN job j ON j.id = a.jobs_id WHERE j.company_id = 1 AND "
        "a.personal_look = 0"));
    // The job is taken from the data instead of being fixed. Without an application that is still
    // unseen, the checks on marking would pass while proving nothing, so the test stops here.
    ASSERT_GT(unseenJob, 0);
    // The shared tail of several queries. It begins with a space and ends in a condition, so a
    // SELECT fits in front of it and a further AND behind it.
    const std::string ofJob = " FROM application WHERE jobs_id = " + std::to_string(unseenJob);
    auto toJob = client.jobsApplyByUser(company, unseenJob, 0, 8);
    ASSERT_TRUE(toJob);
    // The page size of 8 cannot cut this list short, because the company has 8 applications over
    // all its jobs.
    ASSERT_EQ(static_cast<int64_t>(toJob->size()), count("SELECT COUNT(*)" + ofJob));
    for (const auto& row : *toJob) {
        EXPECT_EQ(row.jobs_id, unseenJob);
        EXPECT_GT(row.resume_id, 0);
        EXPECT_FALSE(row.fullname.empty());
        EXPECT_FALSE(row.display_name.empty());
        // stoi throws when the text does not begin with a number, and that fails the test too, so
        // an empty value needs no check of its own.
        EXPECT_GE(std::stoi(row.birthdate), 16);
        // The rows already show the new state, although the job was picked for having unseen
        // applications. The reply therefore does not lag behind the marking.
        EXPECT_EQ(row.personal_look, 1);
        EXPECT_EQ(row.apply_addtime.size(), 16u);
    }
    // The rows in the reply could be altered without being stored, so the database is asked as
    // well.
    EXPECT_EQ(count("SELECT COUNT(*)" + ofJob + " AND personal_look = 0"), 0);
    // Applications that carry a remark are left out here, because their status holds the text of
    // the remark. Those without one must now read as seen by the company.
    EXPECT_EQ(count("SELECT COUNT(*)" + ofJob + " AND reply_id = 0 AND reply_status <> '企业已查看'"), 0);

    // All applications, then filtered.
    auto all = client.allJobsApplyByUser(company, 0, 10, 0, 0, 0);
    ASSERT_TRUE(all);
    EXPECT_EQ(static_cast<int>(all->size()), centre->comeResume);
    EXPECT_EQ(all->front().apply_addtime.size(), 10u);  // cut to the day by the client
    auto job1 = client.allJobsApplyByUser(company, 0, 10, 1, 0, 0);
    ASSERT_TRUE(job1);
    EXPECT_EQ(job1->size(), 3u);
    auto suitable = client.allJobsApplyByUser(company, 0, 10, 0, 1, 0);
    ASSERT_TRUE(suitable);
    // Stops on an empty list, since the loop below would then pass without looking at anything.
    ASSERT_FALSE(suitable->empty());
    for (const auto& row : *suitable) EXPECT_EQ(row.replay_status, "合适");
    // The value comes from a resume that has applied to this company, so the filter is tested with
    // something that does occur. The expected number is counted with the same condition in the
    // database.
    const int experience = static_cast<int>(count("SELECT experience FROM resume WHERE id = 1"));
    auto byExperience = client.allJobsApplyByUser(company, 0, 10, 0, 0, experience);
    ASSERT_TRUE(byExperience);
    EXPECT_EQ(
        static_cast<int64_t>(byExperience->size()),
        count("SELECT COUNT(*) FROM application a JOIN job j ON j.id = a.jobs_id JOIN resume r ON r.id = "
              "a.resume_id WHERE j.company_id = 1 AND r.experience = " +
              std::to_string(experience)));
    EXPECT_TRUE(client.allJobsApplyByUser(company, 0, 10, 40, 0, 0)->empty());  // another company's job
    // The 8 applications fit on the first page of 10, so the second page is empty. Running past
    // the end is an empty list and not a refusal.
    EXPECT_TRUE(client.allJobsApplyByUser(company, 1, 10, 0, 0, 0)->empty());   // page 2

    // The flag picks the menu: 0 gives the company's jobs and 1 the remarks. The job menu has an
    // entry with id 0 for all jobs in front, hence the 1 added to the number of jobs, and deleted
    // jobs are left out.
    auto menu = client.auditJobByUser(company, 0);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->front().c_id, 0);
    EXPECT_EQ(menu->front().c_name, "全部职位");
    EXPECT_EQ(static_cast<int64_t>(menu->size()),
              1 + count("SELECT COUNT(*) FROM job WHERE company_id = 1 AND deleted = 0"));
    auto remarks = client.auditJobByUser(company, 1);
    ASSERT_TRUE(remarks);
    ASSERT_EQ(remarks->size(), 5u);
    EXPECT_EQ((*remarks)[2].c_id, 2);
    EXPECT_EQ((*remarks)[2].c_name, "不合适");

    auto downloads = client.downResumeByUser(company, 0, 8);
    ASSERT_TRUE(downloads);
    EXPECT_EQ(static_cast<int>(downloads->size()), centre->downResume);
    for (const auto& row : *downloads) {
        EXPECT_EQ(row.down_addtime.size(), 10u);
        // A download belongs to a resume and not to a job, so the job id stays 0. An invitation,
        // listed next, must name one.
        EXPECT_EQ(row.jobs_id, 0);
        EXPECT_FALSE(row.fullname.empty());
    }
    auto invitations = client.interviewByUser(company, 0, 8);
    ASSERT_TRUE(invitations);
    EXPECT_EQ(static_cast<int>(invitations->size()), centre->interResume);
    for (const auto& row : *invitations) {
        EXPECT_GT(row.jobs_id, 0);
        // The status text has to follow the is_reply flag, whichever of the two states the demo
        // row is in.
        EXPECT_EQ(row.replay_status, row.is_reply ? "已读" : "未读");
        EXPECT_EQ(row.apply_addtime.size(), 10u);
    }
    auto kept = client.favoritesByUser(company, 0, 8);
    ASSERT_TRUE(kept);
    EXPECT_EQ(static_cast<int>(kept->size()), centre->favResume);
    for (const auto& row : *kept) EXPECT_EQ(row.down_addtime, row.apply_addtime);

    // Asking directly for the applications to another company's job is refused. The filter of the
    // full list, given the same job 40, answered with an empty list instead.
    expectRefusals(company, {{"jobs_apply", {{"id", "40"}}, "职位不存在或无权操作"}});
    expectRefusals(person, {{"com_apply_jobs", {}, "该操作仅限企业会员"},
                            {"down_resume", {}, "该操作仅限企业会员"},
                            {"auditjobs", {{"act", "remark"}}, "该操作仅限企业会员"}});
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(ListContract, DownloadingKeepingAndRemarking) {
    ITF_Apply apply;
    ITF_Company client;
    const int rid = resumeOf("person08");
    const int download = apply.downloadResumeByUser(company, rid);
    EXPECT_GT(download, 0);
    // The repeated download returns 0 in place of a row id. The counter checked below goes from 3
    // to 4 and not to 5, so the repeat is not counted.
    EXPECT_EQ(apply.downloadResumeByUser(company, rid), 0);
    const int kept = apply.collectResumeByUser(company, rid);
    EXPECT_GT(kept, 0);
    EXPECT_EQ(apply.collectResumeByUser(company, rid), 0);
    // The newest entry stands first, which makes the row created above the front one. Its did is
    // the id that the download call returned.
    EXPECT_EQ(client.downResumeByUser(company, 0, 8)->front().did, download);
    EXPECT_EQ(client.favoritesByUser(company, 0, 8)->front().did, kept);
    EXPECT_EQ(client.getCompanyCenterInfoByUser(company)->downResume, 4);
    EXPECT_EQ(client.getCompanyCenterInfoByUser(company)->favResume, 3);
    // The person sees the company following, as downloaded.
    auto following = T_Interface().resumeAttentionMeByUsername("person08", "demo123", rid, 0, 8);
    ASSERT_TRUE(following);
    // The company has both downloaded and kept this resume but appears once, so the list is one of
    // companies and not of their actions.
    ASSERT_EQ(following->size(), 1u);
    EXPECT_EQ(following->front().is_down, "已下载");
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{"您已下载过该简历", "该简历已在收藏夹中"}));

    // A remark reaches the applicant's list and messages.
    const int applicantResume = resumeOf("person02");
    // The arguments after the resume are the job, the remark and its text. The return value is the
    // id of the remark, so 3 comes back for remark 3.
    EXPECT_EQ(apply.companyReplyByUser(company, applicantResume, 2, 3, "待定"), 3);
    auto applied = T_Interface().resumeApplyJobsByUsername("person02", "demo123", 0, 0, 8);
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->front().replay_status, "待定");
    EXPECT_EQ(applied->front().is_reply, 1);
    auto messages = T_Interface().pmsByUsername("person02", "demo123", 0, 8, 0);
    ASSERT_TRUE(messages);
    ASSERT_FALSE(messages->empty());
    // The message is put together from the job's title and the text of the remark. A change to
    // either wording on the service side shows up here.
    EXPECT_EQ(messages->front().message, "您申请的职位「前端开发工程师」收到企业回复：待定");
    EXPECT_EQ(messages->front().msgfromuidid, 2);

    const std::string privateResume = "2";  // demo_person's, applied nowhere
    expectRefusals(company, {
                                {"user_download_resume", {{"rid", "99999"}}, "简历不存在或已删除"},
                                {"user_download_resume", {{"rid", privateResume}}, "该简历已设为保密"},
                                {"user_favorites_resume", {{"rid", privateResume}}, "该简历已设为保密"},
                            });
    // All values are passed as text, so the table below can hold ids and remarks that are out of
    // range.
    const auto reply = [&](const std::string& pid, const std::string& job, const std::string& remark) {
        return Fields{{"act", "reply"}, {"pid", pid}, {"jobs_id", job}, {"reply_id", remark}};
    };
    // The reply operation names its password field "password".
    auto asReply = [&](const T_User& user, const Fields& fields) {
        Fields all = {{"mact", "reply"},
                      {"phonekey", "520831"},
                      {"username", user.username},
                      {"password", user.userpwd}};
        // The case's fields go behind the four common ones, which stay the same for every reply.
        all.insert(all.end(), fields.begin(), fields.end());
        return form(all);
    };
    struct Case {
        Fields fields;
        const char* message;
    };
    // The rows break one condition at a time: another company's job, an own job this resume was
    // not sent to, and two remarks outside the list. Job 2 with remark 3 was accepted above, so
    // the last two rows fail on the remark alone.
    const Case cases[] = {
        {reply(std::to_string(applicantResume), "40", "1"), "职位不存在或无权操作"},
        {reply(std::to_string(applicantResume), "1", "1"), "该简历未申请此职位"},
        {reply(std::to_string(applicantResume), "2", "5"), "请选择备注内容"},
        {reply(std::to_string(applicantResume), "2", "0"), "请选择备注内容"},
    };
    for (const auto& c : cases) {
        const Raw raw = asReply(company, c.fields);
        EXPECT_EQ(raw.json["status"], 0);
        EXPECT_EQ(raw.json["errormsg"], c.message);
    }
    // The account type decides here, as a person may not add a remark at all.
    EXPECT_EQ(asReply(person, reply("1", "1", "1")).json["errormsg"], "该种用户不能添加备注");
    expectRefusals(person, {{"user_download_resume", {{"rid", "3"}}, "该种用户不能下载简历"},
                            {"user_favorites_resume", {{"rid", "3"}}, "该种用户不能收藏简历"}});
    // A company without a profile keeps no resume.
    ASSERT_EQ(form({{"mact", "reg"},
                    {"phonekey", "520831"},
                    {"utype", "1"},
                    {"act", "email_reg"},
                    {"username", "bare_co"},
                    {"email", "bare@example.com"},
                    {"password", "secret1"},
                    {"password_two", "secret1"}})
                  .json["status"],
              1);
    expectRefusals(memberOf("bare_co", "secret1"),
                   {{"user_download_resume", {{"rid", std::to_string(rid)}}, "请先完善企业资料"}});
    // The lists of a company without a profile are answered with success and no rows, although
    // downloading was refused just above. A client can therefore open the workspace before the
    // profile exists.
    auto bareLists = client.downResumeByUser(memberOf("bare_co", "secret1"), 0, 8);
    ASSERT_TRUE(bareLists);
    EXPECT_TRUE(bareLists->empty());
}

}  // namespace
