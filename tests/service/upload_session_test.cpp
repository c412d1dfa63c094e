// An upload whose session has expired: the service answers status 2, the client logs the stored member
// in again without a word and sends the upload again, which the service then stores.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "MemberFixture.h"
#include "core/InitData.h"
#include "net/ITF_Company.h"
#include "net/T_Interface.h"

using servicetest::MemberFixture;
using servicetest::memberOf;

namespace {

// The client's calls return only their final outcome, so these tests learn from the service log
// how many attempts arrived and how each was answered.
class ExpiredUploadSession : public MemberFixture {
  protected:
    // The service's log lines of one operation's status, in order.
    std::vector<std::string> statuses(const std::string& mact) {
        // Lines still buffered in the service would be missing from the file read below.
        service->log().flush();
        std::ifstream log(serviceData.path() / "service.log");
        std::vector<std::string> found;
        std::string line;
        while (std::getline(log, line)) {
            // The space after the name keeps an operation whose name merely begins with `mact`
            // from matching.
            if (line.find("op=" + mact + " ") == std::string::npos) continue;
            const size_t at = line.find("status=");
            // Seven is the length of "status="; the one character after it is kept, so "status=2"
            // gives "2".
            if (at != std::string::npos) found.push_back(line.substr(at + 7, 1));
        }
        return found;
    }
};

TEST_F(ExpiredUploadSession, StatusTwoThenASilentLoginStoresThePhoto) {
    T_User stored = memberOf("demo_person");
    stored.utype = 2;
    InitData::setUser(stored);
    T_Interface person;
    ASSERT_TRUE(person.loginByUsername("demo_person", "demo123", std::nullopt, std::nullopt));
    // One second past the session's life; the next test advances by exactly sessionTtl and expects
    // the same refusal.
    advance(config.sessionTtl + 1);

    ASSERT_TRUE(person.personalPhotoByUsername("demo_person", "demo123", 1, servicetest::jpegBytes(900)));
    EXPECT_TRUE(takeAlerts().empty());
    // The log grows through the whole test, so each later check repeats the earlier statuses: "2"
    // for the refused attempt, "1" for the one sent again.
    EXPECT_EQ(statuses("avatar_photo"), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM resume WHERE id = 1 AND photo LIKE 'upload/photo/%.jpg'"), 1);
    // The new session serves the next upload at once.
    ASSERT_TRUE(person.personalPhotoByUsername("demo_person", "demo123", 0, servicetest::pngBytes(700)));
    EXPECT_EQ(statuses("avatar_photo"), (std::vector<std::string>{"2", "1", "1"}));
}

TEST_F(ExpiredUploadSession, TheVideoAndTheLogoTooAndAChangedPasswordIsReported) {
    T_User stored = memberOf("demo_person");
    stored.utype = 2;
    InitData::setUser(stored);
    T_Interface person;
    ASSERT_TRUE(person.loginByUsername("demo_person", "demo123", std::nullopt, std::nullopt));
    advance(config.sessionTtl);
    const auto video = serviceData.path() / "20240521093015.mp4";
    std::ofstream(video, std::ios::binary) << servicetest::movieBytes(3000);
    // With a file path and `true`, the same method uploads a video, which the service logs as
    // edit_resume_video.
    ASSERT_TRUE(person.personalPhotoByUsername("demo_person", "demo123", 1, video, true));
    EXPECT_EQ(statuses("edit_resume_video"), (std::vector<std::string>{"2", "1"}));

    T_User hr = memberOf("demo_company");
    hr.utype = 1;
    InitData::setUser(hr);
    ITF_Company company;
    ASSERT_TRUE(company.loginByUsername("demo_company", "demo123", std::nullopt, std::nullopt));
    // This session began at the company's login, after the earlier advance, so it needs its own
    // time to expire.
    advance(config.sessionTtl + 5);
    EXPECT_TRUE(company.companyPhotoByUsername("demo_company", "demo123", servicetest::pngBytes(300)));
    EXPECT_EQ(statuses("logo"), (std::vector<std::string>{"2", "1"}));

    // The password changed elsewhere: the silent login fails and nothing is stored.
    ASSERT_EQ(as("com_edit_password", hr,
                 {{"oldpassword", "demo123"}, {"password_one", "other99"}, {"password_two", "other99"}})
                  .json["status"],
              1);
    // The upload above already left a logo, so the later count is compared with this one, not with
    // zero.
    const int64_t logos = count("SELECT COUNT(*) FROM member WHERE logo LIKE 'upload/logo/%'");
    const Outcome refused =
        company.companyPhotoByUsername("demo_company", "demo123", servicetest::pngBytes(300));
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.message.empty());
    // No time has passed, yet the upload gets status 2 after the password change. The log gains
    // just one line: the old password cannot log in, so nothing is sent again.
    EXPECT_EQ(statuses("logo"), (std::vector<std::string>{"2", "1", "2"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM member WHERE logo LIKE 'upload/logo/%'"), logos);
}

}  // namespace
