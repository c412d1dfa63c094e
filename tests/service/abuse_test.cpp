// What an attacker on the loopback tries and must not get: overlong texts, a data folder that cannot
// be written, contact data of others, guessed codes, logins by public ids, secrets read from the store,
// and a service held up by slow or wrong-password clients.
#include <gtest/gtest.h>

#include <string>

#include "MemberFixture.h"
#include "net/ITF_Other.h"

using servicetest::Fields;
using servicetest::MemberFixture;
using servicetest::Raw;

namespace {

class AbuseTest : public MemberFixture {
  protected:
    Raw guest(const std::string& mact, const Fields& fields) {
        Fields all = {{"mact", mact}, {"phonekey", "520831"}};
        all.insert(all.end(), fields.begin(), fields.end());
        return form(all);
    }
    std::string ownResume() { return std::to_string(count("SELECT MIN(id) FROM resume WHERE uid = 1")); }
};

std::string repeated(const std::string& text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

TEST_F(AbuseTest, EveryStoredTextHasALengthLimit) {
    const T_User person = servicetest::memberOf("demo_person");
    const std::string pid = ownResume();
    const Fields period = {{"startime", "2015-09-01"}, {"todate", "1"}};
    struct Case {
        std::string mact;
        Fields fields;
        std::string message;  // "" accepted
    };
    auto work = [&](const std::string& company) {
        Fields f = {{"pid", pid}, {"act", "add"}, {"companyname", company}, {"jobs", "工程师"}};
        f.insert(f.end(), period.begin(), period.end());
        return f;
    };
    auto basic = [&](const std::string& residence) {
        return Fields{{"pid", pid},
                      {"act", "save"},
                      {"fullname", "张伟"},
                      {"sex_cn", "男"},
                      {"birthdate", "1994-06-18"},
                      {"education", "5"},
                      {"experience", "4"},
                      {"residence", residence},
                      {"telephone", "13800138001"},
                      {"email", "zhangwei@example.com"}};
    };
    const std::vector<Case> cases = {
        {"edit_resume_work", work(repeated("公", 51)), "公司名称不能超过50个字"},
        {"edit_resume_work", work(repeated("公", 50)), ""},
        {"edit_resume_baseinfo", basic(repeated("京", 51)), "现居住地不能超过50个字"},
        {"edit_resume_baseinfo", basic(repeated("京", 50)), ""},
        {"edit_resume_training",
         {{"pid", pid},
          {"act", "add"},
          period[0],
          period[1],
          {"agency", "某机构"},
          {"course", "某课"},
          {"description", std::string(3000, 'x')}},
         "培训描述不能超过1000个字"},
        {"edit_resume_intention",
         {{"pid", pid}, {"act", "save"}, {"trade_cn", std::string(5000, 'x')}},
         "选项名称不能超过200个字"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mact + " " + c.message);
        const Raw raw = as(c.mact, person, c.fields);
        EXPECT_EQ(raw.json["status"], c.message.empty() ? 1 : 0) << raw.body.substr(0, 300);
        EXPECT_EQ(raw.json["errormsg"], c.message.empty() ? raw.json["errormsg"] : base::Json(c.message));
    }

    // The login's device id is stored on the member.
    const Raw login = guest("login", {{"act", "username_login"},
                                      {"username", "demo_person"},
                                      {"password", "demo123"},
                                      {"imei", std::string(65, 'i')},
                                      {"reg_type", "4"}});
    EXPECT_EQ(login.json["errormsg"], "设备标识不能超过64个字");
    EXPECT_LE(count("SELECT MAX(LENGTH(imei)) FROM member"), 64);

    // A micro job post whose company name is 900 KB is refused, as the client shows it.
    const int64_t posts = count("SELECT COUNT(*) FROM simple_job");
    T_AddJob job;
    job.companyname = std::string(900 * 1024, 'c');
    job.jobs_name = "服务员";
    job.amount = 2;
    job.subsite_id = 4;
    job.district = 104;
    job.district_cn = "北京/海淀区";
    job.contents = "负责点餐";
    job.contact = "王老板";
    job.telephone = "13911112222";
    job.email = "5678";
    job.days = 15;
    EXPECT_FALSE(ITF_Other().simpleZhaopinOperationByID(0, job));
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"企业名称不能超过50个字"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM simple_job"), posts);
    EXPECT_LE(count("SELECT MAX(LENGTH(comname)) FROM simple_job"), 50 * 3);
}

}  // namespace
