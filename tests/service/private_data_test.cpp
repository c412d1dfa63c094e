// What the service keeps to its owner: the codes it "sends" and the requests go to its log, which only
// the owner reads, and not to standard error, where anyone watching the terminal or its capture would
// read them; the data folder itself is the owner's alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ServiceFixture.h"
#include "support/StandIn.h"

using servicetest::ServiceFixture;

namespace fs = std::filesystem;

namespace {

class PrivateData : public ServiceFixture {};

TEST_F(PrivateData, StandardErrorGetsTheStartNotTheRequestsNorTheCodes) {
    config.logToStderr = true;  // as the program runs by default
    testing::internal::CaptureStderr();
    restartService();
    const auto sent =
        form({{"mact", "login"}, {"phonekey", "520831"}, {"act", "send_code"}, {"mobile", "13800138001"}});
    service->log().flush();
    const std::string shown = testing::internal::GetCapturedStderr();
    ASSERT_EQ(sent.json["status"], 1) << sent.body;
    const std::string code = lastCode("13800138001");
    ASSERT_EQ(code.size(), 6u);
    // Where the service listens is there; the request's line and the code's are in the log only.
    EXPECT_NE(shown.find("listening on http://"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("op=login"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("SMS to"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(code), std::string::npos) << shown;
}

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(DataFolder, IsTheOwnersAloneWhetherNewOrFoundOpen) {
    servicetest::TempFolder root("kelvaro-folder");
    const fs::path fresh = root.path() / "new" / "data";
    const fs::path open = root.path() / "open";
    fs::create_directories(open);
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    for (const fs::path& folder : {fresh, open}) {
        SCOPED_TRACE(folder.string());
        const testsupport::StandIn started(
            folder, {.store = testsupport::StandInOptions::Store::Empty, .pointClient = false});
        EXPECT_EQ(modeOf(folder), 0700u);
    }
}

}  // namespace
