// A person and the demo company meet through the service: a resume is created and filled, found,
// downloaded, kept, applied with and remarked on; both centres' counters follow their lists.
#include <gtest/gtest.h>

#include <fstream>

#include "MemberFixture.h"
#include "core/InitData.h"
#include "net/ITF_Apply.h"
#include "net/ITF_Company.h"
#include "net/ITF_Other.h"
#include "net/T_Interface.h"
#include "service/demo/DemoData.h"

using servicetest::MemberFixture;
using servicetest::memberOf;

namespace {

// Plays a person and the demo company in turn against one service, so that each step builds on the
// rows the steps before it left. The person's resume is created and filled, the company finds,
// downloads and keeps it, the person applies with it and the company remarks. Counters are then
// compared with the lists they stand for, which is why the calls that would exceed a limit come
// last: they add resumes and work entries. The resume id from the first creation ties all the
// steps together.
class PersonCompanyStory : public MemberFixture {};

TEST_F(PersonCompanyStory, AResumeFromCreationToARemark) {
    T_Interface person;
    ITF_Apply apply;
    ITF_Company company;
    T_User me = registerPerson("13700000001", "story01");
    ASSERT_TRUE(person.loginByUsername(me.username, me.userpwd, std::nullopt, std::nullopt));
    InitData::setUser(me);

    // Creation in two steps: the personal data first, then the resume prefilled from it.
    T_Resume step1 = servicetest::sampleResume("苏晴");
    step1.telephone = "13700000001";
    ASSERT_TRUE(person.personalUserInfo(me.username, me.userpwd, step1));
    auto prefilled = person.getResumeByUsername(me.username, me.userpwd);
    ASSERT_TRUE(prefilled);
    EXPECT_EQ(prefilled->fullname, "苏晴");
    T_Resume step2 = servicetest::sampleResume("苏晴");
    // Only the telephone and e-mail come from the prefilled resume. The other fields are a fresh
    // sample, so this step also shows that the prefilled contact data can be handed back as it was
    // received.
    step2.telephone = prefilled->telephone;
    step2.email = prefilled->email;
    const int pid = person.createUsername(me.username, me.userpwd, step2);
    // A refused creation returns 0, as the fourth resume at the end shows, so a positive id must
    // be certain before the sections below use it.
    ASSERT_GT(pid, 0);

    // Every section.
    ASSERT_TRUE(person.resumeTitleByUsername(me.username, me.userpwd, pid, "苏晴 · Java后端"));
    ASSERT_TRUE(person.PersonalSpecialtyByUsername(me.username, me.userpwd, pid, "熟悉高并发系统设计"));
    ASSERT_TRUE(
        person.resumeEducationByUsername(me.username, me.userpwd, pid, servicetest::sampleEducation()));
    ASSERT_TRUE(person.resumeWorkByUsername(me.username, me.userpwd, pid, servicetest::sampleWork()));
    ASSERT_TRUE(person.resumeTrainByUsername(me.username, me.userpwd, pid, servicetest::sampleTraining()));
    T_Skill skill;
    skill.skill_name = "羽毛球陪练";
    skill.skill_desc = "业余二级";
    ASSERT_TRUE(person.resumeUserLeisureSkillByUsername(me.username, me.userpwd, pid, skill));
    ASSERT_TRUE(person.personalPhotoByUsername(me.username, me.userpwd, pid, servicetest::pngBytes(800)));
    const auto video = serviceData.path() / "20240521093015.mp4";
    {
        std::string bytes = service::demo::videoMp4(3);
        if (bytes.empty())
            bytes = servicetest::movieBytes(5000);  // no video maker: the smallest movie stands in
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before the upload below is given its path.
        std::ofstream(video, std::ios::binary) << bytes;
    }
    ASSERT_TRUE(person.personalPhotoByUsername(me.username, me.userpwd, pid, video, false));
    EXPECT_EQ(person.resumeSetDisplayByUsername(me.username, me.userpwd, pid, 1), 1);
    auto complete = person.personalResumeEditResumeByUsername(me.username, me.userpwd, pid);
    ASSERT_TRUE(complete);
    // Full marks are expected only here, after title, specialty, education, work, training, skill,
    // photo and video have all been stored.
    EXPECT_EQ(complete->complete_precent, 100);
    EXPECT_TRUE(complete->photo && complete->video);
    EXPECT_NE(complete->videos_URL.find("/data/upload/video/"), std::string::npos);
    EXPECT_TRUE(takeAlerts().empty());

    // The demo company finds it (videos first), downloads it and keeps it.
    const T_User hr = memberOf("demo_company");
    ASSERT_TRUE(company.loginByUsername(hr.username, hr.userpwd, std::nullopt, std::nullopt));
    auto found = ITF_Other().searchResumeByStart(0, 10, "", "", 0, 0, "苏晴", 0, 4, "");
    ASSERT_TRUE(found);
    // Exactly one hit, so no resume among the demo data may carry this name.
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front().resume_id, pid);
    auto withVideo = ITF_Other().searchResumeByStart(0, 10, "", "", 0, 0, "", 0, 4, "");
    ASSERT_TRUE(withVideo);
    EXPECT_EQ(withVideo->front().resume_id, pid);  // the newest refresh among the resumes with a video
    auto before = person.resumeShowByPid(pid);
    ASSERT_TRUE(before);
    // Read before the download on purpose: the same call returns no contact here and the telephone
    // number afterwards, and that difference is what is being tested.
    EXPECT_FALSE(before->contact);
    EXPECT_GT(apply.downloadResumeByUser(hr, pid), 0);
    EXPECT_GT(apply.collectResumeByUser(hr, pid), 0);
    auto after = person.resumeShowByPid(pid);
    ASSERT_TRUE(after);
    ASSERT_TRUE(after->contact);
    EXPECT_EQ(after->contact->telephone, "13700000001");
    EXPECT_EQ(after->skill_arr.value_or(std::vector<T_Skill>{}).size(), 1u);

    // The person applies for the company's job; the company remarks.
    ASSERT_TRUE(person.loginByUsername(me.username, me.userpwd, std::nullopt, std::nullopt));
    ASSERT_TRUE(apply.applyJobByUser(me, 1, pid));
    auto received = company.jobsApplyByUser(hr, 1, 0, 20);
    ASSERT_TRUE(received);
    // The resume must be at the front of the list, so the newest application has to come ahead of
    // any the job already had.
    ASSERT_EQ(received->front().resume_id, pid);
    EXPECT_EQ(received->front().fullname, "苏晴");
    EXPECT_EQ(apply.companyReplyByUser(hr, pid, 1, 1, "合适"), 1);

    auto applied = person.resumeApplyJobsByUsername(me.username, me.userpwd, pid, 0, 8);
    ASSERT_TRUE(applied);
    ASSERT_EQ(applied->size(), 1u);
    EXPECT_EQ(applied->front().replay_status, "合适");
    EXPECT_EQ(applied->front().is_reply, 1);
    EXPECT_EQ(applied->front().personal_look, 1);
    auto messages = person.pmsByUsername(me.username, me.userpwd, 0, 8, 0);
    ASSERT_TRUE(messages);
    ASSERT_FALSE(messages->empty());
    // The text quotes the name of job 1 and the remark given above. Renaming that job in the demo
    // data or changing the remark breaks this line.
    EXPECT_EQ(messages->front().message, "您申请的职位「Java开发工程师」收到企业回复：合适");

    // Both centres' counters match their lists.
    auto mine = person.personalResumeListByUsername(me.username, me.userpwd);
    ASSERT_TRUE(mine);
    ASSERT_EQ(mine->size(), 1u);
    // A counter covers everything while a list holds one page, here at most 8 rows. The comparison
    // works because the person has a single application, and the same limit applies to the lists
    // below.
    EXPECT_EQ(mine->front().countapply, static_cast<int>(applied->size()));
    auto following = person.resumeAttentionMeByUsername(me.username, me.userpwd, pid, 0, 8);
    ASSERT_TRUE(following);
    EXPECT_EQ(mine->front().countattention, static_cast<int>(following->size()));
    // The company both downloaded and kept the resume, yet it must appear as one follower and not
    // two, marked as having downloaded it.
    EXPECT_EQ(following->size(), 1u);
    EXPECT_EQ(following->front().is_down, "已下载");
    auto invitations = person.resumeInterviewByUsername(me.username, me.userpwd, pid, 0, 8);
    ASSERT_TRUE(invitations);
    EXPECT_EQ(mine->front().countinterview, static_cast<int>(invitations->size()));
    auto centre = person.getUserCenterInfByUser(me);
    ASSERT_TRUE(centre);
    // The messages were already listed above, so listing them must not mark them as read, or this
    // number would fall below the size of the list.
    EXPECT_EQ(centre->pmsNum, static_cast<int>(messages->size()));  // all unread
    EXPECT_EQ(centre->favNum,
              static_cast<int>(person.resumeFavoritesByUsername(me.username, me.userpwd, 0, 50)->size()));
    auto login = person.loginByUsername(me.username, me.userpwd, std::nullopt, std::nullopt);
    ASSERT_TRUE(login);
    // The one application sent above, delivered as text and not as a number like the other
    // counters.
    EXPECT_EQ(login->apply_resume_num, "1");

    auto companyCentre = company.getCompanyCenterInfoByUser(hr);
    ASSERT_TRUE(companyCentre);
    // The demo company may have rows from before this test, so its counters are compared with its
    // lists and not with fixed numbers. Each list is read as one page of 50 and must fit in it.
    EXPECT_EQ(companyCentre->comeResume,
              static_cast<int>(company.allJobsApplyByUser(hr, 0, 50, 0, 0, 0)->size()));
    EXPECT_EQ(companyCentre->downResume, static_cast<int>(company.downResumeByUser(hr, 0, 50)->size()));
    EXPECT_EQ(companyCentre->favResume, static_cast<int>(company.favoritesByUser(hr, 0, 50)->size()));
    EXPECT_EQ(companyCentre->interResume, static_cast<int>(company.interviewByUser(hr, 0, 50)->size()));
    // The count kept in the job's own row must agree with the list of applications as well.
    EXPECT_EQ(count("SELECT countresume FROM job WHERE id = 1"),
              static_cast<int64_t>(company.jobsApplyByUser(hr, 1, 0, 50)->size()));
    EXPECT_TRUE(takeAlerts().empty());

    // A fourth resume and an eleventh entry are refused.
    EXPECT_GT(person.createUsername(me.username, me.userpwd, step2), 0);
    EXPECT_GT(person.createUsername(me.username, me.userpwd, step2), 0);
    EXPECT_EQ(person.createUsername(me.username, me.userpwd, step2), 0);
    // The whole list is compared, so the refusal must raise exactly this one alert, with none left
    // over from the steps before.
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"每位会员最多可创建3份简历"});
    // Runs from 1 to 9: with the work entry added when the resume was filled, that makes ten, the
    // most allowed.
    for (int i = 1; i < 10; ++i) {
        ASSERT_TRUE(person.resumeWorkByUsername(me.username, me.userpwd, pid,
                                                servicetest::sampleWork("公司" + std::to_string(i))));
    }
    auto eleventh =
        person.resumeWorkByUsername(me.username, me.userpwd, pid, servicetest::sampleWork("第十一家"));
    EXPECT_FALSE(eleventh);
    EXPECT_EQ(eleventh.outcome.message, "最多只能添加10条记录");
    // Passing no entry adds nothing and returns those stored, which shows that the refused one
    // left no trace.
    EXPECT_EQ(person.resumeWorkByUsername(me.username, me.userpwd, pid, std::nullopt).entries.size(), 10u);
    // The member is looked up by the mobile number, which is also its username. Three rows prove
    // that the refused fourth resume was not stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM resume WHERE uid = (SELECT uid FROM member WHERE username = "
                    "'13700000001')"),
              3);
}

}  // namespace
