// The client's requests for news, job fairs, micro job posts and micro resumes, feedback, the about
// texts and the version check against the service; and their refusals.
#include <gtest/gtest.h>

#include "MemberFixture.h"
#include "net/ITF_Apply.h"
#include "net/ITF_Company.h"
#include "net/ITF_Other.h"
#include "net/T_Interface.h"

using servicetest::Fields;
using servicetest::MemberFixture;
using servicetest::Raw;

namespace {

// Holds what requests without a login need: a raw sender, a check for refusals, and valid records
// that a test changes in one place to provoke one particular answer.
class PostContract : public MemberFixture {
  protected:
    // Puts the two fields common to these requests in front of the given ones and returns the
    // reply unprocessed. No user name or password is added, which sets it apart from the requests
    // made for a member.
    Raw guest(const std::string& mact, const Fields& fields) {
        Fields all = {{"mact", mact}, {"phonekey", "520831"}};
        all.insert(all.end(), fields.begin(), fields.end());
        return form(all);
    }
    // Expects status 0 and the exact text for each row. The checks do not stop the loop, so one
    // wrong message does not hide the rows after it, and the body is printed with a failure.
    void expectGuestRefusals(const std::vector<Refused>& rows) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.mact + ": " + row.message);
            const Raw raw = guest(row.mact, row.fields);
            EXPECT_EQ(raw.json["status"], 0) << raw.body;
            EXPECT_EQ(raw.json["errormsg"], row.message) << raw.body;
        }
    }
    // A complete job post that the service accepts. Tests take a copy and change single fields;
    // the id is set by those that save an existing post.
    static T_AddJob microJob() {
        T_AddJob job;
        job.companyname = "海淀区小面馆";
        job.jobs_name = "服务员";
        job.amount = 2;
        job.subsite_id = 4;
        job.district = 104;
        job.district_cn = "北京/海淀区";
        job.contents = "负责点餐 & 传菜，包吃住。";
        job.contact = "王老板";
        job.telephone = "13911112222";
        job.email = "5678";  // the management password
        job.days = 15;
        return job;
    }
    // A complete micro resume that the service accepts. As in the job post, the email field
    // carries the management password, so changing it later leads to a refused save.
    static T_Resume microResume() {
        T_Resume r;
        r.fullname = "小赵";
        r.sex = 1;
        r.sex_cn = "男";
        r.birthdate = "1999-05-04";
        r.experience = 3;
        r.experience_cn = "1-3年";
        r.intention_jobs = "厨师";
        r.subsite_id = 5;
        r.district = 202;
        r.district_cn = "上海/徐汇区";
        r.specialty = "会做川菜";
        r.telephone = "13522229999";
        r.email = "abcd";
        // The validity in days. The publishing test finds the deadline 7 days after the test's
        // clock.
        r.tpl = 7;
        return r;
    }
    // A micro job post form with one field replaced.
    static Fields microJobFields(const std::string& name, const std::string& value) {
        Fields fields = {{"act", "add"},       {"comname", "某店"}, {"jobname", "店员"},
                         {"amount", "1"},      {"district", "104"}, {"sdistrict", "0"},
                         {"detailed", "要求"}, {"contact", "王"},   {"tel", "13911112222"},
                         {"pwd", "1234"},      {"validity", "7"},   {"subsite_id", "4"}};
        // The fields are bound by reference, so the assignment changes the list itself. A name
        // that is not in the list changes nothing, which makes an empty name the way to get the
        // plain form.
        for (auto& [key, current] : fields) {
            if (key == name) current = value;
        }
        return fields;
    }
};

TEST_F(PostContract, NewsListsByCategoryAndSiteAndShowsOneItem) {
    ITF_Other other;
    // The page of 30 is larger than the 24 items, so front and back are the newest and oldest of
    // all news.
    auto all = other.newsByStart(0, 30, 0, 0);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 24u);
    EXPECT_EQ(all->front().ID, count("SELECT id FROM news ORDER BY addtime DESC, id DESC LIMIT 1"));
    EXPECT_EQ(all->back().ID, count("SELECT id FROM news ORDER BY addtime ASC, id ASC LIMIT 1"));
    for (const auto& item : *all) {
        EXPECT_FALSE(item.title.empty());
        // The list shows a preview of at most 60 characters. A UTF-8 character takes up to 4 bytes
        // and size counts bytes, so the bound is 240.
        EXPECT_LE(item.content.size(), 60u * 4);
        EXPECT_EQ(item.content.find('\n'), std::string::npos);
    }
    auto category = other.newsByStart(0, 30, 2, 0);
    ASSERT_TRUE(category);
    EXPECT_EQ(category->size(), 6u);
    for (const auto& item : *category) EXPECT_EQ(item.type, "2");
    auto site = other.newsByStart(0, 30, 0, 4);
    ASSERT_TRUE(site);
    // A site shows its own news together with the items stored under site 0. The check below makes
    // sure that the news of the remaining sites is left out.
    EXPECT_EQ(static_cast<int64_t>(site->size()),
              count("SELECT COUNT(*) FROM news WHERE subsite_id IN (0, 4)"));
    EXPECT_LT(site->size(), all->size());

    const int id = all->front().ID;
    // Read after the listings and right before the item is opened, so the difference of 1 belongs
    // to that one request.
    const int64_t clicks = count("SELECT click FROM news WHERE id = " + std::to_string(id));
    auto item = other.newsShowByID(id);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, all->front().title);
    // The full text must be longer than the preview in the list. This relies on the newest demo
    // item being longer than a preview.
    EXPECT_GT(item->content.size(), all->front().content.size());
    EXPECT_EQ(count("SELECT click FROM news WHERE id = " + std::to_string(id)), clicks + 1);
    EXPECT_FALSE(other.newsShowByID(99999));
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"该资讯不存在或已删除"});
}

TEST_F(PostContract, JobFairsByTimeRangeAndOneFair) {
    ITF_Other other;
    // Per site: one running today and tomorrow, one in ten days, one held twenty days ago.
    auto today = other.jobfairByStart(0, 8, 1, 4);
    ASSERT_TRUE(today);
    ASSERT_EQ(today->size(), 1u);
    // The range is given in days: 1 finds the fair that is running, 30 also the one in ten days. A
    // range of 0 turns to fairs already held and finds the one of twenty days ago.
    auto month = other.jobfairByStart(0, 8, 30, 4);
    ASSERT_TRUE(month);
    ASSERT_EQ(month->size(), 2u);
    EXPECT_LT(month->at(0).holddate_start, month->at(1).holddate_start);  // soonest first
    auto held = other.jobfairByStart(0, 8, 0, 4);
    ASSERT_TRUE(held);
    ASSERT_EQ(held->size(), 1u);
    auto everywhere = other.jobfairByStart(0, 8, 60, 0);
    ASSERT_TRUE(everywhere);
    // Site 0 covers all sites: two running or coming fairs at each of the three make 6. The fairs
    // already held stay out, or it would be 9.
    EXPECT_EQ(everywhere->size(), 6u);

    auto fair = other.jobfairShowByID(month->at(1).ID);
    ASSERT_TRUE(fair);
    EXPECT_EQ(fair->title, month->at(1).title);
    EXPECT_GE(fair->trade_cn.size(), 3u);
    EXPECT_FALSE(fair->contact.empty());
    EXPECT_FALSE(fair->phone.empty());
    // Half a degree of tolerance is enough to show that the fair has a real position near its
    // site, without fixing the exact spot.
    EXPECT_NEAR(fair->lat, 39.9, 0.5);
    EXPECT_FALSE(other.jobfairShowByID(99999));
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"该招聘会不存在"});
}

TEST_F(PostContract, MicroJobPostsPublishLoadSaveAndList) {
    ITF_Other other;
    auto listed = other.simpleZhaoPinByStart(0, 20, "", 4);
    ASSERT_TRUE(listed);
    const size_t before = listed->size();
    // Posts past their deadline are not listed. The comparison uses the test's clock, which the
    // service goes by, and not the time of the machine.
    EXPECT_EQ(static_cast<int64_t>(before),
              count("SELECT COUNT(*) FROM simple_job WHERE subsite_id = 4 AND deadline > " +
                    std::to_string(clock.load())));

    // Id 0 with a record publishes a new post. The same call with an id and no record loads a
    // post, and with both it saves the changes.
    ASSERT_TRUE(other.simpleZhaopinOperationByID(0, microJob()));
    // Publishing returns no id that the test uses, so the new row is found as the one with the
    // highest id.
    const int id = static_cast<int>(count("SELECT MAX(id) FROM simple_job"));
    // The management password is kept only as a hash.
    EXPECT_EQ(count("SELECT COUNT(*) FROM simple_job WHERE id = " + std::to_string(id) +
                    " AND pwd LIKE '$argon2id$%'"),
              1);
    listed = other.simpleZhaoPinByStart(0, 20, "", 4);
    ASSERT_EQ(listed->size(), before + 1);
    EXPECT_EQ(listed->front().ID, id);  // latest refresh first
    // The last part of the full district name in the record, which has the city in front of the
    // slash.
    EXPECT_EQ(listed->front().sdistrict_cn, "海淀区");
    // The keyword occurs in the job's description and not in its title, so the search has to cover
    // the description. Site 0 searches everywhere.
    auto found = other.simpleZhaoPinByStart(0, 20, "传菜", 0);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);

    auto loaded = other.simpleZhaopinOperationByID(id, std::nullopt);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->jobs_name, "服务员");
    EXPECT_EQ(loaded->district_cn, "北京/海淀区");
    // The & must come back as it was sent. It separates fields in a form, so text that was not
    // encoded would be cut off there.
    EXPECT_EQ(loaded->contents, "负责点餐 & 传菜，包吃住。");
    const int64_t deadline = count("SELECT deadline FROM simple_job WHERE id = " + std::to_string(id));
    // 15 days of 86400 seconds are 1296000 seconds after publishing. The equality can be exact
    // because the service uses the test's clock.
    EXPECT_EQ(deadline, clock.load() + 15 * 86400);

    T_AddJob edited = microJob();
    edited.ID = id;
    edited.amount = 5;
    edited.days = 10;
    ASSERT_TRUE(other.simpleZhaopinOperationByID(id, edited));
    EXPECT_EQ(count("SELECT amount FROM simple_job WHERE id = " + std::to_string(id)), 5);
    // On saving, the days extend the old deadline instead of starting from the present: 15 and 10
    // make 25 days after publishing.
    EXPECT_EQ(count("SELECT deadline FROM simple_job WHERE id = " + std::to_string(id)),
              deadline + 10 * 86400);
    // The email field carries the management password, so this save is refused. The amount of 5
    // checked below was stored by the save before it.
    edited.email = "wrong";
    EXPECT_FALSE(other.simpleZhaopinOperationByID(id, edited));

    const int64_t clicks = count("SELECT click FROM simple_job WHERE id = " + std::to_string(id));
    auto shown = other.simpleZhaopinShowByID(id);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->amount, 5);
    EXPECT_EQ(count("SELECT click FROM simple_job WHERE id = " + std::to_string(id)), clicks + 1);
    EXPECT_FALSE(other.simpleZhaopinShowByID(99999));
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{"管理密码错误", "该微招聘不存在或已删除"}));

    // A post without a district has no district name; an expired one is read by id only.
    ASSERT_EQ(guest("simple_operation", microJobFields("district", "0")).json["status"], 1);
    // Read from the raw reply, because a missing key can be told from an empty text there and not
    // in the client's record.
    const Raw plain = guest("simple_show", {{"id", std::to_string(count("SELECT MAX(id) FROM simple_job"))}});
    EXPECT_FALSE(plain.json["data"].contains("sdistrict_cn"));
    EXPECT_EQ(plain.json["data"]["district_cn"], "北京");
    const int expired = static_cast<int>(
        count("SELECT MIN(id) FROM simple_job WHERE deadline <= " + std::to_string(clock.load())));
    // Stops when the data has no expired post, since the two checks after it would have no row to
    // work on.
    ASSERT_GT(expired, 0);
    EXPECT_TRUE(other.simpleZhaopinShowByID(expired));
    const auto open = other.simpleZhaoPinByStart(0, 50, "", 0);
    ASSERT_TRUE(open);
    for (const auto& row : *open) EXPECT_NE(row.ID, expired);
}

TEST_F(PostContract, MicroPostRefusals) {
    // Every row with a form changes one field of an accepted one, so no other condition can be the
    // cause of the message. The numbers lie just outside their ranges: 0 and 1000 people, 501
    // characters, a password of 3.
    expectGuestRefusals({
        {"simple_operation", microJobFields("comname", ""), "请填写公司名称"},
        {"simple_operation", microJobFields("jobname", ""), "请填写职位名称"},
        {"simple_operation", microJobFields("amount", "0"), "招聘人数应为1-999人"},
        {"simple_operation", microJobFields("amount", "1000"), "招聘人数应为1-999人"},
        {"simple_operation", microJobFields("district", "9999"), "地区选项无效"},
        {"simple_operation", microJobFields("detailed", ""), "请填写职位要求"},
        {"simple_operation", microJobFields("detailed", std::string(501, 'x')), "内容不能超过500个字"},
        {"simple_operation", microJobFields("contact", ""), "请填写联系人"},
        {"simple_operation", microJobFields("tel", ""), "请填写联系电话"},
        {"simple_operation", microJobFields("tel", "abc"), "联系电话格式不正确"},
        {"simple_operation", microJobFields("pwd", ""), "请输入管理密码"},
        {"simple_operation", microJobFields("pwd", "123"), "管理密码应为4-16位"},
        {"simple_operation", microJobFields("validity", "8"), "请选择有效期"},
        {"simple_operation", {{"act", "get"}, {"id", "99999"}}, "该微招聘不存在或已删除"},
    });
    Fields noSite = microJobFields("subsite_id", "77");
    // Index 4 is the district in microJobFields, so the position must be kept in step with the
    // order of the fields there. Both the site and the district are made unusable before the work
    // area is refused.
    noSite[4].second = "0";
    expectGuestRefusals({{"simple_operation", noSite, "请选择工作地区"}});
    // Saving: the password, the fixed telephone, the extension.
    const int64_t fixed = count("SELECT id FROM simple_job WHERE is_edit_tel = 0");
    // Turns the publishing form into a saving one. Index 0 is the act, the id goes in behind it,
    // and the validity becomes the days of extension.
    auto save = [&](int64_t id, const std::string& name, const std::string& value) {
        Fields fields = microJobFields("", "");
        fields[0].second = "save";
        fields.insert(fields.begin() + 1, {"id", std::to_string(id)});
        for (auto& [key, current] : fields) {
            // Renamed before the comparison in the next step, so callers pass "days". For save(1,
            // "days", "366") the key validity turns into days first, then its value goes from 7 to
            // 366.
            if (key == "validity") key = "days";
            if (key == name) current = value;
        }
        return fields;
    };
    // Read directly from the store, as count returns numbers and the telephone must keep its text.
    // The lock covers the one query and ends with the lambda, before the requests below need the
    // store again.
    const std::string fixedTel = [&] {
        std::lock_guard lock(service->store().mutex());
        return service->store()
            .db()
            .execAndGet("SELECT tel FROM simple_job WHERE id = " + std::to_string(fixed))
            .getString();
    }();
    // The rows that reach the telephone and the days send the form's own password, which must
    // therefore be that of the demo posts used here. 366 is one day over the limit.
    expectGuestRefusals({
        {"simple_operation", save(99999, "", ""), "该微招聘不存在或已删除"},
        {"simple_operation", save(1, "pwd", "9999"), "管理密码错误"},
        {"simple_operation", save(fixed, "tel", "13900001111"), "联系电话不可修改"},
        {"simple_operation", save(1, "days", "366"), "延长时间应为0-365天"},
    });
    // The fixed telephone may be repeated.
    EXPECT_EQ(guest("simple_operation", save(fixed, "tel", fixedTel)).json["status"], 1);

    const Fields resume = {
        {"act", "add"},       {"uname", "小赵"},      {"sex", "1"},        {"birthday", "1999-05-04"},
        {"experience", "3"},  {"category", "厨师"},   {"district", "202"}, {"sdistrict", "0"},
        {"detailed", "川菜"}, {"tel", "13522229999"}, {"pwd", "abcd"},     {"validity", "7"},
        {"subsite_id", "5"}};
    // Works like microJobFields on a copy of the valid resume, so the rows below do not influence
    // one another.
    auto with = [&](const std::string& name, const std::string& value) {
        Fields fields = resume;
        for (auto& [key, current] : fields) {
            if (key == name) current = value;
        }
        return fields;
    };
    // A birthday of 2020-01-01 is a well-formed date and is still refused with the format message,
    // so the check covers more than the way the date is written.
    expectGuestRefusals({
        {"simple_resume_operation", with("uname", ""), "请填写姓名"},
        {"simple_resume_operation", with("sex", "3"), "请选择性别"},
        {"simple_resume_operation", with("birthday", ""), "请选择出生日期"},
        {"simple_resume_operation", with("birthday", "2020-01-01"), "出生日期格式不正确"},
        {"simple_resume_operation", with("experience", "0"), "请选择工作经验"},
        {"simple_resume_operation", with("experience", "77"), "工作经验选项无效"},
        {"simple_resume_operation", with("category", ""), "请填写意向职位"},
        {"simple_resume_operation", with("detailed", ""), "请填写自我描述"},
        {"simple_resume_operation", {{"act", "get"}, {"id", "99999"}}, "该微简历不存在或已删除"},
    });
    Fields noResumeSite = with("subsite_id", "77");
    // Index 6 is the district in the list above. As with the job post, site and district are both
    // made unusable, and the index depends on the order of the fields.
    noResumeSite[6].second = "0";
    expectGuestRefusals({{"simple_resume_operation", noResumeSite, "请选择意向地区"}});
}

TEST_F(PostContract, MicroResumesPublishLoadSaveAndList) {
    ITF_Other other;
    ASSERT_TRUE(other.simpleResumeOperationByID(0, microResume()));
    const int id = static_cast<int>(count("SELECT MAX(id) FROM simple_resume"));
    auto listed = other.SimpleResumeByStart(0, 20, "", 5);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->front().ID, id);
    EXPECT_EQ(listed->front().uname, "小赵");
    // The list gives an age worked out from the birth date, while the record sent in holds the
    // date itself.
    EXPECT_GE(listed->front().age, 16);
    EXPECT_EQ(listed->front().sdistrict_cn, "徐汇区");
    auto loaded = other.simpleResumeOperationByID(id, std::nullopt);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->fullname, "小赵");
    EXPECT_EQ(loaded->intention_jobs, "厨师");
    EXPECT_EQ(loaded->district_cn, "上海/徐汇区");
    T_Resume edited = microResume();
    edited.ID = id;
    edited.intention_jobs = "面点师";
    // 0 days leave the validity alone. The deadline checked below is still the 7 days from
    // publishing, 604800 seconds after the test's clock.
    edited.tpl = 0;
    ASSERT_TRUE(other.simpleResumeOperationByID(id, edited));
    auto shown = other.simpleResumeShowByID(id);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->intention_jobs, "面点师");
    EXPECT_EQ(count("SELECT deadline FROM simple_resume WHERE id = " + std::to_string(id)),
              clock.load() + 7 * 86400);
    edited.email = "nope";
    // A wrong management password refuses the save, and the alert for it comes before the one for
    // the unknown id.
    EXPECT_FALSE(other.simpleResumeOperationByID(id, edited));
    EXPECT_FALSE(other.simpleResumeShowByID(99999));
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{"管理密码错误", "该微简历不存在或已删除"}));
    // Finds the resume by the wording that was saved, which shows that the search reads the edited
    // text. Part of the word is enough.
    auto byKey = other.SimpleResumeByStart(0, 20, "面点", 0);
    ASSERT_TRUE(byKey);
    ASSERT_EQ(byKey->size(), 1u);
}

TEST_F(PostContract, FeedbackAboutAndVersion) {
    ITF_Other other;
    const int id = other.suggestByInfotype(2, "希望增加夜班职位 & 周末兼职", "13800000000");
    EXPECT_GT(id, 0);
    EXPECT_EQ(
        count(
            "SELECT COUNT(*) FROM feedback WHERE infotype = 2 AND feedback = '希望增加夜班职位 & 周末兼职'"),
        1);
    // An unknown type returns 0, where a stored feedback returns its id.
    EXPECT_EQ(other.suggestByInfotype(5, "x", "y"), 0);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"请选择反馈类型"});
    // The lengths 201 and 51 are one above the limits named in the messages. The other fields are
    // valid in those rows, so the length alone is refused.
    expectGuestRefusals({
        {"suggest", {{"infotype", "1"}, {"tel", "1"}}, "反馈内容不能为空"},
        {"suggest",
         {{"infotype", "1"}, {"feedback", std::string(201, 'x')}, {"tel", "1"}},
         "反馈内容不能超过200个字"},
        {"suggest", {{"infotype", "1"}, {"feedback", "x"}}, "联系方式不能为空"},
        {"suggest",
         {{"infotype", "1"}, {"feedback", "x"}, {"tel", std::string(51, '1')}},
         "联系方式不能超过50个字"},
    });
    // Feedback of a logged-in member names it.
    ASSERT_TRUE(T_Interface().loginByUsername("demo_person", "demo123", std::nullopt, std::nullopt));
    // The call passes no member. The service has to know the sender from the login just before, so
    // the order of the two matters.
    ASSERT_GT(other.suggestByInfotype(3, "求助", "demo"), 0);
    // The query selects the uid, so 1 is demo_person and not a number of rows. It also relies on
    // this being the one feedback of type 3.
    EXPECT_EQ(count("SELECT uid FROM feedback WHERE infotype = 3"), 1);

    // The type selects the content: 0 returns the texts about the site, 1 the version.
    auto about = other.aboutUsByActType(0);
    ASSERT_TRUE(about);
    EXPECT_EQ(about->sitename, "Kelvaro招聘");
    // The address is taken from the running service, so the expected value follows whatever base
    // URL the test service has.
    EXPECT_EQ(about->website, service->baseUrl() + "/");
    EXPECT_EQ(about->tel, "4008208620");
    EXPECT_FALSE(about->introduce.empty());
    auto version = other.aboutUsByActType(1);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->version, "v1.0");

    // Nothing is offered when the client's version is the same or newer. v1.0.0 counts as equal to
    // v1.0, so the comparison goes by the numbers and not by the text.
    EXPECT_FALSE(other.upgrade("v1.0"));
    EXPECT_FALSE(other.upgrade("v1.0.0"));
    EXPECT_FALSE(other.upgrade("v2.1"));
    EXPECT_EQ(other.upgrade("v0.9"), "v1.0");
    // A version that cannot be read is treated as outdated, so such a client is offered the
    // current one.
    EXPECT_EQ(other.upgrade("nonsense"), "v1.0");
    EXPECT_EQ(guest("upgrade_ios", {{"version", "v0.9"}}).json["errormsg"], "有新版本可用");
    // An available upgrade is a result for the caller and must not appear as an alert. The list
    // was emptied after the refused feedback above.
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(PostContract, TheRemainingLookupsOfEachRequestClass) {
    // The person's and the company's copies of the shared requests.
    auto sites = T_Interface().getSubSite();
    ASSERT_TRUE(sites);
    EXPECT_EQ(sites->size(), 3u);
    // Connecting the outside account comes first because it returns the password that the login by
    // outside id needs. The later check on the user name shows that the account belongs to
    // demo_person.
    const auto outside = ITF_Apply().connectAgencyBytype(ITF_Apply::QQ, "QQDEMO0001", "张伟", false, 0, "",
                                                         "", "", "", outsideToken("qq", "QQDEMO0001"));
    ASSERT_TRUE(outside);
    auto company = ITF_Company().loginByOPenID("QQDEMO0001", outside->userpwd);
    ASSERT_TRUE(company);
    EXPECT_EQ(company->username, "demo_person");
    // Sends a valid password with an id that is bound to nobody, so the id alone causes the
    // refusal.
    EXPECT_FALSE(ITF_Company().loginByOPenID("NOT-BOUND", outside->userpwd));
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"该第三方账号尚未绑定会员"});
}

}  // namespace
