// The client's company requests and uploads against the service, and their refusals.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

#include "ServiceFixture.h"
#include "base/Http.h"
#include "net/ITF_Company.h"
#include "net/ITF_Other.h"
#include "net/T_Interface.h"

using servicetest::Raw;
using servicetest::ServiceFixture;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Builds an account holding just a name and a password, with everything else left at T_User's
// defaults. The default password is the one the demo accounts here sign in with; accounts
// registered during a test pass their own.
T_User member(const char* name, const char* password = "demo123") {
    T_User user;
    user.username = name;
    user.userpwd = password;
    return user;
}

// Returns a job form the service accepts as it stands, so a test can publish it or change single
// fields. The "&" in the contents is deliberate: it separates fields in form encoding, so reading
// the text back intact shows it was escaped on the way.
T_AddJob newJob() {
    T_AddJob job;
    job.add_mode = 1;
    job.jobs_name = "Rust开发工程师";
    job.nature = 1;
    job.nature_cn = "全职";
    job.topclass = 2;
    job.category = 21;
    job.subclass = 215;
    job.category_cn = "C++开发工程师";
    job.amount = 2;
    job.district = 104;
    job.district_cn = "北京/海淀区";
    job.subsite_id = 4;
    job.wage = 7;
    job.wage_cn = "12000元/月以上";
    job.education = 5;
    job.education_cn = "本科";
    job.experience = 4;
    job.experience_cn = "3-5年";
    job.contents = "负责存储引擎 & 工具链开发";
    job.contact = "李女士";
    job.telephone = "010-62345678";
    job.email = "hr@kelvaro.example";
    return job;
}

// Adds two form builders to the service fixture, so that a refusal test can state just the field
// that differs from an acceptable request.
class CompanyContract : public ServiceFixture {
  protected:
    // Puts the request name and the sign-in fields in front of the caller's fields and posts the
    // whole. The password is fixed to demo123, so accounts registered in a test with another
    // password have to go through form() directly.
    Raw as(const char* mact, const char* username, Fields fields) {
        Fields all = {{"mact", mact}, {"phonekey", "520831"}, {"username", username}, {"userpwd", "demo123"}};
        all.insert(all.end(), fields.begin(), fields.end());
        return form(all);
    }
    // A job form of the demo company with one field replaced.
    Fields jobFields(const std::string& name, const std::string& value) {
        // The district, site and category ids have to fit together: subclass 221 lies under
        // category 22, and that under topclass 2. Changing one of them alone can therefore make
        // the form invalid.
        Fields fields = {{"act", "save"},
                         {"add_mode", "1"},
                         {"jobs_name", "测试工程师"},
                         {"nature", "1"},
                         {"topclass", "2"},
                         {"category", "22"},
                         {"subclass", "221"},
                         {"amount", "1"},
                         {"district", "104"},
                         {"subsite_id", "4"},
                         {"wage", "5"},
                         {"education", "4"},
                         {"experience", "3"},
                         {"contents", "测试"},
                         {"contact", "王"},
                         {"telephone", "13910000001"},
                         {"email", ""}};
        // Replaces the value in place, keeping the field order. A name that isn't in the list
        // changes nothing and raises no error, so a mistyped field would send the unchanged form.
        for (auto& [key, current] : fields) {
            if (key == name) current = value;
        }
        return fields;
    }
};

// Follows one new company from registration through an absent profile to a saved one, then tries
// two name changes that must be refused. The steps depend on each other, which is why the early
// ones are ASSERTs.
TEST_F(CompanyContract, ProfileReadCreateAndSave) {
    ITF_Company company;
    auto profile = company.companyProfileByUser(member("demo_company"), std::nullopt);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->ID, 1);
    EXPECT_FALSE(profile->companyname.empty());
    EXPECT_FALSE(profile->contact.empty());
    EXPECT_NE(profile->lat, 0);

    // A new company member has none, then creates one.
    ASSERT_TRUE(company.loginByUsername("demo_company", "demo123", std::nullopt, std::nullopt));
    auto fresh = member("13500000031", "secret1");
    // The code has to be requested first: phone_reg below submits the one that lastCode() finds
    // for this number.
    ASSERT_EQ(form({{"mact", "reg"},
                    {"phonekey", "520831"},
                    {"act", "send_code"},
                    {"utype", "1"},
                    {"mobile", "13500000031"}})
                  .json["status"],
              1);
    ASSERT_EQ(form({{"mact", "reg"},
                    {"phonekey", "520831"},
                    {"utype", "1"},
                    {"act", "phone_reg"},
                    {"verifycode", lastCode("13500000031")},
                    {"mobile", "13500000031"},
                    {"password", "secret1"}})
                  .json["status"],
              1);
    // A missing profile is an ordinary answer, not an error: the result is empty, and the alert
    // check further down confirms that the user was shown nothing.
    EXPECT_FALSE(company.companyProfileByUser(fresh, std::nullopt));
    auto centre = company.getCompanyCenterInfoByUser(fresh);
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->profile, 0);
    // Starting from the demo company's profile fills every required field. ID goes back to 0 so
    // the copy doesn't carry the other company's id, and the name must change because names are
    // unique.
    T_Company mine = *profile;
    mine.ID = 0;
    mine.companyname = "新公司 & 合伙人";
    mine.district = 5;
    mine.sdistrict = 202;
    // Left blank so that the text read back, "上海/徐汇区", can only have been derived from the ids 5
    // and 202.
    mine.district_cn = "";
    ASSERT_TRUE(company.companyProfileByUser(fresh, mine));
    auto saved = company.companyProfileByUser(fresh, std::nullopt);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->companyname, "新公司 & 合伙人");
    EXPECT_EQ(saved->district_cn, "上海/徐汇区");
    EXPECT_NEAR(saved->lon, 121.4365, 0.01);
    // The centre is read again because the earlier copy was taken before the save; its profile
    // flag must go from 0 to 1.
    centre = company.getCompanyCenterInfoByUser(fresh);
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->profile, 1);
    EXPECT_EQ(centre->companyName, "新公司 & 合伙人");
    EXPECT_TRUE(takeAlerts().empty());

    // Another company's name, the certified company's name.
    mine.companyname = profile->companyname;
    EXPECT_FALSE(company.companyProfileByUser(fresh, mine));
    // Differs from the stored profile in the name alone, so the refusal can have no other cause.
    T_Company renamed = *profile;
    renamed.companyname = "改名公司";
    EXPECT_FALSE(company.companyProfileByUser(member("demo_company"), renamed));
    // Compares the whole list, so both the order of the two refusals and the absence of further
    // alerts are checked.
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{"该企业名称已被注册", "企业已认证，不能修改企业名称"}));
}

TEST_F(CompanyContract, ProfileRefusals) {
    // Base form from which each case changes one field. The name is one that isn't refused as
    // taken, and district 4 is the parent that sdistrict 104 needs.
    const Fields good = {{"companyname", "北京京城物流有限公司"},
                         {"nature", "2"},
                         {"trade", "1"},
                         {"scale", "3"},
                         {"district", "4"},
                         {"sdistrict", "104"},
                         {"address", "某路1号"},
                         {"contents", "简介"},
                         {"contact", "王"},
                         {"telephone", "13912345678"},
                         {"email", "a@b.cn"},
                         {"act", "save"}};
    struct Case {
        const char* field;
        const char* value;
        const char* message;
    };
    // For the choice fields, 0 means nothing was chosen and 99 is an id that doesn't exist, and
    // the two get different messages. The text "(null)" counts as empty. 104 is accepted as
    // sdistrict but not as district, and 201 is refused because it doesn't belong to district 4.
    const Case cases[] = {
        {"companyname", "", "请填写企业名称"},
        {"companyname", "北京华信软件股份有限公司", "该企业名称已被注册"},
        {"companyname", "(null)", "请填写企业名称"},
        {"nature", "0", "请选择企业性质"},
        {"nature", "99", "企业性质选项无效"},
        {"trade", "0", "请选择所属行业"},
        {"trade", "99", "所属行业选项无效"},
        {"scale", "0", "请选择企业规模"},
        {"scale", "99", "企业规模选项无效"},
        {"district", "104", "请选择所在地区"},
        {"sdistrict", "201", "所在地区选项无效"},
        {"address", "", "请填写详细地址"},
        {"contents", "(null)", "请填写企业简介"},
        {"contact", "", "请填写联系人"},
        {"telephone", "", "请填写联系电话"},
        {"telephone", "phone", "联系电话格式不正确"},
        {"email", "", "请填写联系邮箱"},
        {"email", "nope", "邮箱格式不正确"},
    };
    for (const Case& c : cases) {
        // Names the case in failure output, as the EXPECTs below let the loop run on after a
        // mismatch.
        SCOPED_TRACE(c.message);
        // A fresh copy for each case, so one case's bad value can't reach the next.
        Fields fields = good;
        for (auto& [key, value] : fields) {
            if (key == c.field) value = c.value;
        }
        const auto raw = as("profile", "hr03", fields);
        EXPECT_EQ(raw.json["status"], 0);
        EXPECT_EQ(raw.json["errormsg"], c.message);
    }
    // 51 characters is one over the limit. Nature, trade and the rest are missing too, yet the
    // length is what gets reported, so the name is checked before them.
    auto raw = as("profile", "hr03", {{"companyname", std::string(51, 'x')}, {"act", "save"}});
    EXPECT_EQ(raw.json["errormsg"], "企业名称不能超过50个字");
    raw = as("profile", "demo_person", {{"act", "get"}});
    EXPECT_EQ(raw.json["errormsg"], "该操作仅限企业会员");
}

// Takes one job through its life in order: publish, list, load, edit, search, refresh, delete.
// Every step works on the id returned by publishing, and the last ones check that nothing of the
// job remains reachable.
TEST_F(CompanyContract, PublishEditRefreshAndDeleteAJob) {
    ITF_Company company;
    const T_User demo = member("demo_company");
    // Without a job the call returns 1 on success; with one, as on the next line, it returns the
    // new job's id.
    EXPECT_EQ(company.companyAddJobsByUser(demo, std::nullopt), 1);
    const int id = company.companyAddJobsByUser(demo, newJob());
    ASSERT_GT(id, 0);

    auto own = company.jobListByUser(demo, 0, 10);
    ASSERT_TRUE(own);
    ASSERT_FALSE(own->empty());
    EXPECT_EQ(own->front().ID, id);
    EXPECT_EQ(own->front().jobs_name, "Rust开发工程师");

    // Passing no job loads the stored one for editing; passing a job, as below, saves it.
    auto loaded = company.editJobsByUser(demo, id, std::nullopt);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->contents, "负责存储引擎 & 工具链开发");
    EXPECT_EQ(loaded->subsite_id, 4);
    EXPECT_EQ(loaded->days, 30);
    EXPECT_FALSE(loaded->olddeadline.empty());
    T_AddJob edited = *loaded;
    edited.jobs_name = "Rust高级工程师";
    edited.subsite_id = 0;  // an edit without a site keeps the job's
    // The id argument is 0 here, so the job to save is identified by the struct, which was copied
    // from the loaded one.
    auto saved = company.editJobsByUser(demo, 0, edited);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->jobs_name, "Rust高级工程师");
    EXPECT_EQ(saved->subsite_id, 4);
    // Editing must not extend the job's run: the deadline stays what it was before the save.
    EXPECT_EQ(saved->olddeadline, loaded->olddeadline);

    // The lower-case keyword has to match "Rust高级工程师", so the search ignores case. Exactly one hit
    // also shows that the edit changed the job instead of adding a second.
    auto found = ITF_Other().searchJobByStart(0, 10, "", "", "", 0, 0, 0, 0, "rust", 4);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front().jobs_id, id);

    // Refreshing: too soon after publishing, then allowed.
    EXPECT_FALSE(company.refreshJobByUser(demo, id));
    // Moves the service's time on by an hour instead of waiting, which is enough for the refresh
    // to be allowed.
    advance(3600);
    EXPECT_EQ(company.refreshJobByUser(demo, id), "职位刷新成功");
    EXPECT_TRUE(company.deleteJobsBy(demo, id));
    EXPECT_FALSE(company.jobsShowByID(id));
    EXPECT_FALSE(company.deleteJobsBy(demo, id));
    // Job 1 is requested through a different company's account. The reply is the same as for a
    // deleted job, so it doesn't reveal whether the job exists.
    EXPECT_FALSE(company.editJobsByUser(member("hr02"), 1, std::nullopt));
    // Three alerts for four refusals: viewing the deleted job, deleting it twice and editing as
    // hr02. The early refresh returned empty without raising one.
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{"该职位不存在或已删除", "职位不存在或无权操作",
                                                      "职位不存在或无权操作"}));
    auto again = ITF_Other().searchJobByStart(0, 10, "", "", "", 0, 0, 0, 0, "rust", 4);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->empty());
}

TEST_F(CompanyContract, JobRefusals) {
    struct Case {
        const char* field;
        const char* value;
        const char* message;
    };
    // Numeric cases sit just outside their range: 0 and 1000 for an amount of 1 to 999. The long
    // name has 31 characters against a limit of 30. Subclass 211 is refused because the form's
    // category is 22, not because of its format.
    const Case cases[] = {
        {"add_mode", "2", "发布模式不正确"},
        {"jobs_name", "", "请填写职位名称"},
        {"jobs_name", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一",
         "职位名称不能超过30个字"},
        {"nature", "0", "请选择职位性质"},
        {"nature", "9", "职位性质选项无效"},
        {"topclass", "0", "请选择职位类别"},
        {"category", "31", "职位类别选项无效"},
        {"subclass", "211", "职位类别选项无效"},
        {"amount", "0", "招聘人数应为1-999人"},
        {"amount", "1000", "招聘人数应为1-999人"},
        {"subsite_id", "77", "请选择工作地区"},
        {"district", "9999", "工作地区选项无效"},
        {"wage", "0", "请选择薪资待遇"},
        {"wage", "99", "薪资待遇选项无效"},
        {"education", "0", "请选择学历要求"},
        {"education", "99", "学历要求选项无效"},
        {"experience", "0", "请选择工作经验"},
        {"experience", "99", "工作经验选项无效"},
        {"contents", "", "请填写职位描述"},
        {"contact", "", "请填写联系人"},
        {"telephone", "", "请填写联系电话"},
        {"telephone", "12", "联系电话格式不正确"},
        {"email", "x@y", "邮箱格式不正确"},
    };
    // Taken before the refused forms are sent and compared afterwards, which shows that none of
    // them left a row behind.
    const int64_t jobs = count("SELECT COUNT(*) FROM job");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Fields fields = jobFields(c.field, c.value);
        if (std::string(c.field) == "district") fields.push_back({"subsite_id", "4"});
        // A valid district decides the site by itself, as the moved job below shows. It is set to
        // 0 here so that the unknown site 77 is what gets judged.
        if (std::string(c.field) == "subsite_id") {
            for (auto& [key, value] : fields) {
                if (key == "district") value = "0";
            }
        }
        const auto raw = as("add_jobs", "demo_company", fields);
        EXPECT_EQ(raw.json["status"], 0);
        EXPECT_EQ(raw.json["errormsg"], c.message);
    }
    // 2001 characters, one over the limit.
    const auto long_contents = as("add_jobs", "demo_company", jobFields("contents", std::string(2001, 'x')));
    EXPECT_EQ(long_contents.json["errormsg"], "职位描述不能超过2000个字");
    EXPECT_EQ(count("SELECT COUNT(*) FROM job"), jobs);
    // A district of another site moves the job to the district's site.
    const auto moved = as("add_jobs", "demo_company", jobFields("district", "202"));
    // Stops here if publishing failed, printing the reply, because the next check reads the new id
    // from it.
    ASSERT_EQ(moved.json["status"], 1) << moved.body;
    // The form asked for site 4, but district 202 belongs to site 5, and the stored row must hold
    // 5.
    EXPECT_EQ(count("SELECT subsite_id FROM job WHERE id = " +
                    std::to_string(moved.json["data"]["pid"].get<int>())),
              5);
    // Without a profile; as a person.
    EXPECT_EQ(form({{"mact", "add_jobs"}, {"phonekey", "520831"}, {"username", "new_co"}, {"act", "add"}})
                  .json["errormsg"],
              "用户名或密码错误，请重新登录");
    EXPECT_EQ(as("add_jobs", "demo_person", {{"act", "add"}}).json["errormsg"], "该操作仅限企业会员");
    // The message about expiry, not about ownership, shows that job 8 is the company's own;
    // refreshing can't bring an expired job back.
    EXPECT_EQ(as("refresh_job", "demo_company", {{"id", "8"}}).json["errormsg"],
              "职位已过期，请修改后重新发布");
}

// Registers by email, which needs no code but wants the password twice. The account then signs in
// correctly, so the refusal comes from the missing profile alone.
TEST_F(CompanyContract, CompanyWithoutProfileCannotPublish) {
    ASSERT_EQ(form({{"mact", "reg"},
                    {"phonekey", "520831"},
                    {"utype", "1"},
                    {"act", "email_reg"},
                    {"username", "new_co"},
                    {"email", "new_co@example.com"},
                    {"password", "secret1"},
                    {"password_two", "secret1"}})
                  .json["status"],
              1);
    // Asking to add a job is refused already at this point, before any job field has been sent.
    const auto raw = form({{"mact", "add_jobs"},
                           {"phonekey", "520831"},
                           {"username", "new_co"},
                           {"userpwd", "secret1"},
                           {"act", "add"}});
    EXPECT_EQ(raw.json["errormsg"], "请先完善企业资料");
}

// Uploads each kind of file through the client, checks the paths recorded in the database, then
// fetches files over HTTP and compares them byte for byte.
TEST_F(CompanyContract, UploadsOfAvatarPhotoLogoAndVideo) {
    T_Interface person;
    ASSERT_TRUE(person.loginByUsername("demo_person", "demo123", std::nullopt, std::nullopt));
    // The number picks the target: 0 stores the member's avatar, 1 the resume photo, and 1 with
    // the final true the resume video.
    EXPECT_TRUE(person.personalPhotoByUsername("demo_person", "demo123", 0, servicetest::pngBytes(500)));
    EXPECT_TRUE(person.personalPhotoByUsername("demo_person", "demo123", 1, servicetest::jpegBytes(500)));
    const auto video = serviceData.path() / "20240521093015.mp4";
    const std::string movie = servicetest::movieBytes(4000);
    {
        // The inner block closes the stream, so all bytes are on disk before the upload opens the
        // file by its path.
        std::ofstream out(video, std::ios::binary);
        out << movie;
    }
    EXPECT_TRUE(person.personalPhotoByUsername("demo_person", "demo123", 1, video, true));
    auto centre = person.getUserCenterInfByUser(member("demo_person"));
    ASSERT_TRUE(centre);
    EXPECT_NE(centre->photoImg.find("/data/upload/avatar/"), std::string::npos);

    ITF_Company company;
    ASSERT_TRUE(company.loginByUsername("demo_company", "demo123", std::nullopt, std::nullopt));
    const Outcome logo =
        company.companyPhotoByUsername("demo_company", "demo123", servicetest::pngBytes(300));
    EXPECT_TRUE(logo);
    EXPECT_EQ(logo.message, "企业LOGO上传成功");
    EXPECT_TRUE(takeAlerts().empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM member WHERE uid = 2 AND logo LIKE 'upload/logo/%.png'"), 1);
    // Both conditions must hold for the same row, so uploading the video didn't displace the
    // photo. The endings also show that each file kept an extension fitting its kind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM resume WHERE id = 1 AND photo LIKE 'upload/photo/%.jpg' AND "
                    "video LIKE 'upload/video/%.mp4'"),
              1);

    // The stored files come back by GET with their kind, the video by ranges.
    httplib::Client client("127.0.0.1", service->port());
    // photoImg may have a host in front, while this client takes a path, so everything before
    // "/data/" is cut off.
    auto avatar = client.Get(centre->photoImg.substr(centre->photoImg.find("/data/")).c_str());
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->status, 200);
    EXPECT_EQ(avatar->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(avatar->body, servicetest::pngBytes(500));
    std::string path;
    {
        // The service runs alongside the test, so its database is read under the store's mutex.
        // The block releases it before the next request goes out.
        std::lock_guard lock(service->store().mutex());
        path = service->store().db().execAndGet("SELECT video FROM resume WHERE id = 1").getString();
    }
    // Both ends of a byte range are included, so 100-199 is 100 bytes, the same as substr(100,
    // 100).
    auto part = client.Get(("/data/" + path).c_str(), {{"Range", "bytes=100-199"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->get_header_value("Content-Type"), "video/mp4");
    EXPECT_EQ(part->body, movie.substr(100, 100));
    // Paths that climb out of the data folder, a file that doesn't exist and the folder itself
    // must all get the same 404.
    for (const char* bad :
         {"/data/../kelvaro.db", "/data/upload/../../kelvaro.db", "/data/nothing.png", "/data/"}) {
        auto missing = client.Get(bad);
        ASSERT_TRUE(missing);
        EXPECT_EQ(missing->status, 404) << bad;
    }
}

TEST_F(CompanyContract, UploadWithoutSessionLogsInSilentlyAndSendsAgain) {
    T_User stored = member("demo_person");
    stored.utype = 2;
    // The account is remembered on the client while the cookies are cleared, so the upload starts
    // with known credentials but no session.
    InitData::setUser(stored);
    base::http::clearCookies();
    EXPECT_TRUE(
        T_Interface().personalPhotoByUsername("demo_person", "demo123", 0, servicetest::pngBytes(64)));
    EXPECT_TRUE(takeAlerts().empty());
    // The row proves that the image was stored after the silent login, not just that the call
    // reported success.
    EXPECT_EQ(count("SELECT COUNT(*) FROM member WHERE uid = 1 AND photo LIKE 'upload/avatar/%'"), 1);
}

}  // namespace
