// The person's member centre: counters and phone state on every return, the rows and what they open,
// the tab bar, logout, and the photo upload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/ColloctionViewController.h"
#include "account/UserCenterViewController.h"
#include "base/Json.h"
#include "gfx/Image.h"
#include "support/CentreFixture.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace centretest {
namespace {

class MemberCentreTest : public CentreFixture {
  protected:
    // The centre at the root of the tab's stack, as after a login.
    // The photo button at the top of the centre.
    ui::Button* photoOf(UserCenterViewController& centre) { return one<ui::Button>(centre.view().get()); }
    // Each call builds a new stack with a new centre as its root, so a test can open a fresh one
    // per case. The returned pointer lets the test reach the centre while another screen covers
    // it.
    std::shared_ptr<UserCenterViewController> openCentre() {
        auto centre = ui::make<UserCenterViewController>();
        newStack(centre);
        return centre;
    }
    // Searches the top screen only, so the centre has to be on top again before the next row is
    // looked up.
    ui::View* row(int tag) { return tagged(tag, top()->view().get()); }
};

TEST_F(MemberCentreTest, CountersAndPhoneStateShowAsTheServiceGivesThem) {
    struct Case {
        const char* what;
        Service reply;
        std::string authen;
        gfx::Color authenColour;
        std::string favourites, messages;  // "" : the badge is hidden
    };
    const gfx::Color red = gfx::Color::rgb(228, 48, 40), grey = gfx::Color::rgb(102, 102, 73);
    // One centre goes through all the cases in this order, so a case starts from what the last one
    // left on the rows. A reply without mobile_audit reads as unverified, and the value 2 counts
    // as verified just as 1 does. A count of 0 or below hides its badge: -4 favourites show
    // nothing while 9 messages show "9".
    const std::vector<Case> cases = {
        {"refused", Service::status(0, nullptr, "请先登录"), "未认证手机", red, "", ""},
        {"no reply", Service::noReply(), "未认证手机", red, "", ""},
        {"zeros", Service::status(1, {{"fav_num", 0}, {"pms_num", 0}, {"mobile_audit", 0}}), "未认证手机",
         red, "", ""},
        {"no phone state", Service::status(1, {{"fav_num", 1}, {"pms_num", 2}}), "未认证手机", red, "1", "2"},
        {"verified", Service::status(1, {{"fav_num", 1}, {"pms_num", 123}, {"mobile_audit", 1}}),
         "手机已认证", grey, "1", "123"},
        {"negative", Service::status(1, {{"fav_num", -4}, {"pms_num", 9}, {"mobile_audit", 2}}), "手机已认证",
         grey, "", "9"},
    };
    auto centre = openCentre();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("personal_index", c.reply);
        stack->pushAndDisplayViewController(ui::make<ScreenStub>());
        stack->dismissViewController();  // back on top: the counters again
        settle();
        // Not every case raises an alert, so it is answered only if there is one; left open it
        // would still be there in the next case.
        if (alert()) answerAlert("确定");
        EXPECT_EQ(valueOfRow(*centre, "手机认证")->text(), c.authen);
        EXPECT_EQ(valueOfRow(*centre, "手机认证")->textColor(), c.authenColour);
        for (auto [badge, expected] : {std::pair{valueOfRow(*centre, "我的收藏"), c.favourites},
                                       std::pair{valueOfRow(*centre, "消息提醒"), c.messages}}) {
            const double width = badge->frame().width();
            // A hidden badge is one of zero width. Its text is not compared, since it may hold
            // anything while it cannot be seen.
            if (expected.empty()) {
                EXPECT_EQ(width, 0);
                continue;
            }
            EXPECT_EQ(badge->text(), expected);
            // The badge is the measured text plus 15: a count that measures 20 wide gives a badge
            // of 35.
            EXPECT_EQ(width, ui::measureText(expected, badge->font(), {100, 25}).width + 15);
            // The right edge stays just left of the arrow: a wider count grows to the left.
            EXPECT_DOUBLE_EQ(
                badge->convertRect(badge->bounds(), nullptr).maxX(),
                top()->view()->convertRect(ui::Rect(InitData::Width() - 40, 0, 0, 0), nullptr).x());
        }
    }
    EXPECT_GT(valueOfRow(*centre, "消息提醒")->frame().width(), 0);
}

TEST_F(MemberCentreTest, RowsOpenTheirScreensAndOnlyThoseHideTheTabBar) {
    struct Case {
        int tag;
        const char* screen;
        std::string title;
    };
    const std::vector<Case> cases = {
        {200, "InfoViewController", "个人资料"},           {201, "ResumeCenterViewController", "简历中心"},
        {202, "ColloctionViewController", "我的收藏"},     {203, "MessageViewController", "消息提醒"},
        {204, "AuthenticationViewController", "手机认证"}, {205, "ChangePasswordViewController", "会员中心"},
    };
    // Empty lists are enough here: the favourites and message screens only have to open, not show
    // any rows.
    service.on("favorites", Service::status(1, base::Json::array()));
    service.on("pms", Service::status(1, base::Json::array()));
    auto centre = openCentre();
    EXPECT_EQ(testsupport::barTitle(*stack), "会员中心");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_TRUE(tap(row(c.tag)));
        ASSERT_TRUE(ui::ClassRegistry::isKindOf(*top(), c.screen));
        EXPECT_TRUE(tabBar->isTabBarHidden());
        EXPECT_EQ(testsupport::barTitle(*stack), c.title);
        // The cast picks out the favourites row; for the other screens it gives null and the check
        // is skipped.
        if (auto* list = dynamic_cast<ColloctionViewController*>(top())) {
            EXPECT_EQ(list->type(), 3);
            EXPECT_EQ(list->pid(), 0);
        }
        if (alert()) answerAlert("确定");
        stack->returnButtonClicked();
        settle();
        // Compares the pointer, so the return must uncover the same centre and not build another.
        EXPECT_EQ(top(), centre.get());
        EXPECT_FALSE(tabBar->isTabBarHidden());
    }
}

// The refused attempt comes first because it must leave the centre usable: the second tap on the
// same row, with the service now agreeing, is what logs the member out.
TEST_F(MemberCentreTest, LogoutRefusedLeavesTheTabBarAndTheMember) {
    service.on("loginout", Service::status(0, nullptr, "退出失败"));
    auto centre = openCentre();
    ASSERT_TRUE(tap(row(UserCenterViewController::kLogoutTag)));
    EXPECT_EQ(alertMessage(), "退出失败");
    answerAlert("确定");
    EXPECT_EQ(top(), centre.get());
    EXPECT_FALSE(tabBar->isTabBarHidden());
    EXPECT_EQ(InitData::getUser()->username, "anna");

    service.on("loginout", Service::status(1));
    ASSERT_TRUE(tap(row(UserCenterViewController::kLogoutTag)));
    EXPECT_FALSE(InitData::getUser());
    EXPECT_TRUE(ui::ClassRegistry::isKindOf(*top(), "LoginViewController"));
    // The login screen must be alone on the stack, or a return would lead back to the centre of a
    // member who has logged out.
    EXPECT_EQ(stack->controllers().size(), 1u);
    EXPECT_FALSE(tabBar->isTabBarHidden());
}

TEST_F(MemberCentreTest, CroppedPhotoIsUploadedAsTheAvatarAndShownWhenTaken) {
    const gfx::Image photo = gfx::Image::named("center_person.png").resized({40, 40}, 1);
    for (bool taken : {false, true}) {
        SCOPED_TRACE(taken);
        service.on("avatar_photo", taken ? Service::status(1) : Service::status(0, nullptr, "上传失败"));
        auto centre = openCentre();
        // The photo opens the source and crop screen, which hands back the cut.
        ASSERT_TRUE(tap(photoOf(*centre)));
        ASSERT_NE(dynamic_cast<CutImageViewController*>(top()), nullptr);
        stack->dismissViewController();
        settle();
        // Read before the upload, as this is the picture the button must still show if the service
        // refuses the new one.
        const gfx::Image before = photoOf(*centre)->currentBackgroundImage();
        const size_t from = mark();
        // Exactly one upload is expected from the two calls, so an empty image that was sent would
        // fail the count below.
        centre->getCutImage(gfx::Image());  // cancelled: nothing
        centre->getCutImage(photo);
        settle();
        if (!taken) answerAlert("确定");
        const auto uploads = sent(from, "avatar_photo");
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].act, "avatar");
        EXPECT_EQ(uploads[0].field("username"), "anna");
        EXPECT_EQ(uploads[0].field("userpwd"), "secret1");
        EXPECT_FALSE(uploads[0].field("pid"));  // the member's own photo
        bool png = false;
        // Looks for the PNG bytes in any part of the request, so neither the name nor the position
        // of the part is fixed by this test.
        for (const auto& part : uploads[0].parts) png |= part.content == photo.pngData();
        EXPECT_TRUE(png);
        EXPECT_EQ(photoOf(*centre)->currentBackgroundImage().pngData(), (taken ? photo : before).pngData());
    }
}

TEST_F(MemberCentreTest, StoredPhotoIsLoadedOnlyWhenTheMemberHasOne) {
    const gfx::Image photo = gfx::Image::named("center_person.png").resized({20, 20}, 1);
    service.onGet("/photos/me.png", Service::raw(photo.pngData()));
    for (const std::string& path : {std::string(), service.baseUrl() + "/photos/me.png"}) {
        SCOPED_TRACE(path);
        T_User member = *InitData::getUser();
        member.photo_img = path;
        InitData::setUser(member);
        // The mark comes before the centre is opened, because opening it is what starts the
        // download.
        const size_t from = mark();
        auto centre = openCentre();
        size_t downloads = 0;
        // Adds 1 for each GET and 0 for other methods, so the centre's other calls do not count
        // unless they are GETs too.
        for (const auto& r : receivedSince(from)) downloads += r.method == "GET";
        EXPECT_EQ(downloads, path.empty() ? 0u : 1u);
        // The stored photo was made 20 by 20 at scale 1, so a width of 20 pixels means the
        // download is on the button; without a path the default picture stays.
        EXPECT_EQ(photoOf(*centre)->currentBackgroundImage().pixelWidth(),
                  path.empty() ? gfx::Image::named("center_person.png").pixelWidth() : 20);
    }
}

}  // namespace
}  // namespace centretest
