// The member centre against the stand-in service with its demo data: the seeded person's counters,
// favourites and messages; clearing the messages lowers the centre's badge.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "account/ColloctionViewController.h"
#include "account/MessageViewController.h"
#include "account/UserCenterViewController.h"
#include "service/Service.h"
#include "support/CentreFixture.h"
#include "support/StandIn.h"
#include "ui/Label.h"

namespace centretest {
namespace {

class MemberStandInTest : public CentreFixture {
  protected:
    void SetUp() override {
        CentreFixture::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(folder());
        // The member is set directly, with no login screen. ID, name and password have to match
        // the seeded person, or the service would not give the counts expected below.
        InitData::setUser(T_User{.ID = 1, .username = "demo_person", .userpwd = "demo123", .utype = 2});
    }
    void TearDown() override {
        CentreFixture::TearDown();
        standIn.reset();
    }
    std::filesystem::path folder() const { return data.path() / "stand-in"; }

    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(MemberStandInTest, SeededPersonsCountersListsAndAClearedInbox) {
    auto centre = open(ui::make<UserCenterViewController>());
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(valueOfRow(*centre, "我的收藏")->text(), "3");
    // The badge says 2 although the inbox lists three messages further down, so the two numbers
    // must not be treated as one.
    EXPECT_EQ(valueOfRow(*centre, "消息提醒")->text(), "2");
    EXPECT_GT(valueOfRow(*centre, "消息提醒")->frame().width(), 0);

    // The favourites: three jobs, each with its company and wage.
    ASSERT_TRUE(tap(tagged(202, centre->view().get())));
    auto* favourites = dynamic_cast<ColloctionViewController*>(top());
    ASSERT_NE(favourites, nullptr);
    ASSERT_EQ(favourites->list().rows().size(), 3u);
    for (const auto& row : favourites->list().rows()) {
        // std::get throws if a row holds any other type, so a foreign row fails the test instead
        // of being passed over.
        const auto& job = std::get<T_Collection>(row);
        EXPECT_FALSE(job.jobs_name.empty());
        EXPECT_TRUE(shows(job.jobs_name, favourites->view().get()));
        EXPECT_FALSE(job.wage_cn.empty());
    }
    stack->returnButtonClicked();
    settle();

    // The messages: three; cleared, the centre's badge goes.
    ASSERT_TRUE(tap(tagged(203, centre->view().get())));
    auto* inbox = dynamic_cast<MessageViewController*>(top());
    ASSERT_NE(inbox, nullptr);
    auto* messages = testsupport::findIn<ui::TableView>(inbox->view().get());
    ASSERT_NE(messages, nullptr);
    ASSERT_EQ(messages->numberOfRows(0), 3);
    // The right bar button clears the inbox. The list must empty on this screen at once, before
    // the centre is shown again.
    ASSERT_TRUE(tapRightButton());
    EXPECT_EQ(messages->numberOfRows(0), 0);
    EXPECT_NE(testsupport::findImageIn("noMessage.png", inbox->view().get()), nullptr);
    stack->returnButtonClicked();
    settle();
    EXPECT_EQ(top(), centre.get());
    // The centre asks for its counters again on the return. The badge is checked by its width,
    // which is zero when hidden, and the favourites must still read 3.
    EXPECT_EQ(valueOfRow(*centre, "消息提醒")->frame().width(), 0);
    EXPECT_EQ(valueOfRow(*centre, "我的收藏")->text(), "3");
    EXPECT_EQ(alertMessage(), "");
}

}  // namespace
}  // namespace centretest
