/*
 * Supplies the member and job data that company request tests share, publishes jobs through the
 * real request class, and runs tables of scripted failures.
 */
#include "support/CompanyFixture.h"

namespace testsupport {

T_User acme() {
    T_User user;
    user.username = "acme";
    user.userpwd = "pw";
    return user;
}

T_AddJob filledJob() {
    T_AddJob job;
    job.ID = 31;
    job.add_mode = 1;
    job.jobs_name = "Rust开发工程师";
    job.nature = 3;
    job.nature_cn = "实习";
    job.topclass = 2;
    job.category = 21;
    job.subclass = 215;
    job.category_cn = "C++开发工程师";
    job.amount = 9;
    job.district = 104;
    job.sdistrict = 11;
    job.district_cn = "北京/海淀区";
    job.subsite_id = 4;
    job.wage = 8;
    job.wage_cn = "面议";
    job.education = 5;
    job.education_cn = "本科";
    job.experience = 7;
    job.experience_cn = "不限";
    job.contents = "负责存储引擎 & 工具链开发";
    job.contact = "李女士";
    job.telephone = "010-62345678";
    job.email = "hr@kelvaro.example";
    job.olddeadline = "1700000000";
    job.days = 30;
    job.addtime = "not sent";
    return job;
}

void publishAsDemoCompany(int count) {
    // The login's member is used for every publish, with the password filled in first. A failed
    // ASSERT leaves only this helper, not the calling test. A count of 0 logs in and publishes
    // nothing.
    auto employer = ITF_Company().loginByUsername("demo_company", "demo123", std::nullopt, std::nullopt);
    ASSERT_TRUE(employer);
    employer->userpwd = "demo123";
    for (int i = 0; i < count; ++i) {
        T_AddJob job = filledJob();
        job.jobs_name = "新岗位" + std::to_string(i);
        ASSERT_GT(ITF_Company().companyAddJobsByUser(*employer, job), 0) << job.jobs_name;
    }
}

void CompanyFixture::expectEachFailure(const std::vector<Failure>& rows) {
    for (const Failure& row : rows) {
        SCOPED_TRACE(row.what);
        // The reply must be scripted before the call that consumes it. EXPECT lets later rows run
        // after a mismatch, and the alerts must match in number, text and order.
        service.on(row.mact, row.act, row.reply);
        EXPECT_EQ(row.succeeded(company), row.success);
        EXPECT_EQ(takeAlerts(), row.alerts);
    }
}

}  // namespace testsupport
