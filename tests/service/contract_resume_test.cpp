// The client's resume requests against the service: creation, personal data, every part of a resume,
// its sections, visibility, refreshing, deleting, the whole resume as others see it, shielding; and the
// refusals of each.
#include <gtest/gtest.h>

#include "MemberFixture.h"
#include "base/Http.h"
#include "net/ITF_Apply.h"
#include "net/ITF_Company.h"
#include "net/ITF_Other.h"
#include "net/T_Interface.h"

using servicetest::Fields;
using servicetest::MemberFixture;
using servicetest::memberOf;
using servicetest::Raw;

namespace {

// Adds two helpers to the shared fixture: one finds a member's resume id, the other builds a
// creation form with a single field changed. The tests call the client's own methods to check what
// a caller gets back, post raw fields through as() or expectRefusals() where the service's exact
// reply matters, and query the database through count() to see what was really stored.
class ResumeContract : public MemberFixture {
  protected:
    // MIN reduces a member with several resumes to the one with the lowest id. For a member
    // without a resume it is NULL, so pass names known to have one. The name is pasted into the
    // SQL, which means it must not contain a quote.
    int64_t resumeOf(const std::string& username) {
        return count("SELECT MIN(id) FROM resume WHERE uid = (SELECT uid FROM member WHERE username = '" +
                     username + "')");
    }
    // The creation form's fields with one replaced.
    Fields creation(const std::string& name, const std::string& value) {
        // This base form is accepted as it stands, which ResumeFormRefusals proves by creating two
        // resumes with it. A refusal of a changed form can therefore be put down to the one field
        // that was replaced.
        Fields fields = {{"act", "add"},
                         {"fullname", "林晓"},
                         {"sex_cn", "女"},
                         {"birthdate", "1996-03-08"},
                         {"education", "5"},
                         {"major", "2"},
                         {"experience", "3"},
                         {"residence", "北京/朝阳区"},
                         {"telephone", "13600000001"},
                         {"email", "linxiao@example.com"},
                         {"current", "1"},
                         {"nature", "1"},
                         {"trade", "1"},
                         {"intention_jobs_id", "2.21.211"},
                         {"wage", "6"},
                         {"subsite_id", "4"},
                         {"district", "104"},
                         {"district_cn", "北京/海淀区"}};
        // The pairs are taken by reference so that the assignment changes the form itself.
        // creation("wage", "0") turns "6" into "0"; a name not in the form, such as "", leaves it
        // unchanged and adds nothing.
        for (auto& [key, current] : fields) {
            if (key == name) current = value;
        }
        return fields;
    }
};

// Follows one new member from an empty account to a half-filled resume. The steps build on each
// other: the pid from the creation is used by the later requests, and the final percentage depends
// on which parts were saved before it.
TEST_F(ResumeContract, ANewPersonCreatesAResumeAndReadsAndSavesEachPart) {
    T_Interface person;
    const T_User user = registerPerson("13600000001");
    // Nothing to prefill yet.
    EXPECT_FALSE(person.getResumeByUsername(user.username, user.userpwd));
    // The last argument picks the operation: std::nullopt reads, while a record in its place is
    // saved. The title, self-evaluation, intention and section methods work the same way.
    EXPECT_FALSE(person.personalUserInfo(user.username, user.userpwd, std::nullopt));
    // With no resume yet the list comes back as a failed result, not as an empty list.
    EXPECT_FALSE(person.personalResumeListByUsername(user.username, user.userpwd));

    const int pid = person.createUsername(user.username, user.userpwd, servicetest::sampleResume());
    // Fatal on failure, because the rest of the test addresses the resume by this id.
    ASSERT_GT(pid, 0);
    // Also covers the three empty reads above: having nothing to prefill must not show the person
    // an alert.
    EXPECT_TRUE(takeAlerts().empty());

    // The personal data now prefills the next resume.
    auto prefill = person.getResumeByUsername(user.username, user.userpwd);
    ASSERT_TRUE(prefill);
    // The prefill comes from the member's personal data and belongs to no resume, hence the zero
    // ID although one resume already exists.
    EXPECT_EQ(prefill->ID, 0);
    EXPECT_EQ(prefill->fullname, "林晓");
    EXPECT_EQ(prefill->sex, 2);
    EXPECT_EQ(prefill->birthdate, "1996-03-08");
    EXPECT_EQ(prefill->residence_cn, "北京/朝阳区");
    EXPECT_EQ(prefill->telephone, "13600000001");
    EXPECT_TRUE(prefill->photo_img.empty());
    auto personal = person.personalUserInfo(user.username, user.userpwd, std::nullopt);
    ASSERT_TRUE(personal);
    EXPECT_EQ(personal->fullname, "林晓");
    EXPECT_EQ(personal->major_cn, "软件工程");
    // The save takes a whole record, so start from the one just read and change a single field;
    // the others go back with the values they had.
    T_Resume changed = *personal;
    changed.email = "lin.new@example.com";
    ASSERT_TRUE(person.personalUserInfo(user.username, user.userpwd, changed));
    EXPECT_EQ(person.personalUserInfo(user.username, user.userpwd, std::nullopt)->email,
              "lin.new@example.com");

    // Base information of the resume itself.
    auto basic = person.resumeUserInfo(user.username, user.userpwd, pid, std::nullopt);
    ASSERT_TRUE(basic);
    EXPECT_EQ(basic->ID, pid);
    EXPECT_EQ(basic->email, "linxiao@example.com");  // saving the personal data leaves the resume
    EXPECT_EQ(basic->display, 1);
    // The age grows with the date while the birth date is fixed, so a lower bound is checked
    // instead of an exact number.
    EXPECT_GE(basic->age, 16);
    T_Resume newBasic = *basic;
    newBasic.telephone = "010-88886666";
    // Month and day may be sent without leading zeros; the read below returns the padded form,
    // 1995-07-01.
    newBasic.birthdate = "1995-7-1";
    ASSERT_TRUE(person.resumeUserInfo(user.username, user.userpwd, pid, newBasic));
    basic = person.resumeUserInfo(user.username, user.userpwd, pid, std::nullopt);
    EXPECT_EQ(basic->telephone, "010-88886666");
    EXPECT_EQ(basic->birthdate, "1995-07-01");

    // Title and self-evaluation.
    EXPECT_EQ(person.resumeTitleByUsername(user.username, user.userpwd, pid, std::nullopt), "林晓的简历");
    // For the title an empty string means the save succeeded, whereas a read returns the title
    // itself. The blanks around the new title are stripped before it is stored, as the next read
    // shows.
    EXPECT_EQ(person.resumeTitleByUsername(user.username, user.userpwd, pid, "  后端方向  "), "");
    EXPECT_EQ(person.resumeTitleByUsername(user.username, user.userpwd, pid, std::nullopt), "后端方向");
    auto specialty = person.PersonalSpecialtyByUsername(user.username, user.userpwd, pid, std::nullopt);
    ASSERT_TRUE(specialty);
    EXPECT_EQ(specialty->specialty, "");
    // The ampersand separates fields in a form body, so this text comes back whole only if it is
    // escaped on the way out and not left escaped in the reply.
    ASSERT_TRUE(person.PersonalSpecialtyByUsername(user.username, user.userpwd, pid, "五年经验 & 团队协作"));
    EXPECT_EQ(person.PersonalSpecialtyByUsername(user.username, user.userpwd, pid, std::nullopt)->specialty,
              "五年经验 & 团队协作");

    // The intention: the save sends the district code, the read gives the path.
    auto intention = person.resumeIntentionByUsername(user.username, user.userpwd, pid, std::nullopt);
    ASSERT_TRUE(intention);
    // The string joins site and district with a dot: site 4, district 104.
    EXPECT_EQ(intention->districtIdString, "4.104");
    EXPECT_EQ(intention->intention_jobs_id_string, "2.21.211");
    EXPECT_EQ(intention->wage_cn, "8000-12000元/月");
    T_Resume moved = *intention;
    moved.district = 202;  // a district of 上海 beside the current site 北京
    moved.subsite_id = 4;
    moved.district_cn = "上海/徐汇区";
    moved.wage = 7;
    moved.wage_cn = "12000元/月以上";
    ASSERT_TRUE(person.resumeIntentionByUsername(user.username, user.userpwd, pid, moved));
    intention = person.resumeIntentionByUsername(user.username, user.userpwd, pid, std::nullopt);
    // The save sent site 4 together with district 202, yet the site reads back as 5. The site
    // follows from the district and the one sent does not override it, which gives "5.202".
    EXPECT_EQ(intention->subsite_id, 5);
    EXPECT_EQ(intention->districtIdString, "5.202");
    EXPECT_EQ(intention->wage, 7);

    // Completeness follows what is filled: info 25, intention 15, self-evaluation 10.
    auto complete = person.personalResumeEditResumeByUsername(user.username, user.userpwd, pid);
    ASSERT_TRUE(complete);
    // 25 + 15 + 10 = 50. Education and video are still empty and add nothing.
    EXPECT_EQ(complete->complete_precent, 50);
    EXPECT_TRUE(complete->info);
    EXPECT_TRUE(complete->hope);
    EXPECT_TRUE(complete->specialty);
    EXPECT_FALSE(complete->education);
    EXPECT_FALSE(complete->video);
    // A missing video is the text "0" here, not an empty string, so callers cannot test for
    // emptiness.
    EXPECT_EQ(complete->videos_URL, "0");
    EXPECT_EQ(complete->title, "后端方向");

    auto list = person.personalResumeListByUsername(user.username, user.userpwd);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().ID, pid);
    EXPECT_EQ(list->front().display, 1);
    EXPECT_EQ(list->front().countapply, 0);
    // Login replies now say the person has a resume.
    auto login = person.loginByUsername(user.username, user.userpwd, std::nullopt, std::nullopt);
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->profile);
    EXPECT_TRUE(takeAlerts().empty());
}

// Runs on the demo person's two resumes. Resume 1 is switched between visibilities and put back,
// resume 2 is refreshed and then deleted, and that order leaves resume 1 as the last one, which
// the service refuses to delete.
TEST_F(ResumeContract, VisibilityRefreshAndDelete) {
    T_Interface person;
    const T_User user = memberOf("demo_person");
    // A final argument of 0 asks for the current setting, while 1 or 2 sets it; either way the
    // setting now in force is returned. The four calls read 1, set 2, read 2 back, then restore 1.
    EXPECT_EQ(person.resumeSetDisplayByUsername(user.username, user.userpwd, 1, 0), 1);
    EXPECT_EQ(person.resumeSetDisplayByUsername(user.username, user.userpwd, 1, 2), 2);
    EXPECT_EQ(person.resumeSetDisplayByUsername(user.username, user.userpwd, 1, 0), 2);
    EXPECT_EQ(person.resumeSetDisplayByUsername(user.username, user.userpwd, 1, 1), 1);

    // The refresh time moves, and not twice within the interval.
    const Outcome first = person.resumeRefreshByUsername(user.username, user.userpwd, 2);
    EXPECT_TRUE(first);
    const Outcome again = person.resumeRefreshByUsername(user.username, user.userpwd, 2);
    EXPECT_FALSE(again);
    EXPECT_EQ(again.message, "简历刷新过于频繁，请稍后再试");
    // Moves the fixture's clock instead of waiting. The refusal above came with no time passed,
    // and 3600 more is enough for the next refresh to go through.
    advance(3600);
    EXPECT_TRUE(person.resumeRefreshByUsername(user.username, user.userpwd, 2));
    // Equality holds because the service stamps the refresh with the same clock the test moves,
    // and nothing advances it in between.
    EXPECT_EQ(count("SELECT refreshtime FROM resume WHERE id = 2"), clock.load());

    // Deleting the second resume takes its rows along; the last one stays.
    ASSERT_TRUE(person.resumeDeleteByUsername(user.username, user.userpwd, 2));
    EXPECT_EQ(count("SELECT COUNT(*) FROM resume WHERE uid = 1"), 1);
    // Neither count can be negative, so a sum of zero proves that both tables are free of the
    // deleted resume's rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM resume_entry WHERE pid = 2") +
                  count("SELECT COUNT(*) FROM application WHERE resume_id = 2"),
              0);
    EXPECT_FALSE(person.resumeDeleteByUsername(user.username, user.userpwd, 1));
    // The client method reports this refusal just as false, so the request is repeated raw to
    // check the wording.
    EXPECT_EQ(as("delete_resume", user, {{"pid", "1"}}).json["errormsg"], "只有一份简历，不可删除");
    EXPECT_EQ(count("SELECT COUNT(*) FROM resume WHERE uid = 1"), 1);
    // Refused refreshes and deletions are handed back as results; none of them may also raise an
    // alert.
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(ResumeContract, DeletingAResumeKeepsTheJobCountersEqualToTheApplications) {
    // Each job keeps a stored number of applications beside the application rows themselves.
    // Deleting a resume removes such rows, so the stored numbers must go down with them.
    const T_User user = memberOf("demo_person");
    // Resume 2 applies for job 2; then it is deleted.
    ASSERT_EQ(as("user_apply_jobs", user, {{"act", "app_save"}, {"rid", "2"}, {"jid", "2"}}).json["status"],
              1);
    ASSERT_TRUE(T_Interface().resumeDeleteByUsername(user.username, user.userpwd, 2));
    // Counts the jobs whose stored number differs from their real number of applications. It looks
    // at all jobs, not just job 2, so a wrong change to another job's counter would show up too.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM job j WHERE countresume <> (SELECT COUNT(*) FROM application a WHERE "
              "a.jobs_id = j.id)"),
        0);
}

// Takes each section through its life on one resume. A single client method per section adds,
// saves, lists and deletes, and the entry passed in decides which of these happens.
TEST_F(ResumeContract, SectionsAddSaveListAndDelete) {
    T_Interface person;
    const T_User user = memberOf("demo_person");
    const int pid = 2;  // basic data and intention only
    auto education = person.resumeEducationByUsername(user.username, user.userpwd, pid, std::nullopt);
    ASSERT_TRUE(education);
    // An empty section is a successful read with no entries, so success and emptiness are checked
    // separately.
    EXPECT_TRUE(education.entries.empty());

    ASSERT_TRUE(person.resumeEducationByUsername(user.username, user.userpwd, pid,
                                                 servicetest::sampleEducation("清华大学")));
    auto later = servicetest::sampleEducation("北京大学");
    // Year and month are enough for a period, and the month needs no leading zero. This entry is
    // added second but starts later than the first, so the order checked below cannot be plain
    // insertion order.
    later.starttime = "2018-9";
    later.endtime = "2021-07";
    later.education = 6;
    later.education_cn = "硕士";
    ASSERT_TRUE(person.resumeEducationByUsername(user.username, user.userpwd, pid, later));
    education = person.resumeEducationByUsername(user.username, user.userpwd, pid, std::nullopt);
    ASSERT_EQ(education.entries.size(), 2u);
    EXPECT_EQ(education.entries[0].school, "北京大学");  // newest start first
    EXPECT_EQ(education.entries[0].pid, pid);
    EXPECT_EQ(education.entries[1].school, "清华大学");
    EXPECT_EQ(education.entries[1].education_cn, "本科");

    // Keeps the ID it was read with, so sending it back updates that row instead of adding a
    // third; the reload after the deletion finds one entry, with the new school name.
    T_Education edited = education.entries[1];
    edited.school = "清华大学（深圳）";
    edited.starttime = "2014-09-01";
    edited.endtime = "2018-06-01";
    ASSERT_TRUE(person.resumeEducationByUsername(user.username, user.userpwd, pid, edited));
    // An entry that carries an ID and nothing else is a request to delete that row.
    T_Education removed;
    removed.ID = education.entries[0].ID;
    ASSERT_TRUE(person.resumeEducationByUsername(user.username, user.userpwd, pid, removed));
    education = person.resumeEducationByUsername(user.username, user.userpwd, pid, std::nullopt);
    ASSERT_EQ(education.entries.size(), 1u);
    EXPECT_EQ(education.entries[0].school, "清华大学（深圳）");

    ASSERT_TRUE(person.resumeWorkByUsername(user.username, user.userpwd, pid, servicetest::sampleWork()));
    auto work = person.resumeWorkByUsername(user.username, user.userpwd, pid, std::nullopt);
    ASSERT_EQ(work.entries.size(), 1u);
    EXPECT_EQ(work.entries[0].achievements, "负责订单系统 & 支付接口");
    EXPECT_EQ(work.entries[0].endtime, "至今");
    // A job still held has the todate flag set in its row and reads back with "至今" as its end. The
    // query needs no COUNT, since this resume has a single work entry and the value itself is
    // wanted.
    EXPECT_EQ(count("SELECT todate FROM resume_entry WHERE section = 1 AND pid = 2"), 1);

    ASSERT_TRUE(
        person.resumeTrainByUsername(user.username, user.userpwd, pid, servicetest::sampleTraining()));
    auto training = person.resumeTrainByUsername(user.username, user.userpwd, pid, std::nullopt);
    ASSERT_EQ(training.entries.size(), 1u);
    EXPECT_EQ(training.entries[0].course, "分布式系统");

    // Skills are offered on the client's current site.
    T_Skill skill;
    // No ID is set, so this entry is added. Skills live in their own table, resume_skill, and not
    // among the resume_entry rows of the other sections.
    skill.skill_name = "摄影";
    skill.skill_desc = "婚礼跟拍";
    ASSERT_TRUE(person.resumeUserLeisureSkillByUsername(user.username, user.userpwd, pid, skill));
    auto skills = person.resumeUserLeisureSkillByUsername(user.username, user.userpwd, pid, std::nullopt);
    ASSERT_EQ(skills.entries.size(), 1u);
    EXPECT_EQ(skills.entries[0].skill_desc, "婚礼跟拍");
    T_Skill renamed = skills.entries[0];
    renamed.skill_name = "人像摄影";
    ASSERT_TRUE(person.resumeUserLeisureSkillByUsername(user.username, user.userpwd, pid, renamed));
    EXPECT_EQ(count("SELECT COUNT(*) FROM resume_skill WHERE pid = 2 AND skill_name = '人像摄影'"), 1);
    T_Skill dropped;
    dropped.ID = renamed.ID;
    ASSERT_TRUE(person.resumeUserLeisureSkillByUsername(user.username, user.userpwd, pid, dropped));
    EXPECT_EQ(count("SELECT COUNT(*) FROM resume_skill WHERE pid = 2"), 0);

    auto complete = person.personalResumeEditResumeByUsername(user.username, user.userpwd, pid);
    ASSERT_TRUE(complete);
    EXPECT_TRUE(complete->education && complete->work && complete->training);
    EXPECT_FALSE(complete->skill);
    // 40 is the 25 for basic information plus the 15 for the intention this resume started with.
    // Education, work and training add 35 more, making 75; the skill was deleted again and no
    // longer counts.
    EXPECT_EQ(complete->complete_precent, 40 + 15 + 15 + 5);
    EXPECT_TRUE(takeAlerts().empty());

    // A refused entry gives the service's message to the caller.
    T_Work future = servicetest::sampleWork();
    // Well formed but in the future, so the date is refused for its value and not for its shape.
    future.starttime = "2999-01-01";
    auto refused = person.resumeWorkByUsername(user.username, user.userpwd, pid, future);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.outcome.message, "开始时间格式不正确");
}

// Sends the same valid entry eleven times to each section of resume 2. The resume must start with
// empty sections, or fewer than ten additions would succeed.
TEST_F(ResumeContract, SectionsHoldTenEntriesEach) {
    const T_User user = memberOf("demo_person");
    // One section to fill: the name of its request and the fields of an entry that is valid there.
    struct Section {
        const char* mact;
        Fields entry;
    };
    // The periods differ on purpose: education uses full dates, work replaces the end with todate,
    // training gives just year and month, and a skill has no period at all.
    const Section sections[] = {
        {"edit_resume_education",
         {{"startime", "2010-09-01"},
          {"endtime", "2014-06-01"},
          {"school", "某校"},
          {"speciality", "数学"},
          {"education", "5"}}},
        {"edit_resume_work",
         {{"startime", "2010-09-01"}, {"todate", "1"}, {"companyname", "某司"}, {"jobs", "工程师"}}},
        {"edit_resume_training",
         {{"startime", "2010-09"}, {"endtime", "2010-12"}, {"agency", "某机构"}, {"course", "某课"}}},
        {"edit_resume_skill", {{"subsite_id", "4"}, {"skill_name", "技能"}, {"skill_desc", "描述"}}},
    };
    for (const auto& section : sections) {
        SCOPED_TRACE(section.mact);
        // The fields shared by the four sections come first, then the section's own. Identical
        // entries are accepted, so nothing but the limit can turn one away.
        Fields fields = {{"pid", "2"}, {"act", "add"}};
        fields.insert(fields.end(), section.entry.begin(), section.entry.end());
        int stored = 0;
        // One attempt more than the limit: ten are stored and one is refused.
        for (int i = 0; i < 11; ++i) {
            const Raw raw = as(section.mact, user, fields);
            // Both outcomes are checked by message, so an addition refused for another reason
            // fails here and does not pass for the limit.
            if (raw.json["status"] == 1) {
                ++stored;
                EXPECT_EQ(raw.json["errormsg"], "添加成功");
                EXPECT_GT(raw.json["data"]["id"].get<int>(), 0);
            } else {
                EXPECT_EQ(raw.json["errormsg"], "最多只能添加10条记录");
            }
        }
        EXPECT_EQ(stored, 10);
    }
    // Three sections share this table, 3 x 10 = 30. The limit thus applies to each section and not
    // to the resume as a whole.
    EXPECT_EQ(count("SELECT COUNT(*) FROM resume_entry WHERE pid = 2"), 30);
    EXPECT_EQ(count("SELECT COUNT(*) FROM resume_skill WHERE pid = 2"), 10);
}

// Checks the exact message of each refusal, first for the creation form, then for edits of an
// existing resume, then for section entries. Most rows break a single thing, so that the expected
// message can have one cause.
TEST_F(ResumeContract, ResumeFormRefusals) {
    // A fourth resume: person01 has one; two more are fine, the fourth is refused.
    const T_User person = memberOf("person01");
    EXPECT_EQ(as("create_resume", person, creation("", "")).json["status"], 1);
    EXPECT_EQ(as("create_resume", person, creation("", "")).json["status"], 1);
    // Taken after the two accepted creations and before the refusals, so the comparison below
    // catches a form that was refused but still left a row.
    const int64_t resumes = count("SELECT COUNT(*) FROM resume");
    // A new member has no resumes, which keeps the limit of three from standing in for the field
    // messages.
    const T_User fresh = registerPerson("13600000002");
    // Choices have two kinds of refusal: an unset one ("0" or empty) asks the person to choose, an
    // unknown code such as 99 is called invalid. The three bad birth dates after the empty one
    // cover a day that does not exist, a future year and one too far back. The text "(null)"
    // counts as an empty residence.
    std::vector<Refused> rows = {
        {"create_resume", creation("fullname", ""), "请填写姓名"},
        {"create_resume", creation("sex_cn", "未知"), "请选择性别"},
        {"create_resume", creation("birthdate", ""), "请选择出生日期"},
        {"create_resume", creation("birthdate", "1996-02-30"), "出生日期格式不正确"},
        {"create_resume", creation("birthdate", "2999-01-01"), "出生日期格式不正确"},
        {"create_resume", creation("birthdate", "1900-01-01"), "出生日期格式不正确"},
        {"create_resume", creation("education", "0"), "请选择学历"},
        {"create_resume", creation("education", "99"), "学历选项无效"},
        {"create_resume", creation("major", "99"), "专业选项无效"},
        {"create_resume", creation("experience", "0"), "请选择工作经验"},
        {"create_resume", creation("experience", "99"), "工作经验选项无效"},
        {"create_resume", creation("residence", "(null)"), "请选择现居住地"},
        {"create_resume", creation("telephone", ""), "请填写联系电话"},
        {"create_resume", creation("telephone", "电话"), "联系电话格式不正确"},
        {"create_resume", creation("email", ""), "请填写邮箱"},
        {"create_resume", creation("email", "a@b"), "邮箱格式不正确"},
        {"create_resume", creation("current", "0"), "请选择求职状态"},
        {"create_resume", creation("current", "9"), "求职状态选项无效"},
        {"create_resume", creation("nature", "0"), "请选择工作性质"},
        {"create_resume", creation("nature", "9"), "工作性质选项无效"},
        {"create_resume", creation("trade", ""), "请选择期望行业"},
        {"create_resume", creation("intention_jobs_id", ""), "请选择期望职位"},
        {"create_resume", creation("wage", "0"), "请选择期望薪资"},
        {"create_resume", creation("wage", "99"), "期望薪资选项无效"},
        {"create_resume", creation("district_cn", ""), "请选择期望地区"},
    };
    // creation() replaces one field, and this case needs two: an unknown site and no district. The
    // district is therefore zeroed by hand afterwards.
    Fields noSite = creation("subsite_id", "77");
    for (auto& [key, value] : noSite) {
        if (key == "district") value = "0";
    }
    rows.push_back({"create_resume", noSite, "请选择工作地区"});
    rows.push_back({"create_resume", creation("district", "9999"), "工作地区选项无效"});
    expectRefusals(fresh, rows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM resume"), resumes);
    // The form is valid and the member already has three resumes, so the limit is the one reason
    // left to refuse it.
    expectRefusals(person, {{"create_resume", creation("", ""), "每位会员最多可创建3份简历"}});

    const T_User demo = memberOf("demo_person");
    // The id of a resume that belongs to another member. The query has no MIN, so it relies on
    // member 3 having a single resume.
    const std::string own = "1", others = std::to_string(count("SELECT id FROM resume WHERE uid = 3"));
    // Another member's resume gets the same answer as pid 0, "简历不存在", so the reply does not reveal
    // that it exists. The long texts are one character over their limits, 31 against 30 and 1001
    // against 1000, and a title of blanks counts as empty.
    expectRefusals(
        demo,
        {
            {"edit_resume_baseinfo", {{"pid", others}, {"act", "get"}}, "简历不存在"},
            {"edit_resume", {{"pid", "0"}}, "简历不存在"},
            {"edit_resume_title", {{"pid", own}, {"act", "save"}, {"title", "   "}}, "简历标题不能为空"},
            {"edit_resume_title",
             {{"pid", own}, {"act", "save"}, {"title", std::string(31, 'x')}},
             "简历标题不能超过30个字"},
            {"edit_resume_specialty", {{"pid", own}, {"act", "save"}}, "请填写自我评价"},
            {"edit_resume_specialty",
             {{"pid", own}, {"act", "save"}, {"specialty", std::string(1001, 'x')}},
             "自我评价不能超过1000个字"},
            {"edit_resume_intention",
             {{"pid", own},
              {"act", "save"},
              {"current", "1"},
              {"nature", "1"},
              {"trade", "1"},
              {"intention_jobs_id", "2.21.211"},
              {"wage", "6"},
              {"district_cn", "某地"},
              {"district_id", "9999"}},
             "期望地区选项无效"},
            {"resume_set_display", {{"pid", own}, {"act", "set"}, {"display", "3"}}, "隐私设置不正确"},
            {"refresh_resume", {{"pid", others}}, "简历不存在"},
            {"delete_resume", {{"pid", others}}, "简历不存在"},
            {"pre_user_info", {{"act", "save"}, {"realname", "张伟"}}, "请选择性别"},
        });
    // Section entry refusals.
    const Fields period = {{"startime", "2015-09-01"}, {"endtime", "2019-06-01"}};
    // Wraps an entry's fields with the resume id and the action, so that the rows below list just
    // what matters to each case. The act goes last, after the extra fields.
    auto entry = [&](const char* act, Fields extra) {
        Fields fields = {{"pid", own}};
        fields.insert(fields.end(), extra.begin(), extra.end());
        fields.push_back({"act", act});
        return fields;
    };
    // The period rows go one step further each time: no start, a month 13, no end, an unreadable
    // end, an end before the start. Later rows use a valid period so that their own missing field
    // is what gets refused. The first row has no end date and still gets "该记录不存在", so the record
    // is looked up before its fields are checked. Work entries are identified by wid, education
    // and skill entries by eid.
    expectRefusals(
        demo,
        {
            {"edit_resume_education", entry("save", {{"eid", "99999"}, {"startime", "2015-09-01"}}),
             "该记录不存在"},
            {"edit_resume_work", entry("delete", {{"wid", "99999"}}), "该记录不存在"},
            {"edit_resume_training", entry("add", {{"endtime", "2019-06-01"}}), "请选择开始时间"},
            {"edit_resume_training", entry("add", {{"startime", "2015-13-01"}}), "开始时间格式不正确"},
            {"edit_resume_training", entry("add", {{"startime", "2015-09-01"}}), "请选择结束时间"},
            {"edit_resume_training", entry("add", {{"startime", "2015-09-01"}, {"endtime", "soon"}}),
             "结束时间格式不正确"},
            {"edit_resume_training", entry("add", {{"startime", "2015-09-01"}, {"endtime", "2015-08-01"}}),
             "结束时间不能早于开始时间"},
            {"edit_resume_education", entry("add", period), "请填写学校名称"},
            {"edit_resume_education", entry("add", {period[0], period[1], {"school", "某校"}}),
             "请填写专业名称"},
            {"edit_resume_education",
             entry("add",
                   {period[0], period[1], {"school", "某校"}, {"speciality", "某"}, {"education", "99"}}),
             "请选择学历"},
            {"edit_resume_work", entry("add", {period[0], period[1], {"jobs", "某"}}), "请填写公司名称"},
            {"edit_resume_work", entry("add", {period[0], period[1], {"companyname", "某"}}),
             "请填写职位名称"},
            {"edit_resume_training", entry("add", {period[0], period[1], {"course", "某"}}),
             "请填写培训机构"},
            {"edit_resume_training", entry("add", {period[0], period[1], {"agency", "某"}}),
             "请填写培训课程"},
            {"edit_resume_skill", {{"pid", own}, {"act", "add"}, {"skill_desc", "某"}}, "请填写技能名称"},
            {"edit_resume_skill",
             {{"pid", own}, {"act", "add"}, {"skill_name", std::string(21, 'x')}, {"skill_desc", "某"}},
             "技能名称不能超过20个字"},
            {"edit_resume_skill", {{"pid", own}, {"act", "add"}, {"skill_name", "某"}}, "请填写技能描述"},
            {"edit_resume_skill",
             {{"pid", own}, {"act", "add"}, {"skill_name", "某"}, {"skill_desc", std::string(201, 'x')}},
             "技能描述不能超过200个字"},
            {"edit_resume_skill", {{"pid", own}, {"act", "delete"}, {"eid", "99999"}}, "该记录不存在"},
        });
    // A company calling a person's operation.
    expectRefusals(memberOf("demo_company"), {{"resume_list", {}, "该操作仅限个人会员"},
                                              {"create_resume", {{"act", "get"}}, "该操作仅限个人会员"}});
}

// Fills resume 1's list to its limit, tests the refusal there, then frees a place before testing
// the other refusals. Without that deletion the list would still be full, and the limit could
// answer in place of the expected message.
TEST_F(ResumeContract, ShieldingKeywordsAddListAndDelete) {
    T_Interface person;
    const T_User user = memberOf("demo_person");
    auto listed = person.resumeShieldCompanyByUsername(user.username, user.userpwd, 1, std::nullopt);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().comkeyword, "猎头");
    // Four keywords beside the one already present make five, exactly the limit. An entry without
    // an ID is added; the keyword is streamed so that a failure names the one concerned.
    for (const char* keyword : {"某某科技", "东方", "华信", "燕园"}) {
        T_ShieldCompany entry;
        entry.comkeyword = keyword;
        ASSERT_TRUE(person.resumeShieldCompanyByUsername(user.username, user.userpwd, 1, entry)) << keyword;
    }
    listed = person.resumeShieldCompanyByUsername(user.username, user.userpwd, 1, std::nullopt);
    ASSERT_EQ(listed->size(), 5u);
    EXPECT_EQ(listed->back().comkeyword, "燕园");  // oldest first
    expectRefusals(
        user, {
                  {"shield_company",
                   {{"pid", "1"}, {"act", "add"}, {"comkeyword", "第六家"}},
                   "每份简历最多屏蔽5个企业"},
                  {"shield_company", {{"pid", "1"}, {"act", "delete"}, {"sid", "99999"}}, "该屏蔽记录不存在"},
              });
    // Read back from the list, so it carries its ID, and passing it in deletes the row instead of
    // adding it again.
    T_ShieldCompany remove = listed->back();
    ASSERT_TRUE(person.resumeShieldCompanyByUsername(user.username, user.userpwd, 1, remove));
    expectRefusals(
        user,
        {
            {"shield_company", {{"pid", "1"}, {"act", "add"}, {"comkeyword", "东方"}}, "该关键词已存在"},
            {"shield_company", {{"pid", "1"}, {"act", "add"}}, "请输入企业关键词"},
            {"shield_company",
             {{"pid", "1"}, {"act", "add"}, {"comkeyword", std::string(21, 'x')}},
             "关键词不能超过20个字"},
        });
    // Five less the one deleted is four: none of the refused additions left a row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM shield WHERE pid = 1"), 4);
}

// Views resumes as a guest, the owner and a company in turn. The login is held in cookies shared
// by the client objects, so logging in through one object changes what another one sees, and the
// order of logins decides who is viewing.
TEST_F(ResumeContract, WholeResumeShowsContactOnlyToThoseEntitled) {
    T_Interface client;
    // A guest: the public resume without contact data; the private one not at all.
    base::http::clearCookies();
    auto shown = client.resumeShowByPid(1);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->resumeInfo);
    EXPECT_EQ(shown->resumeInfo->fullname, "张伟");
    EXPECT_FALSE(shown->resumeInfo->intention_jobs.empty());
    EXPECT_EQ(shown->eduArray.size(), 2u);
    EXPECT_EQ(shown->workArray.size(), 2u);
    EXPECT_EQ(shown->trainingArray.size(), 1u);
    // The skill list is optional; value_or turns a missing one into an empty vector, so the check
    // fails with size 0 instead of reading an absent value.
    EXPECT_EQ(shown->skill_arr.value_or(std::vector<T_Skill>{}).size(), 2u);
    EXPECT_FALSE(shown->contact);
    EXPECT_FALSE(client.resumeShowByPid(2));
    EXPECT_FALSE(client.resumeShowByPid(99999));
    // One alert for each refused view, in call order: the private resume, then the unknown id.
    // Taking the alerts also empties the list, so the check at the end of the test sees just the
    // later ones.
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{"该简历已设为保密", "简历不存在或已删除"}));

    // The owner sees both, with contact data.
    ASSERT_TRUE(client.loginByUsername("demo_person", "demo123", std::nullopt, std::nullopt));
    shown = client.resumeShowByPid(2);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->contact);
    EXPECT_EQ(shown->contact->telephone, "13800138001");
    // Looking at one's own resume is not recorded as attention; that is kept for companies.
    EXPECT_EQ(count("SELECT COUNT(*) FROM attention WHERE resume_id = 2"), 0);

    // A company that downloaded a resume sees its contact data; viewing makes it follow.
    ITF_Company company;
    ASSERT_TRUE(company.loginByUsername("demo_company", "demo123", std::nullopt, std::nullopt));
    // The two differ in one respect that matters here: the demo company already has person01's
    // resume among its downloads but not person09's.
    const int downloaded = static_cast<int>(resumeOf("person01"));
    const int other = static_cast<int>(resumeOf("person09"));
    shown = client.resumeShowByPid(downloaded);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->contact);
    shown = client.resumeShowByPid(other);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->contact);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM attention WHERE company_id = 1 AND resume_id = " + std::to_string(other)),
        1);
    // A second view by the same company must find the existing attention row and not add another,
    // so the count stays at 1.
    ASSERT_TRUE(client.resumeShowByPid(other));
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM attention WHERE company_id = 1 AND resume_id = " + std::to_string(other)),
        1);

    // A resume that shields the company: neither shown nor downloaded.
    const T_User shielding = memberOf("person09");
    // Sent as the resume's owner while the client stays logged in as the demo company, which the
    // next view relies on. It has to come after the views above, since they would be refused once
    // the keyword is in place.
    ASSERT_EQ(as("shield_company", shielding,
                 {{"pid", std::to_string(other)}, {"act", "add"}, {"comkeyword", "凯瓦罗"}})
                  .json["status"],
              1);
    EXPECT_FALSE(client.resumeShowByPid(other));
    // The download reports a refusal as 0, and the reason reaches the person through an alert. The
    // refused view and the refused download each add one, hence the same text twice.
    EXPECT_EQ(ITF_Apply().downloadResumeByUser(memberOf("demo_company"), other), 0);
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{"该简历不对您公开", "该简历不对您公开"}));
}

// Sets the demo person's first resume to private, then looks at it through search, through a
// company without an application and through one that received an application.
TEST_F(ResumeContract, APrivateResumeShowsOnlyToItsOwnerAndTheCompaniesItAppliedTo) {
    ASSERT_EQ(T_Interface().resumeSetDisplayByUsername("demo_person", "demo123", 1, 2), 2);
    auto searched = ITF_Other().searchResumeByStart(0, 10, "", "", 0, 0, "张伟", 0, 0, "");
    // The search itself must succeed; a hidden resume shows up as an empty result and not as a
    // failure.
    ASSERT_TRUE(searched);
    EXPECT_TRUE(searched->empty());
    // Company 2 downloaded it once, but no application went to it.
    ASSERT_TRUE(ITF_Company().loginByUsername("hr02", "demo123", std::nullopt, std::nullopt));
    // Privacy outweighs an earlier download, so both viewing and collecting are refused, and each
    // refusal raises an alert.
    EXPECT_FALSE(T_Interface().resumeShowByPid(1));
    EXPECT_EQ(ITF_Apply().collectResumeByUser(memberOf("hr02"), 1), 0);
    // The demo company received its application.
    ASSERT_TRUE(ITF_Company().loginByUsername("demo_company", "demo123", std::nullopt, std::nullopt));
    auto shown = T_Interface().resumeShowByPid(1);
    // The application gives this company access to the private resume, contact data included,
    // without changing the resume's setting.
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->contact);
    EXPECT_EQ(shown->contact->email, "zhangwei@example.com");
    EXPECT_GT(ITF_Apply().collectResumeByUser(memberOf("demo_company"), 1), 0);
    // Both alerts come from the first company's view and collection; the demo company's two
    // requests must add none.
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{"该简历已设为保密", "该简历已设为保密"}));
}

}  // namespace
