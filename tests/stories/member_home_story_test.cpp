// Story 8: roads that end in a login, walked as a person walks them, and what the Mine tab shows at
// their end: the member's home alone on the tab's stack, with no back arrow, the same after a look at
// the other tabs; never a login or registration form while the member is in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryFixture.h"
#include "account/ContectUserViewController.h"
#include "account/LoginViewController.h"
#include "account/OtherRegisterViewController.h"
#include "browse/DetailJobViewController.h"
#include "browse/FindResumeViewController.h"
#include "core/InitData.h"
#include "support/StackReading.h"

namespace stories {
namespace {

class MemberHomeStory : public StoryFixture {
  protected:
    // The Mine tab's screens by class, the root first.
    std::vector<std::string> mineStack() const {
        std::vector<std::string> names;
        for (const auto& shown : stackOfTab(Mine)->controllers()) names.push_back(classOf(*shown));
        return names;
    }
    bool mineShowsBackArrow() const { return testsupport::backButtonShows(*stackOfTab(Mine)); }
    // The other tabs, then the Mine tab again.
    void lookAroundAndBack() {
        chooseTab(Home);
        chooseTab(Jobs);
        chooseTab(Mine);
    }
    // The QQ button, and in the QQ sheet the new account QQ offers first, allowed.
    void logInWithANewQQAccount() {
        ASSERT_TRUE(tap(tagged(LoginViewController::kQQTag, screen()->view().get())));
        advance(0.5);
        ASSERT_TRUE(shows("QQ授权登录"));
        ASSERT_TRUE(tap("授权"));
        advance(0.5);
        ASSERT_EQ(alertMessage(), "");
        ASSERT_NE(screenAs<OtherRegisterViewController>(), nullptr) << screenName();
    }
    // From the jobs tab, the first job's "申请职位" with nobody in: the login screen over the job.
    void applyForTheFirstJob() {
        chooseTab(Jobs);
        auto* list = screenAs<FindResumeViewController>();
        ASSERT_NE(list, nullptr) << screenName();
        ASSERT_TRUE(tap(tagged(2000, list->view().get())));
        advance(0.5);
        auto* job = screenAs<DetailJobViewController>();
        ASSERT_NE(job, nullptr) << screenName();
        ASSERT_TRUE(tap(text("申请职位", job->view().get())));
        advance(0.5);
        ASSERT_NE(screenAs<LoginViewController>(), nullptr) << screenName();
    }
};

TEST_F(MemberHomeStory, ANewQQAccountBoundToAMemberLeavesTheMembersHomeAlone) {
    struct Case {
        const char* member;
        const char* home;
    };
    const Case cases[] = {
        {"person01", "UserCenterViewController"},
        {"demo_company", "CompanyCenterViewController"},
    };
    launchPastTheGuide();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        chooseTab(Mine);
        ASSERT_NE(screenAs<LoginViewController>(), nullptr) << screenName();
        logInWithANewQQAccount();
        EXPECT_EQ(mineStack(), std::vector<std::string>{"OtherRegisterViewController"});

        // "已有账号,立即绑定>>": the binding screen over the form, with the way back to it.
        ASSERT_TRUE(tapOnScreen("已有账号,立即绑定>>"));
        ASSERT_NE(screenAs<ContectUserViewController>(), nullptr) << screenName();
        EXPECT_EQ(barTitle(), "账号绑定");
        EXPECT_TRUE(mineShowsBackArrow());
        typeInto("请输入用户名", c.member);
        typeInto("请输入密码", "demo123");
        ASSERT_TRUE(tapOnScreen("立即绑定"));
        EXPECT_EQ(alertMessage(), "");

        // Bound and in: the member's home, alone, with nothing to go back to.
        ASSERT_TRUE(InitData::getUser());
        EXPECT_EQ(InitData::getUser()->username, c.member);
        EXPECT_EQ(mineStack(), std::vector<std::string>{c.home});
        EXPECT_FALSE(mineShowsBackArrow());
        lookAroundAndBack();
        EXPECT_EQ(mineStack(), std::vector<std::string>{c.home});
        EXPECT_FALSE(mineShowsBackArrow());

        // Out again, for the next member.
        InitData::setUser(std::nullopt);
        relaunchApp();
    }
}

TEST_F(MemberHomeStory, AMemberWhoLogsInThroughAMemberGateFindsTheirHomeOnTheMineTab) {
    // What the Mine tab shows while nobody is in: its login form, or the form of a QQ account new to
    // the service, which took the login form's place.
    struct Case {
        const char* name;
        bool newQQAccount;
        const char* mineShows;
    };
    const Case cases[] = {
        {"the login form", false, "LoginViewController"},
        {"a new QQ account's form", true, "OtherRegisterViewController"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchPastTheGuide();
        chooseTab(Mine);
        if (c.newQQAccount) logInWithANewQQAccount();
        EXPECT_EQ(mineStack(), std::vector<std::string>{c.mineShows});

        // A job's "申请职位" asks for a member: the login over the job closes once the person is in,
        // back on the job.
        applyForTheFirstJob();
        logIn("demo_person", "demo123");
        EXPECT_EQ(alertMessage(), "");
        ASSERT_NE(screenAs<DetailJobViewController>(), nullptr) << screenName();
        ASSERT_TRUE(InitData::getUser());
        goBack();  // the job page covers the tab bar
        ASSERT_NE(screenAs<FindResumeViewController>(), nullptr) << screenName();

        // The Mine tab: the member's centre, alone.
        chooseTab(Mine);
        EXPECT_EQ(alertMessage(), "");
        EXPECT_EQ(mineStack(), std::vector<std::string>{"UserCenterViewController"});
        EXPECT_EQ(barTitle(), "会员中心");
        EXPECT_TRUE(screenShows("demo_person"));
        EXPECT_FALSE(mineShowsBackArrow());
        lookAroundAndBack();
        EXPECT_EQ(mineStack(), std::vector<std::string>{"UserCenterViewController"});

        InitData::setUser(std::nullopt);
        quitApp();
    }
}

}  // namespace
}  // namespace stories
