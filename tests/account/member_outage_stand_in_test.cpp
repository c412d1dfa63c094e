// The member centre of the seeded person while the stand-in service stops and starts again: the
// phone mark and the favourites badge stay through the outage (never "未认证手机" for a missing
// reply), and the centre shows the service's fresh values once it is back; a site message and the
// about screen opened in the outage say that the load failed, and load once it is back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "account/AboutUsViewController.h"
#include "account/MessageDetailViewController.h"
#include "account/MessageViewController.h"
#include "account/MoreCenterViewController.h"
#include "account/UserCenterViewController.h"
#include "base/Settings.h"
#include "frame/LoadFailedNotice.h"
#include "net/ITF_Apply.h"
#include "service/Service.h"
#include "support/CentreFixture.h"
#include "support/StackReading.h"
#include "support/StandIn.h"
#include "support/ViewFinder.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace centretest {
namespace {

class MemberOutageTest : public CentreFixture {
  protected:
    void SetUp() override {
        CentreFixture::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in");
        person = T_User{.ID = 1, .username = "demo_person", .userpwd = "demo123", .utype = 2};
        InitData::setUser(person);
    }
    void TearDown() override {
        CentreFixture::TearDown();
        standIn.reset();
    }

    // Another screen opens over the centre and closes again: the centre loads its counters again.
    void coverAndReturn() {
        stack->pushAndDisplayViewController(ui::make<ScreenStub>("别处"));
        settle();
        stack->returnButtonClicked();
        settle();
        dismissAlert();
    }
    // What the phone row and the favourites row show at their right ("" for a hidden badge).
    std::string phone(UserCenterViewController& centre) { return valueOfRow(centre, "手机认证")->text(); }
    std::string favourites(UserCenterViewController& centre) {
        ui::Label* badge = valueOfRow(centre, "我的收藏");
        return badge->frame().width() > 0 ? badge->text() : "";
    }

    // A job the person has not collected.
    int unfavouredJob() const {
        const auto ids = standIn->column(
            "SELECT id FROM job WHERE id NOT IN (SELECT jobs_id FROM job_favorite WHERE uid = 1) LIMIT 1");
        return ids.empty() ? 0 : std::atoi(ids[0].c_str());
    }

    T_User person;
    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(MemberOutageTest, PhoneMarkAndFavouritesStayThroughAnOutageAndFreshOnesFollowTheReturn) {
    auto centre = open(ui::make<UserCenterViewController>());
    ASSERT_EQ(phone(*centre), "手机已认证");
    ASSERT_EQ(favourites(*centre), "3");

    // Down: the centre comes back to the top and its load fails; what it showed stays.
    standIn->stop();
    coverAndReturn();
    EXPECT_EQ(top(), centre.get());
    EXPECT_EQ(phone(*centre), "手机已认证");
    EXPECT_EQ(favourites(*centre), "3");
    EXPECT_FALSE(shows(frame::kLoadFailedText, centre->view().get()));

    // Back, with one more favourite meanwhile: the next return shows the service's values.
    standIn->restart();
    ASSERT_GT(ITF_Apply().collectJobByUser(person, unfavouredJob()), 0) << alertMessage();
    coverAndReturn();
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(phone(*centre), "手机已认证");
    EXPECT_EQ(favourites(*centre), "4");

    // A centre made while the service is down (the application started under the outage) has
    // nothing to keep: the phone row says that the load failed, not that the phone is unverified,
    // and a tap on it, once the service is back, shows the service's values.
    standIn->stop();
    newStack();
    auto second = open(ui::make<UserCenterViewController>());
    dismissAlert();
    EXPECT_EQ(phone(*second), "");
    EXPECT_EQ(favourites(*second), "");
    EXPECT_TRUE(shows(frame::kLoadFailedText, second->view().get()));
    standIn->restart();
    ASSERT_GT(ITF_Apply().collectJobByUser(person, unfavouredJob()), 0) << alertMessage();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(top(), second.get());  // the tap loaded; it opened no verification
    EXPECT_EQ(phone(*second), "手机已认证");
    EXPECT_EQ(favourites(*second), "5");
    EXPECT_FALSE(shows(frame::kLoadFailedText, second->view().get()));
}

// The phone verification screen opened from the centre while the service is down: its tip never
// says the phone is unverified for a state that did not come; it says the load failed, and a tap on
// that, once the service is back, shows the number on record and that it is verified.
TEST_F(MemberOutageTest, PhoneVerificationOpenedInAnOutageSaysTheLoadFailedNotThatThePhoneIsUnverified) {
    const char* const firstTip = "手机认证成功后可接受HR来电，还可以用来登录。";
    const char* const verifiedTip = "你已经认证过手机号，如需更改请重新认证新手机号。";
    const auto mobile = standIn->column("SELECT mobile FROM member WHERE uid = 1 AND mobile_audit = 1");
    ASSERT_EQ(mobile.size(), 1u);
    auto centre = open(ui::make<UserCenterViewController>());
    ASSERT_EQ(phone(*centre), "手机已认证");

    standIn->stop();
    ASSERT_TRUE(tap(tagged(204, centre->view().get())));
    dismissAlert();
    ui::ViewController* screen = top();
    ASSERT_NE(screen, centre.get());
    EXPECT_FALSE(shows(firstTip, screen->view().get()));
    EXPECT_TRUE(shows(frame::kLoadFailedText, screen->view().get()));

    standIn->restart();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_FALSE(shows(frame::kLoadFailedText, screen->view().get()));
    EXPECT_TRUE(shows(verifiedTip, screen->view().get()));
    EXPECT_TRUE(shows(mobile[0], screen->view().get()));
    EXPECT_EQ(testsupport::barTitle(*stack), "更改手机认证");
}

TEST_F(MemberOutageTest, ASiteMessageOpenedInAnOutageIsNoEmptyMessageAndLoadsOnceTheServiceIsBack) {
    auto centre = open(ui::make<UserCenterViewController>());
    ASSERT_TRUE(tap(tagged(203, centre->view().get())));
    auto* messages = dynamic_cast<MessageViewController*>(top());
    ASSERT_NE(messages, nullptr);
    ASSERT_EQ(alertMessage(), "");
    ui::TableView* list = testsupport::findIn<ui::TableView>(messages->view().get());
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->numberOfRows(0), 0);
    ui::TableViewCell* row = rowCell(*list, 0);

    standIn->stop();
    ASSERT_TRUE(tap(row));
    dismissAlert();
    auto* detail = dynamic_cast<MessageDetailViewController*>(top());
    ASSERT_NE(detail, nullptr);
    const ui::View* shown = detail->view().get();
    EXPECT_TRUE(shows(frame::kLoadFailedText, shown)) << dump(shown);
    EXPECT_TRUE(testsupport::findAllIn<ui::Label>(shown).empty());  // no empty message with no date

    standIn->restart();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_FALSE(shows(frame::kLoadFailedText, shown));
    const auto stored = standIn->column("SELECT message FROM pms WHERE msgtouid = 1");
    EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [&](const std::string& text) {
        return shows(text, shown);
    })) << dump(shown);
}

TEST_F(MemberOutageTest, TheAboutScreenOpenedInAnOutageSaysSoAndLoadsOnceTheServiceIsBack) {
    base::settings().set("version", "v1.0");
    auto more = open(ui::make<MoreCenterViewController>());
    standIn->stop();
    ASSERT_TRUE(tap("关于我们"));
    dismissAlert();
    auto* about = dynamic_cast<AboutUsViewController*>(top());
    ASSERT_NE(about, nullptr);
    const ui::View* shown = about->view().get();
    EXPECT_TRUE(shows(frame::kLoadFailedText, shown)) << dump(shown);

    standIn->restart();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_FALSE(shows(frame::kLoadFailedText, shown));
    EXPECT_TRUE(shows("官方网站", shown));
}

}  // namespace
}  // namespace centretest
