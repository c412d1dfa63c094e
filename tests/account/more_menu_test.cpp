// The "更多" menu: its rows and what each tap opens, the cache row's size and its clearing, and the
// version check that no row starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "account/AboutUsViewController.h"
#include "account/FeekbackViewController.h"
#include "account/MoreCenterViewController.h"
#include "account/PushSetViewController.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "browse/ShakeViewController.h"
#include "frame/CustomNavigationController.h"
#include "gfx/Image.h"
#include "support/AppScreenFixture.h"
#include "support/ScreenStub.h"
#include "support/StackReading.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

namespace fs = std::filesystem;
using Service = testsupport::Reply;

// Every openMenu() call puts a new stack into stack_, so a test may open one menu per case, and
// the checks on titles and depth read the latest one.
class MoreMenuTest : public testsupport::AppScreenFixture {
  protected:
    // The menu on top of a stack whose root is a screen stub.
    template <class Menu = MoreCenterViewController>
    std::shared_ptr<Menu> openMenu() {
        // A new stack for each menu keeps depths predictable: the stub and the menu make 2
        // controllers, and a screen opened from a row makes 3.
        stack_ = ui::make<CustomNavigationController>(ui::make<ScreenStub>());
        host(stack_);
        auto menu = ui::make<Menu>();
        stack_->pushAndDisplayViewController(menu);
        settle();
        return menu;
    }
    // The size at the right of the "清除缓存" row.
    static std::string cacheText(MoreCenterViewController& menu) {
        // The lookup gives null when nothing stands beside the row's text. The fallback string
        // then fails the caller's comparison with a readable message instead of a crash on a null
        // pointer.
        const auto* size = testsupport::findValueBesideIn("清除缓存", menu.view().get());
        return size ? size->text() : "(no size shown)";
    }

    static void writeFile(const fs::path& path, size_t bytes) {
        // Names may contain folders, such as "videos/take.mp4", so the parents are made before the
        // write.
        fs::create_directories(path.parent_path());
        // In a helper, a failed ASSERT leaves only the helper: the failure is recorded, but the
        // calling test runs on.
        ASSERT_TRUE(base::files::writeAtomically(path, std::string(bytes, 'x')));
    }

    std::shared_ptr<CustomNavigationController> stack_;
};

// Rows are 40 high and start 41 apart, which leaves 1 between neighbours. The third ends at 82 +
// 40 = 122 and the fourth starts at 129, so the gap there is 7; the fifth is at 129 + 41 = 170.
TEST_F(MoreMenuTest, RowsStandInOrderWithTheirTagsAndAGapBeforeFeedback) {
    auto menu = openMenu();
    EXPECT_EQ(testsupport::barTitle(*stack_), "更多");
    const std::vector<std::string> texts = {"摇一摇", "推送设置", "清除缓存", "用户反馈", "关于我们"};
    // Row tag n shows text n - 1.
    const std::vector<double> tops = {0, 41, 82, 129, 170};
    for (int tag = 1; tag <= 5; ++tag) {
        SCOPED_TRACE(texts[tag - 1]);
        ui::View* row = tagged(tag, menu->view().get());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->frame(), ui::Rect(0, tops[tag - 1], 320, 40));
        EXPECT_TRUE(shows(texts[tag - 1], row));
        EXPECT_NE(one<ui::ImageView>(row), nullptr);  // the arrow
    }
}

// "清除缓存" is missing from the cases because it opens no screen; its tap is covered by the clearing
// tests.
TEST_F(MoreMenuTest, EachRowSetsItsTitleAndOpensItsScreen) {
    struct Case {
        const char* row;
        // A dynamic_cast to the expected class decides, so a null top controller or a screen of
        // another class gives false.
        std::function<bool(ui::ViewController*)> opened;
    };
    const std::vector<Case> cases = {
        {"摇一摇",
         [](ui::ViewController* top) { return dynamic_cast<ShakeViewController*>(top) != nullptr; }},
        {"推送设置",
         [](ui::ViewController* top) { return dynamic_cast<PushSetViewController*>(top) != nullptr; }},
        {"用户反馈",
         [](ui::ViewController* top) { return dynamic_cast<FeekbackViewController*>(top) != nullptr; }},
        {"关于我们",
         [](ui::ViewController* top) { return dynamic_cast<AboutUsViewController*>(top) != nullptr; }},
    };
    service.on("about_us", "about", Service::status(1, base::Json{{"sitename", "Site"}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        auto menu = openMenu();
        ASSERT_TRUE(tap(text(c.row, menu->view().get())));
        EXPECT_TRUE(c.opened(stack_->topViewController()));
        // Stub, menu and the opened screen.
        EXPECT_EQ(stack_->controllers().size(), 3u);
        // Screens with a title of their own replace the row's text; the push switch keeps it.
        if (std::string(c.row) == "推送设置") EXPECT_EQ(testsupport::barTitle(*stack_), "推送设置");
        // Coming back must restore the menu's own title, since the tap on the row had replaced it.
        stack_->dismissViewController();
        settle();
        EXPECT_EQ(testsupport::barTitle(*stack_), "更多");
    }
}

// The size is the sum of all files, subfolders included, in units of 1024 * 1024 bytes with two
// decimals. The last case has 524288 + 1048576 = 1572864 bytes, which gives 1.50.
TEST_F(MoreMenuTest, CacheRowShowsTheDocumentsFolderInMegabytes) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, size_t>> files;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "0.00M"},
        {"1024 KB", {{"a.jpg", 1024 * 1024}}, "1.00M"},
        {"1536 KB, a video below a folder",
         {{"a.jpg", 512 * 1024}, {"videos/take.mp4", 1024 * 1024}},
         "1.50M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from nothing, so that the size shown comes from this case's files
        // alone.
        fs::remove_all(base::paths::documents());
        for (const auto& [name, bytes] : c.files) writeFile(base::paths::documents() / name, bytes);
        // The files have to be written before the menu opens, because nothing later in the case
        // makes the row count again.
        auto menu = openMenu();
        EXPECT_EQ(cacheText(*menu), c.shown);
        // The size must also lie inside the row with tag 3, not just somewhere beside its text.
        EXPECT_TRUE(shows(c.shown, tagged(3, menu->view().get())));
    }
}

// 300 KB and 800 KB are 1100 KB, and 1100 / 1024 = 1.074, shown as "1.07M". Both rounds expect the
// same message, so clearing an empty folder counts as a success too.
TEST_F(MoreMenuTest, ClearingEmptiesTheFolderVideosIncludedAndSaysSo) {
    base::settings().set("version", "v1.0");
    writeFile(base::paths::documents() / "ABC.jpg", 300 * 1024);
    writeFile(base::paths::documents() / "videos" / "20260101120000.mp4", 800 * 1024);
    auto menu = openMenu();
    EXPECT_EQ(cacheText(*menu), "1.07M");
    for (int round = 0; round < 2; ++round) {  // a second clearing finds the folder empty
        SCOPED_TRACE(round);
        ASSERT_TRUE(tap(text("清除缓存", menu->view().get())));
        // The tap changes the bar title although no screen is pushed; the depth check below still
        // finds only the stub and the menu.
        EXPECT_EQ(testsupport::barTitle(*stack_), "清除缓存");
        EXPECT_EQ(alertMessage(), "缓存清理成功！");
        // Each round answers its own alert, so the message read in the second round belongs to the
        // second clearing.
        EXPECT_TRUE(answerAlert("确定"));
        EXPECT_EQ(cacheText(*menu), "0.00M");
        EXPECT_EQ(stack_->controllers().size(), 2u);
    }
    EXPECT_FALSE(fs::exists(base::paths::documents() / "videos"));
    EXPECT_EQ(base::settings().getString("version"), "v1.0");  // the settings store stays
}

// A clearing that cannot remove one file (as a folder without write permission would do).
class StubbornMenu : public MoreCenterViewController {
  protected:
    // This override spares one file and reports nothing: it returns no value and throws no error
    // for it. The menu can therefore notice the failure only by what is still on disk, which is
    // what the next test relies on.
    void removeDocuments() override {
        for (const auto& item : fs::directory_iterator(base::paths::documents())) {
            // remove_all takes a folder together with its contents, so "videos" goes completely.
            if (item.path().filename() != "kept.jpg") fs::remove_all(item.path());
        }
    }
};

// 512 KB and 1024 KB show as 1.50. After the clearing only kept.jpg remains, and 512 / 1024 gives
// 0.50, so the row is counted again even when the clearing fails.
TEST_F(MoreMenuTest, AFailedDeletionIsToldAndWhatIsLeftShown) {
    writeFile(base::paths::documents() / "kept.jpg", 512 * 1024);
    writeFile(base::paths::documents() / "videos" / "a.mp4", 1024 * 1024);
    auto menu = openMenu<StubbornMenu>();
    EXPECT_EQ(cacheText(*menu), "1.50M");
    ASSERT_TRUE(tap(text("清除缓存", menu->view().get())));
    EXPECT_EQ(alertMessage(), "缓存清理失败！");
    EXPECT_TRUE(answerAlert("确定"));
    EXPECT_EQ(cacheText(*menu), "0.50M");
}

// The test calls getVersion() itself with a row of its own making. Only a success reply with a
// non-empty text counts as a newer version; an empty text, a refusal and a missing reply all end
// in the same "latest version" label without a picture.
TEST_F(MoreMenuTest, VersionCheckAsksWithTheStoredVersionAndShowsTheAnswer) {
    base::settings().set("version", "v1.0");
    struct Case {
        const char* what;
        Service reply;
        std::string label;
        bool picture;
        bool transportAlert;  // the check alerts nothing itself; only the transport may
    };
    const std::vector<Case> cases = {
        {"a newer version", Service::status(1, "v2.0"), "有新版本可用", true, false},
        {"none newer", Service::status(1, ""), "当前是最新版本", false, false},
        {"refused", Service::status(0, nullptr, "无"), "当前是最新版本", false, false},
        {"no reply", Service::noReply(), "当前是最新版本", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("upgrade_ios", c.reply);
        auto menu = openMenu();
        // The menu's last row ends at 170 + 40 = 210, so a row at 300 overlaps none of them.
        auto row = ui::makeBox(ui::Rect(0, 300, 320, 40), {});
        menu->view()->addSubview(row);
        // Marked after the menu has opened, so that the count of one request covers the check
        // alone.
        const size_t start = mark();
        menu->getVersion(row);
        settle();
        const auto sent = receivedSince(start);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].field("version"), "v1.0");
        EXPECT_TRUE(shows(c.label, row.get()));
        EXPECT_EQ(testsupport::findIn<ui::ImageView>(row.get()) != nullptr, c.picture);
        // The refusal carries the message "无", yet no alert may show it; only the missing reply
        // leaves one.
        EXPECT_EQ(!alertMessage().empty(), c.transportAlert) << alertMessage();
        // Closes the transport's alert so that it does not outlast its case.
        if (c.transportAlert) answerAlert("确定");
    }
}

}  // namespace
