/*
 * Tests the application state behind InitData: the signed-in member, the branch site, the current
 * id, alerts and the service address, followed by its pure helpers for sizes, text checks and
 * dates. The stateful tests set a value, call restart() and read again, which separates what is
 * stored in the settings from what lives in memory. Two tests use threads to show that the state
 * can be shared and that a slow disk write blocks no reader. Expected values are written out in
 * full, so they also fix the stored and displayed formats.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "base/Files.h"
#include "base/Json.h"
#include "base/Paths.h"
#include "base/Queue.h"
#include "base/Settings.h"
#include "core/InitData.h"
#include "state/ServiceConfig.h"
#include "support/RequestFixture.h"

using base::Json;

namespace {

using SessionTest = testsupport::RequestFixture;

// The id is not zero on purpose of the restart check: 31 before and 0 after shows that it is not
// stored, while the other fields come back.
const T_User kMember{.ID = 31, .username = "li", .userpwd = "pw", .utype = 2, .profile = true};

TEST_F(SessionTest, StoredMemberComesBackAfterARestartWithoutItsId) {
    EXPECT_EQ(InitData::getUser(), std::nullopt);
    EXPECT_EQ(InitData::setUser(kMember), kMember);
    EXPECT_EQ(InitData::getUser(), kMember);
    restart();
    T_User expected = kMember;
    expected.ID = 0;
    EXPECT_EQ(InitData::getUser(), expected);
}

TEST_F(SessionTest, MemberWithoutUserNameLivesInMemoryOnly) {
    InitData::setUser(kMember);
    const T_User smsOnly{.ID = 8, .utype = 2};
    // A member without a user name replaces the one in memory but is not written, so the settings
    // still hold the earlier member.
    InitData::setUser(smsOnly);
    EXPECT_EQ(InitData::getUser(), smsOnly);
    restart();
    EXPECT_EQ(InitData::getUser()->username, "li");  // the earlier stored member is back
}

TEST_F(SessionTest, LogoutLeavesNoMemberAlsoAfterARestart) {
    InitData::setUser(kMember);
    InitData::setUser(std::nullopt);
    EXPECT_EQ(InitData::getUser(), std::nullopt);
    restart();
    EXPECT_EQ(InitData::getUser(), std::nullopt);
    // The key stays in the settings after logging out, so its presence does not mean that someone
    // is signed in. The stored value has to be decoded to find out.
    EXPECT_TRUE(base::settings().contains("user"));  // an archive of nothing
}

TEST_F(SessionTest, BranchSiteIsReadFromTheSettingsOnEveryCall) {
    EXPECT_EQ(InitData::getSubsite(), std::nullopt);
    InitData::setSubsite(T_Subsite{.s_id = 4, .s_parentid = 1, .s_sitename = "总站", .is_district = true});
    // Only the id and the name survive: the parent id 1 and the district flag come back as
    // defaults. This shows without a restart, because the getter decodes the stored archive.
    EXPECT_EQ(InitData::getSubsite(), (T_Subsite{.s_id = 4, .s_sitename = "总站"}));
    // Writes past setSubsite straight into the settings. A copy kept in memory would still answer
    // 4 here.
    base::settings().set("subsite_id", T_Subsite{.s_id = 9, .s_sitename = "北区"}.archive());
    EXPECT_EQ(InitData::getSubsite()->s_id, 9);
    base::settings().set("subsite_id", nullptr);
    EXPECT_EQ(InitData::getSubsite(), std::nullopt);
}

TEST_F(SessionTest, CurrentIdLivesInMemoryOnly) {
    EXPECT_EQ(InitData::getPid(), 0);
    EXPECT_EQ(InitData::setPid(42), 42);
    EXPECT_EQ(InitData::getPid(), 42);
    restart();
    EXPECT_EQ(InitData::getPid(), 0);
}

// The threads overwrite each other's id and member, so no particular id or pms_num can be
// expected. What must hold is that a member read at any moment is whole, with the name that every
// writer uses.
TEST_F(SessionTest, SharedStateIsSafeFromManyThreads) {
    std::vector<std::thread> threads;
    threads.reserve(8);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                InitData::setPid(t * 1000 + i);
                T_User member = kMember;
                member.pms_num = i;
                // Setting a member writes to the disk, so it happens in 8 of the 200 rounds (0,
                // 25, up to 175), while the cheap calls run in each round.
                if (i % 25 == 0) InitData::setUser(member);
                auto user = InitData::getUser();
                if (user) EXPECT_EQ(user->username, "li");
                InitData::getPid();
                InitData::Path();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(InitData::getUser()->username, "li");
}

// While the member is being written to the disk, request threads still get the service path, the
// client key, the settings and the member at once: the write holds none of the locks they need.
TEST_F(SessionTest, ReadersNeverWaitForAMemberWrite) {
    std::promise<void> writing, readersDone;
    std::shared_future<void> done = readersDone.get_future().share();
    bool readersFinishedDuringTheWrite = false;
    base::files::setWriteHookForTesting([&](const std::filesystem::path&) {
        // Signals that the write has begun. A promise can be fulfilled only once, so the hook
        // counts on a single file write while it is installed.
        writing.set_value();
        // Holds the write open until the readers are through (they would never be, were they waiting
        // for it; the wait then gives up).
        readersFinishedDuringTheWrite = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    });
    std::thread writer([] { InitData::setUser(kMember); });
    // Without this wait the reads below could finish before the write starts, and the test would
    // prove nothing.
    writing.get_future().wait();
    EXPECT_FALSE(InitData::Path().empty());
    EXPECT_FALSE(InitData::phonekey().empty());
    EXPECT_EQ(base::settings().getString("registerID"), std::nullopt);
    // The new member is already visible although its write is still held open, so memory is
    // updated before the disk.
    EXPECT_EQ(InitData::getUser(), kMember);
    readersDone.set_value();
    writer.join();
    // The hook refers to locals of this test, so it is removed before they go. The writer has been
    // joined by then, which also makes the flag it set safe to read.
    base::files::setWriteHookForTesting(nullptr);
    EXPECT_TRUE(readersFinishedDuringTheWrite);
    restart();
    EXPECT_EQ(InitData::getUser()->username, "li");
}

TEST_F(SessionTest, AlertsFromAnyThreadAreShownOnTheMainThread) {
    bool onMain = false;
    InitData::setAlertPresenter([&](const InitData::AlertText& alert) {
        onMain = base::isMainThread();
        EXPECT_EQ(alert.title, "提示");
        EXPECT_EQ(alert.message, "保存成功");
        EXPECT_EQ(alert.button, "确定");
    });
    std::thread([] { InitData::netAlert("保存成功"); }).join();
    // The thread has ended, yet nothing has been presented: netAlert only queues the alert, and
    // the loop run below shows it.
    EXPECT_FALSE(onMain);
    loop.runUntilIdle();
    EXPECT_TRUE(onMain);
}

TEST_F(SessionTest, StartUpStoresTheSkinDefaultOnlyWhenAbsent) {
    EXPECT_EQ(base::settings().getString("skinColor"), "black");
    base::settings().set("skinColor", "red");
    // A second start-up finds a value and leaves it alone, so a user's choice outlives the
    // default.
    InitData::initData();
    EXPECT_EQ(base::settings().getString("skinColor"), "red");
}

TEST_F(SessionTest, ServiceAddressFromDefaultsFileAndOption) {
    EXPECT_EQ(InitData::Path(), service.baseUrl() + "/sphone/index.php");

    // Spaces around the equals sign, a carriage return, a comment and an unknown key must not stop
    // the reading. The second phonekey is invalid, so the earlier 123456 stays in force.
    std::ofstream(data.path() / "service.conf") << "# deployment\nservice = http://10.1.2.3:8080/\r\n"
                                                   "phonekey=123456\nphonekey=12x\ncolour=blue\n";
    InitData::initData();
    EXPECT_EQ(InitData::Path(), service.baseUrl() + "/sphone/index.php");  // the option wins
    EXPECT_EQ(InitData::phonekey(), "123456");

    EXPECT_FALSE(InitData::setServiceUrl("ftp://nowhere"));
    EXPECT_TRUE(InitData::setServiceUrl("127.0.0.1:9"));
    EXPECT_EQ(InitData::Path(), "http://127.0.0.1:9/sphone/index.php");
    InitData::setServiceUrl(service.baseUrl());
}

TEST(ServiceConfig, LinesOfTheConfigurationFile) {
    ServiceConfig config;
    EXPECT_EQ(config.scriptUrl(), "http://127.0.0.1:8620/sphone/index.php");
    EXPECT_TRUE(ServiceConfig::isValidPhonekey(config.phonekey));
    std::vector<std::string> problems;
    config.apply(
        "service=https://jobs.example:8443/\nphonekey=654321\n\nbogus\nphonekey=1234567\n"
        "service=\nwho=me\n",
        problems);
    EXPECT_EQ(config.scriptUrl(), "https://jobs.example:8443/sphone/index.php");
    EXPECT_EQ(config.host(), "jobs.example");
    EXPECT_EQ(config.phonekey, "654321");
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_NE(problems[0].find("line 4"), std::string::npos);
    // The brackets around an IPv6 address belong to the URL, not to the host name, and the port is
    // cut off behind them.
    EXPECT_EQ(ServiceConfig{.service = "http://[::1]:80"}.host(), "::1");
}

TEST_F(SessionTest, ThemePictureSizeOfAnExplicitScreen) {
    InitData::initData(InitData::Screen{.themeImage = {640, 480}});
    EXPECT_DOUBLE_EQ(InitData::ThemeImageHeight(), 240);
    // A default Screen replaces the earlier one completely, so the height of 240 does not linger.
    InitData::initData(InitData::Screen{});
    EXPECT_DOUBLE_EQ(InitData::ThemeImageHeight(), 0);
}

TEST(InitDataLayout, CalculateImageSize) {
    using S = gfx::Size;
    // Mode 0 fits the width, 320 x 480 / 640 = 240. Mode 1 fits the height, 513 x 640 / 480 = 684,
    // and may exceed the given width. A picture with a zero side yields an empty size, since the
    // scale would divide by it.
    EXPECT_EQ(InitData::calculateImageSize({320, 513}, {640, 480}, 0), (S{320, 240}));
    EXPECT_EQ(InitData::calculateImageSize({320, 513}, {640, 480}, 1), (S{684, 513}));
    EXPECT_EQ(InitData::calculateImageSize({320, 513}, {0, 480}, 0), (S{0, 0}));
    EXPECT_EQ(InitData::calculateImageSize({320, 513}, {640, 0}, 1), (S{0, 0}));
}

TEST(InitDataValidators, Table) {
    struct Case {
        const char* text;
        bool isInt, isAlnum, isPhone, isEmail;
    };
    // An empty text passes as a number and as alphanumeric, so a caller that needs input has to
    // check for emptiness itself. Phone numbers are eleven digits without a country prefix, and
    // the start 12 is refused. An e-mail address needs a dot in its domain, and a trailing line
    // break makes it invalid.
    const std::vector<Case> cases = {
        {"", true, true, false, false},
        {"0123", true, true, false, false},
        {"abcDEF123", false, true, false, false},
        {"ab-c", false, false, false, false},
        {"ab c", false, false, false, false},
        {"密码abc", false, false, false, false},
        {"ａｂｃ", false, false, false, false},  // full-width letters are no ASCII letters
        {"١٢٣", false, false, false, false},     // nor are other digits
        {"13912345678", true, true, true, false},
        {"12912345678", true, true, false, false},
        {"1391234567", true, true, false, false},
        {"+8613912345678", false, false, false, false},
        {"18012345678", true, true, true, false},
        {"first.last-x@mail.example.com", false, false, false, true},
        {"a@b.cn", false, false, false, true},
        {"a@localhost", false, false, false, false},
        {"name@tom.com\n", false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InitData::judgeInt(c.text), c.isInt) << c.text;
        EXPECT_EQ(InitData::stringIsalnum(c.text), c.isAlnum) << c.text;
        EXPECT_EQ(InitData::stringIsPhoneNumber(c.text), c.isPhone) << c.text;
        EXPECT_EQ(InitData::stringIsEmail(c.text), c.isEmail) << c.text;
    }
}

TEST(InitDataDates, SecondsAreWholeSixtyFourBitNumbers) {
    // A present-day time that a single-precision reading would move by tens of seconds.
    const int64_t t = 1'700'000'063;
    // Single-precision values near this size lie 128 apart, so 1700000063 would become 1700000000,
    // 63 seconds early. The number and its text form must both give the exact value.
    EXPECT_EQ(InitData::dateFromNum(Json(t)), t);
    EXPECT_EQ(InitData::dateFromNum(Json("1700000063")), t);
    EXPECT_EQ(InitData::dateFromNum(Json(nullptr)), std::nullopt);
    EXPECT_EQ(InitData::dateFromString(InitData::stringFromDate(t)), t);
    EXPECT_EQ(InitData::stringFromDate(t).size(), 14u);
    const std::string day = InitData::stringFromUserDate(t);
    // The day text drops the time of day, so the round trip is compared as text and not with t.
    EXPECT_EQ(InitData::stringFromUserDate(*InitData::dateFromUserDateString(day)), day);
    // A day that does not exist is refused, not moved on into March.
    EXPECT_EQ(InitData::dateFromUserDateString("2024-02-30"), std::nullopt);
    EXPECT_EQ(InitData::dateFromUserDateString("2024/02/03"), std::nullopt);
    // Late in the last day of a year, the list date must not roll over into the next one.
    const int64_t newYearsEve = *InitData::dateFromString("20231231235959");
    // 31 December 2023 is a Sunday. With weeks counted from Sunday it falls in the first week of
    // 2024, so a week-based year would print 2024/12/31.
    EXPECT_EQ(InitData::stringForCompanyListFromInterNetDate(Json(newYearsEve)), "2023/12/31");
    EXPECT_EQ(InitData::stringForCompanyListFromInterNetDate(Json(std::to_string(newYearsEve))),
              "2023/12/31");
}

}  // namespace
