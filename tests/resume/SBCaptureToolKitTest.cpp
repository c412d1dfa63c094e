/*
 * Checks how the capture tool kit names video files, makes their folder and changes view frames,
 * mostly through tables of cases. The fixture supplies the manual clock and a temporary data
 * folder, and a scoped object switches the time zone, so the expected names can be written out as
 * literals. The frame test needs none of these and runs without the fixture.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <fstream>
#include <optional>
#include <string>

#include "base/Paths.h"
#include "resume/SBCaptureToolKit.h"
#include "support/MainLoop.h"
#include "support/TempFolder.h"
#include "ui/View.h"

namespace fs = std::filesystem;

namespace {

// The manual clock and a temporary data folder.
class ToolKitTest : public ::testing::Test {
  protected:
    ToolKitTest() : data(testsupport::makeTempFolder("kelvaro-toolkit")) { base::paths::setDataFolder(data); }
    ~ToolKitTest() override {
        // The setting is cleared first, so it does not outlive the folder it names.
        base::paths::setDataFolder({});
        std::error_code ignored;
        fs::remove_all(data, ignored);
    }
    fs::path videos() const { return base::paths::documents() / "videos"; }

    testsupport::MainLoop loop;
    fs::path data;
};

// Sets the process's time zone while it lives.
class TimeZone {
  public:
    explicit TimeZone(const char* zone) {
        // Copied into a string, because the pointer from getenv may not survive the setenv below.
        if (const char* old = ::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // A variable that was unset before is removed again, since an empty TZ would mean UTC and not
    // the system's zone. tzset then makes the C library read the restored value.
    ~TimeZone() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

  private:
    std::optional<std::string> old_;
};

TEST_F(ToolKitTest, ATakeIsNamedByTheLocalTimeOfItsSecondInTheVideoFolder) {
    struct Case {
        const char* zone;
        double clock;
        const char* name;
    };
    // Fractions are cut off, not rounded: 946684799.999 stays in the last second of 1999. The zone
    // can change the date too: 22:13:20 UTC on 14 November is 06:13:20 on the 15th in Shanghai,
    // eight hours ahead.
    const std::vector<Case> cases = {
        {"UTC", 1700000000.0, "20231114221320.mp4"},
        {"Asia/Shanghai", 1700000000.75, "20231115061320.mp4"},
        {"America/New_York", 1700000000.0, "20231114171320.mp4"},
        {"UTC", 946684799.999, "19991231235959.mp4"},
        {"Asia/Shanghai", 946655999.0, "19991231235959.mp4"},
        {"UTC", 951782400.0, "20000229000000.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.name);
        TimeZone zone(c.zone);
        loop.clock().set(c.clock);
        const fs::path path = SBCaptureToolKit::getVideoSaveFilePathString();
        EXPECT_EQ(path, videos() / c.name);
        // Fourteen digits and the four characters of ".mp4".
        EXPECT_EQ(path.filename().string().size(), 18u);
    }
}

// Names carry whole seconds only: 0.999 s after the first call the path is still the same, and the
// last 0.001 s moves it from second 20 to 21.
TEST_F(ToolKitTest, PathsMadeWithinOneSecondAreEqual) {
    TimeZone zone("UTC");
    loop.clock().set(1700000000.0);
    const fs::path first = SBCaptureToolKit::getVideoSaveFilePathString();
    loop.clock().advance(0.999);
    EXPECT_EQ(SBCaptureToolKit::getVideoSaveFilePathString(), first);
    loop.clock().advance(0.001);
    EXPECT_EQ(SBCaptureToolKit::getVideoSaveFilePathString(), videos() / "20231114221321.mp4");
}

TEST_F(ToolKitTest, TheVideoFolderIsMadeUnlessAPlainFileStandsThere) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        // `made` is what the call returns, `folderAfter` what is on disk afterwards; is_directory
        // follows links, so a link to a folder counts and a dangling one does not.
        bool made;
        bool folderAfter;
    };
    const std::vector<Case> cases = {
        {"nothing there", [](const fs::path&) {}, true, true},
        {"the folder is there", [](const fs::path& v) { fs::create_directory(v); }, true, true},
        {"a plain file stands there", [](const fs::path& v) { std::ofstream(v) << "not a folder"; }, false,
         false},
        {"a link to a folder",
         [](const fs::path& v) {
             fs::create_directory(v.parent_path() / "elsewhere");
             // The relative target is resolved from the link's own folder, so it means the sibling
             // made just above.
             fs::create_directory_symlink("elsewhere", v);
         },
         true, true},
        {"a link to nothing", [](const fs::path& v) { fs::create_symlink("nowhere", v); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // Removes what the previous case left, so its folder, file or link cannot decide this one.
        fs::remove_all(base::paths::documents(), ignored);
        const fs::path v = videos();
        c.prepare(v);
        EXPECT_EQ(SBCaptureToolKit::createVideoFolderIfNotExist(), c.made);
        EXPECT_EQ(fs::is_directory(v), c.folderAfter);
    }
    // A plain file is left as it was.
    fs::remove_all(base::paths::documents());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // call.
    std::ofstream(videos()) << "not a folder";
    EXPECT_FALSE(SBCaptureToolKit::createVideoFolderIfNotExist());
    std::ifstream in(videos());
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "not a folder");
}

TEST(ToolKitFrames, EachSetterChangesOnePartOfTheFrame) {
    struct Case {
        const char* name;
        std::function<void(ui::View&)> set;
        gfx::Rect expected;
    };
    // Every case starts from (10, 20, 30, 40), and the numbers its setter does not touch must come
    // back unchanged: y set to 463 gives (10, 463, 30, 40).
    const std::vector<Case> cases = {
        {"width", [](ui::View& v) { SBCaptureToolKit::setViewToSizeWidth(v, 7); }, {10, 20, 7, 40}},
        {"x", [](ui::View& v) { SBCaptureToolKit::setViewToOriginX(v, -5); }, {-5, 20, 30, 40}},
        {"y", [](ui::View& v) { SBCaptureToolKit::setViewToOriginY(v, 463); }, {10, 463, 30, 40}},
        {"origin",
         [](ui::View& v) {
             SBCaptureToolKit::setViewToOrigin(v, {1, 2});
         },
         {1, 2, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case keeps one setter's change out of the next.
        auto view = ui::make<ui::View>(gfx::Rect(10, 20, 30, 40));
        c.set(*view);
        const gfx::Rect frame = view->frame();
        EXPECT_EQ(frame.origin.x, c.expected.origin.x);
        EXPECT_EQ(frame.origin.y, c.expected.origin.y);
        EXPECT_EQ(frame.size.width, c.expected.size.width);
        EXPECT_EQ(frame.size.height, c.expected.size.height);
    }
}

}  // namespace
