// Story 3: a new person registers by mobile number (the SMS code read from the service), creates a
// resume in two steps, finds a job, applies with that resume and keeps the job among the favourites;
// the member centre's counters and record lists show both; logging out and in again keeps everything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryFixture.h"
#include "account/ColloctionViewController.h"
#include "account/LoginViewController.h"
#include "account/PhoneRegistViewController.h"
#include "account/RegisterMainViewController.h"
#include "account/RegisterViewController.h"
#include "account/UserCenterViewController.h"
#include "browse/DetailJobViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/JobsListViews.h"
#include "core/InitData.h"
#include "frame/ChoiceIndustryViewController.h"
#include "frame/CollectionTableViewCell.h"
#include "frame/CustomAlertView.h"
#include "frame/EduViewController.h"
#include "frame/MutableMenuViewController.h"
#include "frame/MutableSubsiteViewController.h"
#include "resume/ChangeResumeViewController.h"
#include "resume/CreateResume2ViewController.h"
#include "resume/CreateResumeViewController.h"
#include "resume/ResumeCenterViewController.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace stories {
namespace {

constexpr const char* kMobile = "13711112222";
constexpr const char* kPassword = "secret123";

class NewPersonStory : public StoryFixture {
  protected:
    // The transparent button over the "获取验证码" label.
    ui::Button* codeButton() {
        ui::View* label = text("获取验证码", screen()->view().get());
        if (!label) return nullptr;
        const auto& row = label->superview()->subviews();
        for (size_t i = 0; i + 1 < row.size(); ++i)
            if (row[i].get() == label) return dynamic_cast<ui::Button*>(row[i + 1].get());
        return nullptr;
    }
    // The favourites badge of the member centre ("" when there are none).
    static std::string favouritesBadge(UserCenterViewController& centre) {
        const auto* badge = testsupport::findValueBesideIn("我的收藏", centre.view().get());
        return badge ? badge->text() : "(no badge shown)";
    }
    // The rows of a record list as the person reads them: title, line below, value.
    static std::vector<std::string> rowTexts(ColloctionViewController& list, int row) {
        auto cell = std::dynamic_pointer_cast<CollectionTableViewCell>(
            list.mainTableView()->cellForRow(ui::IndexPath{0, row}));
        if (!cell) return {};
        return {cell->title()->text(), cell->message()->text(), cell->value()->text()};
    }
};

TEST_F(NewPersonStory, RegistersCreatesAResumeAppliesKeepsTheJobAndFindsItAllAfterLoggingInAgain) {
    launchPastTheGuide();
    chooseTab(Mine);
    ASSERT_NE(screenAs<LoginViewController>(), nullptr) << screenName();
    EXPECT_EQ(barTitle(), "登录");

    // ---- Registration by mobile number: "免费注册", the person's button, "手机注册".
    ASSERT_TRUE(tapOnScreen("免费注册"));
    ASSERT_NE(screenAs<RegisterMainViewController>(), nullptr) << screenName();
    ASSERT_TRUE(tap(one<ui::Button>(screen()->view().get())));  // the one button: a person registers
    advance(0.5);
    ASSERT_NE(screenAs<RegisterViewController>(), nullptr) << screenName();
    EXPECT_EQ(barButtonTitle(), "手机注册");
    ASSERT_TRUE(tapBarButton());
    ASSERT_NE(screenAs<PhoneRegistViewController>(), nullptr) << screenName();
    EXPECT_EQ(barTitle(), "手机注册");
    typeInto("请输入手机号", kMobile);
    ASSERT_TRUE(tap(codeButton()));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_TRUE(screenShows("已发送(60秒)"));
    // The code the service texted, read where the service keeps it.
    const std::string code = lastCode(kMobile);
    ASSERT_EQ(code.size(), 6u);
    typeInto("请输入验证码", code);
    typeInto("请输入6-18位密码", kPassword);
    ASSERT_TRUE(tapOnScreen("注册"));
    EXPECT_EQ(alertMessage(), "");
    ASSERT_TRUE(InitData::getUser());
    const T_User member = *InitData::getUser();
    EXPECT_EQ(member.utype, 2);
    EXPECT_GT(member.ID, 0);

    // ---- The resume, step one: the person's basic data.
    auto* stepOne = screenAs<CreateResumeViewController>();
    ASSERT_NE(stepOne, nullptr) << screenName();
    EXPECT_EQ(barTitle(), "创建简历");
    typeInto("请输入姓名", "王晓梅");
    ASSERT_TRUE(tapOnScreen("女"));
    ASSERT_TRUE(tapOnScreen("请选择出生日期"));
    ASSERT_NE(testsupport::findIn<ui::DatePicker>(), nullptr);
    chooseDate(*testsupport::findIn<ui::DatePicker>(), {1995, 6, 18});
    // A tap on the cover below the picker closes it; the row shows the day.
    device->tap(stepOne->view()->convertPoint({160, 450}, nullptr));
    settle();
    EXPECT_EQ(testsupport::findIn<ui::DatePicker>(), nullptr);
    EXPECT_EQ(testsupport::shownText(*testsupport::findRowValueIn("出生日期", stepOne->view().get())),
              "1995-06-18");
    chooseTheFirstOption(testsupport::findRowValueIn("工作年限", stepOne->view().get()));  // work experience
    ASSERT_TRUE(tapOnScreen("请选择现居住地"));
    auto* residence = screenAs<MutableMenuViewController>();
    ASSERT_NE(residence, nullptr) << screenName();
    openInTree(*residence, {"北京", "海淀区"});
    ASSERT_TRUE(tapBarButton());
    ASSERT_EQ(screen(), stepOne);
    EXPECT_EQ(testsupport::shownText(*testsupport::findRowValueIn("现居住地", stepOne->view().get())),
              "海淀区");
    chooseTheFirstOption(testsupport::findRowValueIn("最高学历", stepOne->view().get()));  // education
    chooseTheFirstOption(testsupport::findRowValueIn("专业", stepOne->view().get()));      // major
    typeInto("请输入联系电话", kMobile);
    typeInto("请输入联系邮箱", "wangxm@example.cn");
    ASSERT_TRUE(tapOnScreen("下一步"));
    EXPECT_EQ(alertMessage(), "");

    // ---- Step two: the job intention.
    auto* stepTwo = screenAs<CreateResume2ViewController>();
    ASSERT_NE(stepTwo, nullptr) << screenName();
    chooseTheFirstOption(text("请选择状态", stepTwo->view().get()));      // status
    chooseTheFirstOption(text("请选择工作类型", stepTwo->view().get()));  // type of work
    ASSERT_TRUE(tap(text("请选择地区", stepTwo->view().get())));          // district
    advance(0.5);
    auto* district = screenAs<MutableSubsiteViewController>();
    ASSERT_NE(district, nullptr) << screenName();
    openInTree(*district, {"北京", "朝阳区"});
    ASSERT_TRUE(tapBarButton());
    ASSERT_EQ(screen(), stepTwo);
    ASSERT_TRUE(tap(text("请选择行业", stepTwo->view().get())));  // trade
    advance(0.5);
    auto* trade = screenAs<ChoiceIndustryViewController>();
    ASSERT_NE(trade, nullptr) << screenName();
    // The chooser's tree: a row that shows a name opens it, one level after the other.
    auto openInShownTree = [&](ui::ViewController& chooser, const std::vector<std::string>& names) {
        for (const auto& name : names) {
            auto* tree = one<ui::TableView>(chooser.view().get());
            ASSERT_NE(tree, nullptr);
            ui::View* row = nullptr;
            for (int at = 0; !row && at < tree->numberOfRows(0); ++at) {
                ui::View* cell = rowCell(*tree, at);
                if (cell && testsupport::findTextIn(name, cell)) row = cell;
            }
            ASSERT_NE(row, nullptr) << "no row " << name;
            ASSERT_TRUE(tap(row));
            advance(0.5);
        }
    };
    auto* trees = one<ui::TableView>(trade->view().get());
    ASSERT_NE(trees, nullptr);
    ASSERT_GT(trees->numberOfRows(0), 0);
    ASSERT_TRUE(tap(rowCell(*trees, 0)));  // the first trade
    advance(0.5);
    ASSERT_TRUE(tapBarButton());
    ASSERT_EQ(screen(), stepTwo);
    ASSERT_TRUE(tap(text("请选择职能", stepTwo->view().get())));  // job function
    advance(0.5);
    auto* function = screenAs<ChoiceIndustryViewController>();
    ASSERT_NE(function, nullptr) << screenName();
    openInShownTree(*function, {"技术/IT", "软件开发", "C++开发工程师"});
    ASSERT_TRUE(tapBarButton());
    ASSERT_EQ(screen(), stepTwo);
    chooseTheFirstOption(text("请选择薪水", stepTwo->view().get()));  // wage
    ASSERT_TRUE(tapOnScreen("保存并继续完善"));
    EXPECT_EQ(alertMessage(), "");
    ASSERT_NE(screenAs<ChangeResumeViewController>(), nullptr) << screenName();
    const auto resumes = column("SELECT id FROM resume WHERE uid = " + std::to_string(member.ID));
    ASSERT_EQ(resumes.size(), 1u);
    EXPECT_EQ(std::to_string(InitData::getPid()), resumes[0]);
    // The service names it after the person.
    const std::string title = "王晓梅的简历";
    EXPECT_EQ(column("SELECT title FROM resume WHERE id = " + resumes[0]), std::vector<std::string>{title});

    // ---- Back, screen by screen, through the registration forms to the member's centre: the login
    // screen finds the member in (with no password kept, it asks nothing) and gives the centre its
    // place, the tab's one screen.
    std::vector<std::string> wayBack;
    for (int i = 0; i < 6 && !screenAs<UserCenterViewController>(); ++i) {
        goBack();
        wayBack.push_back(screenName());
    }
    ASSERT_NE(screenAs<UserCenterViewController>(), nullptr) << screenName();
    EXPECT_EQ(wayBack, (std::vector<std::string>{"PhoneRegistViewController", "RegisterViewController",
                                                 "UserCenterViewController"}));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(stackOfTab(Mine)->controllers().size(), 1u);
    EXPECT_TRUE(screenShows(kMobile));
    EXPECT_EQ(favouritesBadge(*screenAs<UserCenterViewController>()), "");  // nothing kept yet

    // ---- A job from the jobs tab: applied for with that resume, and kept.
    chooseTab(Jobs);
    auto* list = screenAs<FindResumeViewController>();
    ASSERT_NE(list, nullptr) << screenName();
    ASSERT_NE(jobslist::table(*list), nullptr);
    ASSERT_GT(jobslist::rowCount(*list), 0u);
    // The job's name and company, as its row shows them.
    const testsupport::ListRowTexts row = testsupport::listRowTexts(rowCell(*jobslist::table(*list), 0));
    ASSERT_TRUE(tap(tagged(2000, list->view().get())));
    advance(0.5);
    auto* job = screenAs<DetailJobViewController>();
    ASSERT_NE(job, nullptr) << screenName();
    ASSERT_TRUE(tap(text("申请职位", job->view().get())));
    ASSERT_NE(testsupport::findIn<CustomAlertView>(), nullptr);
    ASSERT_TRUE(tap(title));  // the one resume
    EXPECT_EQ(alertMessage(), "");
    EXPECT_NE(testsupport::findTextIn("已申请该职位", job->view().get()),
              nullptr);  // the apply button says so
    ASSERT_TRUE(tap(testsupport::findButtonWithImageIn("collect_star.png", job->view().get())));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_TRUE(testsupport::findButtonWithImageIn("collect_star.png", job->view().get())->isSelected());
    goBack();  // the job page covers the tab bar
    ASSERT_EQ(screen(), list);

    // ---- The Mine tab again: the member centre (a tab switch does not reload it, so its
    // counters come with its next showing, after the first list below).
    chooseTab(Mine);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "after the registration" : "logged out and in again");
        auto* centre = screenAs<UserCenterViewController>();
        ASSERT_NE(centre, nullptr) << screenName();
        EXPECT_EQ(barTitle(), "会员中心");
        // One favourite.
        ASSERT_TRUE(tap(tagged(202, centre->view().get())));
        advance(0.5);
        auto* favourites = screenAs<ColloctionViewController>();
        ASSERT_NE(favourites, nullptr) << screenName();
        ASSERT_EQ(favourites->list().rows().size(), 1u);
        EXPECT_EQ(rowTexts(*favourites, 0).at(0), row.title);
        goBack();
        ASSERT_EQ(screen(), centre);
        EXPECT_EQ(favouritesBadge(*centre), "1");

        // The resume centre: the one resume, with one application; its list shows the job.
        ASSERT_TRUE(tap(tagged(201, centre->view().get())));
        advance(0.5);
        auto* resumeList = screenAs<ResumeCenterViewController>();
        ASSERT_NE(resumeList, nullptr) << screenName();
        ASSERT_EQ(testsupport::findAllIn<ResumeCenterView>(resumeList->view().get()).size(), 3u)
            << "one resume, between the copies of its card";
        ResumeCenterView& card =
            *testsupport::findAllLeftToRightIn<ResumeCenterView>(resumeList->view().get())[1];
        EXPECT_EQ(card.titleLabel()->text(), title);
        EXPECT_EQ(card.haveApplyLa()->text(), "1");
        ASSERT_TRUE(tap(controlBefore(*card.haveApplyLa())));  // the icon over the counter
        advance(0.5);
        auto* applications = screenAs<ColloctionViewController>();
        ASSERT_NE(applications, nullptr) << screenName();
        ASSERT_EQ(applications->list().rows().size(), 1u);
        const auto shown = rowTexts(*applications, 0);
        EXPECT_EQ(shown.at(0), row.title);
        EXPECT_EQ(shown.at(1), row.message);
        EXPECT_EQ(shown.at(2), "企业未查看");
        goBack();
        goBack();
        ASSERT_EQ(screen(), centre);

        if (round == 0) {
            // "退出登录": the login screen; the person logs in again.
            ASSERT_TRUE(tap(tagged(UserCenterViewController::kLogoutTag, centre->view().get())));
            advance(0.5);
            ASSERT_NE(screenAs<LoginViewController>(), nullptr) << screenName();
            EXPECT_FALSE(InitData::getUser());
            logIn(kMobile, kPassword);
            EXPECT_EQ(alertMessage(), "");
        }
    }

    // ---- The next launch logs the member in at once; the centre counts the one favourite.
    relaunchApp();
    chooseTab(Mine);
    EXPECT_EQ(alertMessage(), "");
    auto* centre = screenAs<UserCenterViewController>();
    ASSERT_NE(centre, nullptr) << screenName();
    EXPECT_EQ(favouritesBadge(*centre), "1");
}

}  // namespace
}  // namespace stories
