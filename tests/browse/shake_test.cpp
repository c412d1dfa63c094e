/*
 * Drives the shake screen from outside: a "shake" notification is posted, the location simulator
 * supplies a position or an error, and the reply set for the "shake" request decides whether a job
 * list is pushed. Each test opens the screen on a fresh stack and advances the clock after a
 * shake, because the position, the request and the push come later than the chime. The list screen
 * is replaced by a recorder, so the jobs handed over are checked without rendering rows. Replies
 * must be set before the shake that needs them.
 */
#include <string>
#include <vector>

#include "SpareFixture.h"
#include "base/NotificationCenter.h"
#include "browse/ShakeViewController.h"
#include "core/InitData.h"
#include "frame/ScreenEntries.h"
#include "gfx/Image.h"
#include "kits/LocationSimulator.h"
#include "kits/SystemSound.h"
#include "ui/ImageView.h"

namespace {

using namespace sparetest;
using kits::LocationEvent;
using kits::LocationSimulator;

// Ids and names count from 1, so index 2 holds "职位3". A count of 0 still gives a JSON array, not
// null, which makes it a valid reply without jobs.
base::Json nearJobs(int count) {
    base::Json rows = base::Json::array();
    for (int i = 1; i <= count; ++i)
        rows.push_back({{"id", i}, {"jobs_name", "职位" + std::to_string(i)}, {"companyname", "公司"}});
    return rows;
}

// Stands for the plain job list: notes the jobs it is given.
class JobListRecorder : public ScreenStub, public frame::JobListEntry {
  public:
    void setDataSource(const std::vector<T_AddJob>& jobs) override { jobs_ = jobs; }
    const std::vector<T_AddJob>& jobs() const { return jobs_; }

  private:
    std::vector<T_AddJob> jobs_;
};

class ShakeTest : public SpareFixture {
  protected:
    // The recorder takes the list screen's class name, so a screen created by that name after a
    // shake is the recorder. It has to be registered before the first shake.
    void SetUp() override { ui::ClassRegistry::add<JobListRecorder>("JobListViewController"); }
    std::shared_ptr<ShakeViewController> openShake() {
        newStack();
        return open(ui::make<ShakeViewController>());
    }
    static void shake() { base::NotificationCenter::defaultCenter().post("shake"); }
    // Gives nullptr when another screen is on top, so the tests also use it to show that no list
    // was opened.
    JobListRecorder* list() const { return dynamic_cast<JobListRecorder*>(stack->topViewController()); }
    // Counts since the sound log began, not since a mark; the tests compare it with absolute
    // numbers.
    size_t chimes() const { return kits::SystemSound::played().size(); }
    // The two halves of the logo, by their pictures.
    static ui::ImageView* logoHalf(ShakeViewController& screen, const char* picture) {
        // The halves are recognised by comparing pictures, so no accessor of the screen is needed.
        // A picture that no image view shows gives nullptr.
        const gfx::Image wanted = gfx::Image::named(picture);
        for (auto* image : testsupport::findAllIn<ui::ImageView>(screen.view().get()))
            if (image->image() == wanted) return image;
        return nullptr;
    }
    static ui::ImageView* imgUp(ShakeViewController& screen) { return logoHalf(screen, "shake_logo_up.png"); }
    static ui::ImageView* imgDown(ShakeViewController& screen) {
        return logoHalf(screen, "shake_logo_down.png");
    }
};

TEST_F(ShakeTest, AShakeOnTopChimesMovesTheLogoLocatesOnceAndOpensTheJobsNearBy) {
    service.on("shake", Service::status(1, nearJobs(3)));
    auto screen = openShake();
    // The halves meet at mid-height: the bottom edge of the upper one and the top edge of the
    // lower one both lie at half the screen height.
    EXPECT_EQ(imgUp(*screen)->frame().maxY(), InitData::Height() / 2);
    EXPECT_EQ(imgDown(*screen)->frame().y(), InitData::Height() / 2);
    const size_t start = mark();
    shake();
    // Checked before the clock moves: the chime, both animations and the location manager come
    // within the posting of the notification itself.
    ASSERT_EQ(chimes(), 1u);
    EXPECT_EQ(kits::SystemSound::played().back().name, "glass.wav");
    EXPECT_TRUE(imgUp(*screen)->hasAnimation("translation2"));
    EXPECT_TRUE(imgDown(*screen)->hasAnimation("translation"));
    ASSERT_TRUE(screen->locationMgr());
    EXPECT_EQ(screen->locationMgr()->distanceFilter(), 1000);
    EXPECT_EQ(LocationSimulator::shared().permissionRequests(),
              std::vector<kits::PermissionRequest>{kits::PermissionRequest::WhenInUse});
    advance(1);
    EXPECT_EQ(sent(start, "shake").size(), 1u);
    EXPECT_FALSE(screen->locationMgr()->isRunning());  // one fix per shake
    ASSERT_NE(list(), nullptr);
    // The size is asserted first because index 2 is read next.
    ASSERT_EQ(list()->jobs().size(), 3u);
    EXPECT_EQ(list()->jobs()[2].jobs_name, "职位3");
    EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
}

TEST_F(ShakeTest, AShakeWhileCoveredOrAfterLeavingDoesNothing) {
    auto screen = openShake();
    stack->pushAndDisplayViewController(ui::make<ScreenStub>("别的"));
    settle();
    const size_t start = mark();
    shake();
    advance(1);
    EXPECT_EQ(chimes(), 0u);
    // The manager is made by the first shake that counts, not when the screen opens, so its
    // absence shows that the covered screen ignored the shake.
    EXPECT_FALSE(screen->locationMgr());
    EXPECT_TRUE(receivedSince(start).empty());
    stack->dismissViewController();
    settle();
    shake();  // on top again: shakes count
    EXPECT_EQ(chimes(), 1u);
}

TEST_F(ShakeTest, ThePositionGoesAsLongitudeAndLatitudeWithSixDecimals) {
    struct Case {
        kits::Coordinate at;
        const char* map_x;
        const char* map_y;
    };
    // The coordinate is written latitude first, while map_x carries the longitude: {39.904030,
    // 116.407526} goes out as map_x "116.407526" and map_y "39.904030". The final zero must
    // survive, so the number is formatted to a fixed six decimals.
    for (const Case& c : {Case{{39.904030, 116.407526}, "116.407526", "39.904030"},
                          Case{{31.230416, 121.473701}, "121.473701", "31.230416"}}) {
        SCOPED_TRACE(c.map_x);
        service.on("shake", Service::status(1, nearJobs(1)));
        LocationSimulator::shared().setPosition(c.at);
        openShake();
        const size_t start = mark();
        shake();
        advance(1);
        const auto asked = sent(start, "shake");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].field("map_x"), c.map_x);
        EXPECT_EQ(asked[0].field("map_y"), c.map_y);
    }
}

// Only the service's answer opens the list, an empty one too; a search that brought nothing back
// leaves the shake screen, where the next shake searches again.
TEST_F(ShakeTest, NoJobsOpenTheEmptyListAndAFailedSearchStaysForTheNextShake) {
    struct Case {
        const char* what;
        Service reply;
        bool list;
    };
    for (const Case& c : {Case{"no jobs", Service::status(1, base::Json::array()), true},
                          Case{"refused", Service::status(0, nullptr, "没有职位"), false},
                          Case{"no reply", Service::noReply(), false}}) {
        SCOPED_TRACE(c.what);
        service.on("shake", c.reply);
        auto screen = openShake();
        shake();
        advance(1);
        // An alert and an opened list exclude each other: an empty but accepted reply opens the
        // list silently, while a refusal or a missing reply alerts and opens nothing.
        EXPECT_EQ(!alertMessage().empty(), !c.list);
        dismissAlert();
        if (c.list) {
            ASSERT_NE(list(), nullptr);
            EXPECT_TRUE(list()->jobs().empty());
            // The rest concerns only a search that failed; the next case starts on a new stack.
            continue;
        }
        EXPECT_EQ(list(), nullptr);
        EXPECT_EQ(top(), screen.get());
        // The same screen is shaken again with a good reply, so a failed search must not leave it
        // waiting or blocked.
        service.on("shake", Service::status(1, nearJobs(2)));
        shake();
        advance(1);
        ASSERT_NE(list(), nullptr);
        EXPECT_EQ(list()->jobs().size(), 2u);
    }
}

TEST_F(ShakeTest, ALocationErrorIsAlertedAndALaterPositionStillSearches) {
    service.on("shake", Service::status(1, nearJobs(2)));
    // The error is scripted as the first location event, ahead of the position set further down.
    LocationSimulator::shared().scriptLocationEvents(
        {LocationEvent::failure(kits::LocationErrorCode::LocationUnknown)});
    auto screen = openShake();
    const size_t start = mark();
    shake();
    advance(1);
    EXPECT_EQ(alertMessage(), "无法获取您的位置！");
    answerAlert("确定");
    // The error leaves the manager running, so the later position reaches it and starts the search
    // without a second shake.
    EXPECT_TRUE(screen->locationMgr()->isRunning());
    EXPECT_TRUE(sent(start, "shake").empty());
    LocationSimulator::shared().setPosition({39.959912, 116.298056});
    advance(1);
    EXPECT_EQ(sent(start, "shake").size(), 1u);
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->jobs().size(), 2u);
}

TEST_F(ShakeTest, TwoQuickShakesOpenOneList) {
    service.on("shake", Service::status(1, nearJobs(2)));
    openShake();
    shake();
    shake();
    advance(1);
    EXPECT_EQ(chimes(), 2u);
    ASSERT_NE(list(), nullptr);
    // Both shakes chime, but the stack holds three controllers with the list on top; a second list
    // would make four.
    EXPECT_EQ(stack->controllers().size(), 3u);
}

}  // namespace
