// The kelvaro program's options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "core/InitData.h"
#include "support/ScreenFixture.h"

namespace {

// Checks how an argument list becomes a CommandLine, or no value plus a usage text. The tests go
// through parse(), which leaves the error text in the shared message member for them to search.
// Accepted lists are compared field by field, refused ones by the missing result and the usage
// line. A service address does not come back in the result alone: it also changes the process-wide
// InitData::Path(), which the tests read afterwards.
class CommandLineTest : public testsupport::ScreenFixture {
  protected:
    std::optional<CommandLine> parse(std::vector<const char*> args) {
        // The parser expects the program name in the first place, as in main. args is a copy, so
        // the caller's list still begins with its own option.
        args.insert(args.begin(), "kelvaro");
        // Without this, a usage text left by an earlier refusal could satisfy the next search.
        message.clear();
        return CommandLine::parse(int(args.size()), args.data(), message);
    }
    std::string message;
};

TEST_F(CommandLineTest, AcceptedOptions) {
    struct Case {
        std::vector<const char*> args;
        std::string service;
        ui::Size screen;
        double zoom;
        std::string screenshot;
    };
    const std::vector<Case> cases = {
        {{}, "", {320, 568}, 1, ""},
        {{"--device", "375x667"}, "", {375, 667}, 1, ""},
        {{"--device", "320x568", "--zoom", "0.5"}, "", {320, 568}, 0.5, ""},
        {{"--zoom=2", "--screenshot", "/tmp/home.png"}, "", {320, 568}, 2, "/tmp/home.png"},
        {{"--service", "http://127.0.0.1:8090"}, "http://127.0.0.1:8090", {320, 568}, 1, ""},
    };
    for (const Case& c : cases) {
        const auto line = parse(c.args);
        ASSERT_TRUE(line) << message;
        EXPECT_EQ(line->service, c.service);
        EXPECT_EQ(line->profile.screenSize, c.screen);
        EXPECT_EQ(line->zoom, c.zoom);
        EXPECT_EQ(line->screenshot, c.screenshot);
    }
    // Only the last case names a service, so this path comes from it.
    EXPECT_EQ(InitData::Path(), "http://127.0.0.1:8090/sphone/index.php");
}

TEST_F(CommandLineTest, TheCameraOptionNamesADeviceOrTheSimulator) {
    for (const char* camera : {"synthetic", "/dev/video0", "lavfi:testsrc2"}) {
        const auto line = parse({"--camera", camera});
        ASSERT_TRUE(line) << message;
        EXPECT_EQ(line->camera, camera);
    }
    const auto none = parse({});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->camera, "") << "the machine's camera when there is one";
    // An empty name is refused when given, although leaving the option out also yields "".
    EXPECT_FALSE(parse({"--camera", ""}));
    EXPECT_NE(message.find("Usage: kelvaro"), std::string::npos);
}

TEST_F(CommandLineTest, AnythingElseGivesTheUsage) {
    // Taken at run time because an earlier test may have changed the path. The ftp and host-less
    // addresses below must not alter it.
    const std::string before = InitData::Path();
    const std::vector<std::vector<const char*>> cases = {
        {"--device", "360x640"},
        {"--zoom", "3"},
        {"--zoom", "0.1"},
        {"--zoom", "big"},
        {"--screenshot"},
        {"--screenshot", ""},
        {"--service", "ftp://x"},
        {"--service", "http://"},
        {"--help"},
        {"--window"},
        {"extra"},
        {"-v"},
    };
    for (const auto& args : cases) {
        EXPECT_FALSE(parse(args)) << args.front();
        EXPECT_NE(message.find("Usage: kelvaro"), std::string::npos) << args.front();
    }
    EXPECT_EQ(InitData::Path(), before);
}

}  // namespace
