// What one company may do to persons in a day or an hour: downloads, which show a resume's contact
// data, and remarks, each of which sends the applicant a site message. Both are bounded per company
// and per client address or applicant, and refused in the script's own words beyond that.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemberFixture.h"

using servicetest::Fields;
using servicetest::MemberFixture;
using servicetest::Raw;

namespace {

class CompanyShares : public MemberFixture {
  protected:
    // The values of the first column of the rows `sql` gives.
    std::vector<int64_t> column(const std::string& sql) {
        std::lock_guard lock(service->store().mutex());
        SQLite::Statement query(service->store().db(), sql);
        std::vector<int64_t> values;
        while (query.executeStep()) values.push_back(query.getColumn(0).getInt64());
        return values;
    }
    std::string text(const std::string& sql) {
        std::lock_guard lock(service->store().mutex());
        return service->store().db().execAndGet(sql).getString();
    }
    // Public resumes the company (of member `username`) has not downloaded.
    std::vector<int64_t> notDownloaded(const std::string& username) {
        return column(
            "SELECT r.id FROM resume r WHERE r.display = 1 AND r.id NOT IN (SELECT d.resume_id FROM "
            "resume_download d JOIN company c ON c.id = d.company_id JOIN member m ON m.uid = c.uid WHERE "
            "m.username = '" +
            username + "') AND NOT EXISTS (SELECT 1 FROM shield s WHERE s.pid = r.id) ORDER BY r.id");
    }
    Raw download(const std::string& source, const std::string& company, int64_t rid) {
        return from(source, "user_download_resume",
                    {{"username", company}, {"userpwd", "demo123"}, {"rid", std::to_string(rid)}});
    }
    Raw remark(const std::string& source, int64_t pid, int64_t job, int remark) {
        static const char* const kTexts[] = {"", "合适", "不合适", "待定", "未接通"};
        return from(source, "reply",
                    {{"act", "reply"},
                     {"username", "demo_company"},
                     {"password", "demo123"},
                     {"pid", std::to_string(pid)},
                     {"jobs_id", std::to_string(job)},
                     {"reply_id", std::to_string(remark)},
                     {"reply_id_cn", kTexts[remark]}});
    }
};

TEST_F(CompanyShares, DownloadsAreBoundedPerCompanyAndAddressADay) {
    config.downloadsPerCompanyDay = 3;
    config.downloadsPerAddressDay = 5;
    restartService();
    // Another company's member.
    const std::string other = text(
        "SELECT m.username FROM company c JOIN member m ON m.uid = c.uid WHERE m.username <> 'demo_company' "
        "ORDER BY c.id LIMIT 1");
    const std::vector<int64_t> fresh = notDownloaded("demo_company");
    ASSERT_GE(fresh.size(), 6u);
    const std::string kSpent = "今日下载简历次数已达上限，请明天再试";
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(download("127.0.5.1", "demo_company", fresh[i]).json["errormsg"],
                  "下载成功，可查看联系方式");
    const int64_t downloads = count("SELECT COUNT(*) FROM resume_download");
    const Raw spent = download("127.0.5.1", "demo_company", fresh[3]);
    EXPECT_EQ(spent.json["status"], 0);
    EXPECT_EQ(spent.json["errormsg"], kSpent);
    // From another address too: the share is the company's.
    EXPECT_EQ(download("127.0.5.2", "demo_company", fresh[3]).json["errormsg"], kSpent);
    EXPECT_EQ(count("SELECT COUNT(*) FROM resume_download"), downloads);
    // A resume downloaded before is no new download: told so, never charged, and its contact data
    // still shows to the company that downloaded it.
    EXPECT_EQ(download("127.0.5.1", "demo_company", fresh[0]).json["errormsg"], "您已下载过该简历");
    const Raw shown =
        from("127.0.5.1", "show_resume", {{"pid", std::to_string(fresh[0])}}, sessionOf("demo_company"));
    ASSERT_EQ(shown.json["status"], 1) << shown.body;
    EXPECT_TRUE(shown.json["data"]["contact"].is_object()) << shown.body;
    // The address's share is all its companies'.
    EXPECT_EQ(download("127.0.5.1", other, fresh[3]).json["errormsg"], "下载成功，可查看联系方式");
    EXPECT_EQ(download("127.0.5.1", other, fresh[4]).json["errormsg"], "下载成功，可查看联系方式");
    EXPECT_EQ(download("127.0.5.1", other, fresh[5]).json["errormsg"], kSpent);
    EXPECT_EQ(download("127.0.5.3", other, fresh[5]).json["errormsg"], "下载成功，可查看联系方式");
    // A day later the shares are whole again.
    advance(86400);
    EXPECT_EQ(download("127.0.5.1", "demo_company", fresh[3]).json["errormsg"], "下载成功，可查看联系方式");
}

TEST_F(CompanyShares, RemarksAndTheirMessagesAreBoundedPerCompanyAndApplicant) {
    config.remarksPerCompanyHour = 6;
    config.remarksPerApplicantDay = 3;
    restartService();
    // The applications to demo_company's jobs, one per applicant.
    const std::vector<int64_t> resumes = column(
        "SELECT MIN(a.resume_id) FROM application a JOIN job j ON j.id = a.jobs_id JOIN member m ON "
        "m.uid = j.uid WHERE m.username = 'demo_company' GROUP BY a.uid ORDER BY a.uid");
    ASSERT_GE(resumes.size(), 3u);
    auto jobOf = [&](int64_t resume) {
        return column(
                   "SELECT MIN(a.jobs_id) FROM application a JOIN job j ON j.id = a.jobs_id JOIN member m "
                   "ON m.uid = j.uid WHERE m.username = 'demo_company' AND a.resume_id = " +
                   std::to_string(resume))
            .at(0);
    };
    auto messagesTo = [&](int64_t resume) {
        return count("SELECT COUNT(*) FROM pms WHERE msgtouid = (SELECT uid FROM resume WHERE id = " +
                     std::to_string(resume) + ")");
    };
    const int64_t first = resumes[0];
    const int64_t before = messagesTo(first);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(remark("127.0.6.1", first, jobOf(first), 1 + i).json["errormsg"], "添加备注成功");
    const Raw fourth = remark("127.0.6.1", first, jobOf(first), 4);
    EXPECT_EQ(fourth.json["status"], 0);
    EXPECT_EQ(fourth.json["errormsg"], "对该求职者的备注次数过多，请明天再试");
    EXPECT_EQ(messagesTo(first), before + 3);
    // The company's other applicants get theirs until the company has made its remarks of the hour.
    EXPECT_EQ(remark("127.0.6.1", resumes[1], jobOf(resumes[1]), 2).json["errormsg"], "添加备注成功");
    EXPECT_EQ(remark("127.0.6.2", resumes[1], jobOf(resumes[1]), 3).json["errormsg"], "添加备注成功");
    EXPECT_EQ(remark("127.0.6.2", resumes[2], jobOf(resumes[2]), 1).json["errormsg"], "添加备注成功");
    const int64_t messages = messagesTo(resumes[2]);
    const Raw busy = remark("127.0.6.3", resumes[2], jobOf(resumes[2]), 2);
    EXPECT_EQ(busy.json["errormsg"], "备注次数过多，请一小时后再试");
    EXPECT_EQ(messagesTo(resumes[2]), messages);
    // An hour later the company remarks again, but the first applicant only the next day.
    advance(3600);
    EXPECT_EQ(remark("127.0.6.1", resumes[2], jobOf(resumes[2]), 2).json["errormsg"], "添加备注成功");
    EXPECT_EQ(remark("127.0.6.1", first, jobOf(first), 4).json["errormsg"],
              "对该求职者的备注次数过多，请明天再试");
    advance(86400);
    EXPECT_EQ(remark("127.0.6.1", first, jobOf(first), 4).json["errormsg"], "添加备注成功");
}

}  // namespace
