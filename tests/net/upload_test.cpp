/*
 * Checks how PostController sends a form with a video or image attached, and what the caller and
 * the user see when that goes wrong. Each test builds a Form, uploads it to the fixture's scripted
 * service, then compares the recorded requests, the returned Reply or the queued alerts with what
 * is expected. The service, the stored member and the settings are state shared between uploads,
 * so tests that loop over cases set up again what the next case depends on. The body tests pin
 * exact bytes; the later ones cover boundary choice, failures and the silent login after an
 * expired session.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Json.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "core/InitData.h"
#include "net/Form.h"
#include "net/PostController.h"
#include "net/Reply.h"
#include "support/RequestFixture.h"

using base::Json;
using Scripted = testsupport::Reply;
namespace fs = std::filesystem;

namespace {

class UploadTest : public testsupport::RequestFixture {
  protected:
    // The file name is fixed because the expected multipart header quotes it, and a second call in
    // the same test overwrites the file. The stream is a temporary, so it is flushed and closed
    // before the path is returned.
    fs::path writeVideo(const std::string& bytes) {
        const fs::path folder = base::paths::documents() / "videos";
        fs::create_directories(folder);
        fs::path file = folder / "20240102030405.mp4";
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    // These four fields travel after mact and phonekey, which the sent form holds as well. That
    // makes six parts without a file and seven with one, the counts the tests below rely on.
    Form uploadFields() {
        return Form("video_resume")
            .add("username", "li")
            .add("userpwd", "pw")
            .add("act", "upload")
            .add("pid", 7);
    }
    // The image goes in as bytes, not as a path. Its content ends in CRLF on purpose, so a sender
    // that trimmed line ends or merged them with the delimiter would fail the byte comparison.
    Reply uploadImage() {
        return PostController().connectUrlDataAndImg(
            InitData::Path(), Form("upload_photo").add("act", "photo"), std::string("\x89PNG\r\n", 6));
    }
};

// Holds bytes that text handling would damage: zeros, line ends, the start of a boundary line and
// bytes that are not UTF-8. The length is passed because a string built from the bare pointer
// would stop at the first zero and be empty. The literal is split after \x18 because the f of ftyp
// is a hex digit and would otherwise join the escape.
const std::string kVideo(
    "\x00\x00\x00\x18"
    "ftypmp42\r\n--0xKh\r\n\xff\xfe end",
    27);

// Spells out the whole body, so a change in part order, header spelling or line ends fails here.
// The order is mact, phonekey, the fields as they were added, and the file last.
TEST_F(UploadTest, VideoBodyByteForByte) {
    const fs::path video = writeVideo(kVideo);
    Reply reply = PostController().connectUrlDataAndVideo(InitData::Path(), uploadFields(), video);
    ASSERT_TRUE(reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent));

    const std::string key = InitData::phonekey();
    // The CRLF after each content belongs to the delimiter that follows it, which is why one comes
    // after the video bytes too. The closing delimiter adds two dashes and has no line end behind
    // it.
    const std::string expected =
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"mact\"\r\n\r\nvideo_resume\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"phonekey\"\r\n\r\n" +
        key +
        "\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"username\"\r\n\r\nli\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"userpwd\"\r\n\r\npw\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"act\"\r\n\r\nupload\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"pid\"\r\n\r\n7\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"video_url\"; "
        "filename=\"20240102030405.mp4\"\r\nContent-Type: mp4/mp4\r\n\r\n" +
        kVideo +
        "\r\n"
        "--0xKhTmLbOuNdArY--";
    const testsupport::RecordedRequest got = service.last();
    EXPECT_EQ(got.body, expected);
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.header("Content-Type"), "multipart/form-data; boundary=0xKhTmLbOuNdArY");
    // The length counts the complete body, including the part headers and the closing delimiter.
    EXPECT_EQ(got.header("Content-Length"), std::to_string(expected.size()));
    // Two leading fields, four added ones and the file make seven. This is an ASSERT because
    // back() on an empty list is undefined.
    ASSERT_EQ(got.parts.size(), 7u);
    EXPECT_EQ(got.parts.back().content, kVideo);  // the file arrives as recorded, not a byte more
    EXPECT_EQ(got.field("pid"), "7");
}

// An image given as bytes has no file name of its own, so the request carries the fixed name
// filename0.png and the type image/png.
TEST_F(UploadTest, ImageBodyByteForByte) {
    ASSERT_TRUE(uploadImage().passes(Reply::Test::StatusNotZero, Reply::Alert::Silent));
    // Two CRLF pairs follow the PNG bytes: the first is the image's own ending, the second opens
    // the closing delimiter.
    const std::string expected =
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"mact\"\r\n\r\nupload_photo\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"phonekey\"\r\n\r\n" +
        InitData::phonekey() +
        "\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"act\"\r\n\r\nphoto\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"uploadedfile\"; "
        "filename=\"filename0.png\"\r\nContent-Type: image/png\r\n\r\n\x89PNG\r\n\r\n"
        "--0xKhTmLbOuNdArY--";
    EXPECT_EQ(service.last().body, expected);
}

// Content that holds the boundary must not end its part early: the parts arrive exactly as given,
// under a boundary that the content does not hold.
TEST_F(UploadTest, ContentHoldingTheBoundaryStaysInItsPart) {
    // If the body were split at the usual boundary, this text would end its own part after the x
    // and start another part named act with the value delete.
    const std::string forged =
        "x\r\n--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"act\"\r\n\r\ndelete";
    struct Case {
        const char* what;
        std::string password;
        std::string file;
    };
    // The boundary has to be checked against field values as well as the file. In the last case
    // the usual boundary occurs in both, and the password also holds it with -1 appended, so
    // trying a single replacement is not enough.
    const std::vector<Case> cases = {
        {"a field value", forged, "plain"},
        {"the file", "pw", forged + "\r\n--0xKhTmLbOuNdArY--"},
        {"both, and the first other choice too", forged + "0xKhTmLbOuNdArY-1", forged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the previous case's request, so last() can only return this one.
        service.clear();
        const Form fields = Form("upload_photo").add("userpwd", c.password).add("act", "photo");
        ASSERT_TRUE(PostController().connectUrlDataAndImg(InitData::Path(), fields, c.file).received());
        const testsupport::RecordedRequest got = service.last();
        // The five parts are mact, phonekey, userpwd, act and the file. A forged delimiter that
        // took effect would add a part or change the value of act.
        ASSERT_EQ(got.parts.size(), 5u);
        EXPECT_EQ(got.field("userpwd"), c.password);
        EXPECT_EQ(got.field("act"), "photo");
        EXPECT_EQ(got.parts.back().content, c.file);
        const std::string type = got.header("Content-Type").value_or("");
        // The 9 is the length of "boundary=". The rest of the header is taken as the boundary, so
        // it has to be the last parameter and stand without quotes.
        const std::string boundary = type.substr(type.find("boundary=") + 9);
        EXPECT_EQ(c.password.find(boundary), std::string::npos) << boundary;
        EXPECT_EQ(c.file.find(boundary), std::string::npos) << boundary;
    }
}

// Passing no file and passing a file that cannot be read are different things: the first still
// sends the form with its six fields, the second sends nothing and returns a failed Reply.
TEST_F(UploadTest, UploadWithoutFileOrWithAnUnreadableOne) {
    Reply bare = PostController().connectUrlDataAndVideo(InitData::Path(), uploadFields(), std::nullopt);
    EXPECT_TRUE(bare.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent));
    EXPECT_EQ(service.last().parts.size(), 6u);

    // Without this the count below would include the upload that was sent without a file.
    service.clear();
    Reply missing = PostController().connectUrlDataAndVideo(InitData::Path(), uploadFields(),
                                                            base::paths::documents() / "videos" / "gone.mp4");
    EXPECT_EQ(service.count(), 0u);
    // Test::None asks nothing of the status, yet the reply fails because no answer exists.
    // Alert::OnFailure then queues the reply's own message, which the next check picks up.
    EXPECT_FALSE(missing.passes(Reply::Test::None, Reply::Alert::OnFailure));
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{missing.errormsg()});
    EXPECT_FALSE(missing.errormsg().empty());
}

// An upload that gets no usable reply tells the user as a form request does, with the same throttled
// alerts (a reply that is no UTF-8 text stays silent on both roads).
TEST_F(UploadTest, UploadFailuresShowTheTransportAlerts) {
    struct Case {
        const char* what;
        Scripted reply;
        std::vector<std::string> alerts;
    };
    const std::vector<Case> cases = {
        {"dropped connection", Scripted::noReply(), {"网络请求超时，请稍后重试!"}},
        {"an HTML error page", Scripted::html500(), {"网络加载失败!"}},
        {"text that is no JSON", Scripted::raw("{\"status\":1,"), {"网络加载失败!"}},
        {"no UTF-8 text", Scripted::notUtf8(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases expect the same alert text, so throttling carried over from the earlier case
        // would swallow the alert of the later one.
        InitData::resetProcessState();
        service.on("upload_photo", c.reply);
        // The image and the video upload both fail in the same way, yet at most one alert is
        // expected for the pair.
        EXPECT_FALSE(uploadImage().received());
        service.on("video_resume", c.reply);
        EXPECT_FALSE(PostController()
                         .connectUrlDataAndVideo(InitData::Path(), uploadFields(), writeVideo(kVideo))
                         .received());
        // The second failure of a kind within ten seconds is not shown again.
        EXPECT_EQ(takeAlerts(), c.alerts);
    }
}

// The service answers status 2 to an upload whose session expired; the stored member logs in again
// silently and the upload goes once more.
TEST_F(UploadTest, ExpiredSessionLogsInSilentlyAndResends) {
    // One row describes the stored member, the scripted answers and the traffic they must cause.
    // The last scripted upload answer repeats when more uploads arrive, so a single status 2
    // stands for a session that keeps expiring.
    struct Case {
        const char* what;
        std::optional<T_User> member;
        bool registered;                // a device registration id is stored
        std::vector<Scripted> uploads;  // answers to the upload, in order
        Scripted login;
        std::vector<std::vector<std::pair<std::string, std::string>>> logins;  // expected login fields
        int uploadsSent;
        bool succeeds;
    };
    // A member of an outside account keeps its access key in `userpwd`: the proof of its open id.
    T_User byOpenId{.username = "qquser", .userpwd = "secret", .openID = "QQ-OPEN-1"};
    T_User byPassword{.username = "li", .userpwd = "secret"};
    T_User noPassword{.username = "li"};
    // Puts the three fields common to these logins in front of the case's own. The vectors are
    // compared as a whole, so field order matters too.
    const auto loginFields = [](std::vector<std::pair<std::string, std::string>> own) {
        std::vector<std::pair<std::string, std::string>> all = {
            {"mact", "login"}, {"phonekey", InitData::phonekey()}, {"act", "username_login"}};
        all.insert(all.end(), own.begin(), own.end());
        return all;
    };
    // A member with an open id logs in with agency_id, one without it with user name and password,
    // and no login is sent when there is no password. A stored registration id adds imei and
    // reg_type to the password login. A refused login, or one answering 2, stops after the first
    // upload. If logins succeed but uploads keep answering 2, the sequence is upload, login,
    // upload, login, upload: three uploads and two logins, then the failure is returned.
    const std::vector<Case> cases = {
        {"open id first",
         byOpenId,
         false,
         {Scripted::status(2), Scripted::status(1)},
         Scripted::status(1),
         {loginFields({{"agency_id", "QQ-OPEN-1"}, {"userpwd", "secret"}})},
         2,
         true},
        {"user name and password",
         byPassword,
         true,
         {Scripted::status(2), Scripted::status(1)},
         Scripted::status(1),
         {loginFields({{"username", "li"}, {"password", "secret"}, {"imei", "dev-9"}, {"reg_type", "4"}})},
         2,
         true},
        {"no password", noPassword, false, {Scripted::status(2)}, Scripted::status(1), {}, 1, false},
        {"nobody stored", std::nullopt, false, {Scripted::status(2)}, Scripted::status(1), {}, 1, false},
        {"login refused",
         byPassword,
         false,
         {Scripted::status(2)},
         Scripted::status(0, nullptr, "密码错误"),
         {loginFields({{"username", "li"}, {"password", "secret"}})},
         1,
         false},
        {"login answers 2",
         byPassword,
         false,
         {Scripted::status(2)},
         Scripted::status(2),
         {loginFields({{"username", "li"}, {"password", "secret"}})},
         1,
         false},
        {"expires again and again",
         byOpenId,
         false,
         {Scripted::status(2)},
         Scripted::status(1),
         {loginFields({{"agency_id", "QQ-OPEN-1"}, {"userpwd", "secret"}}),
          loginFields({{"agency_id", "QQ-OPEN-1"}, {"userpwd", "secret"}})},
         3,
         false},
    };
    for (const Case& c : cases) {
        InitData::setUser(c.member);
        if (c.registered) {
            base::settings().set("registerID", "dev-9");
        } else {
            // Settings last from one case to the next, so an id stored by an earlier case has to
            // be taken out or its login would carry imei and reg_type.
            base::settings().remove("registerID");
        }
        service.clear();
        service.sequence("upload_photo", "", c.uploads);
        service.on("login", c.login);

        Reply reply = uploadImage();
        ASSERT_TRUE(reply.received()) << c.what;
        // Status 2 is not zero, but an upload whose session stayed expired must still fail this
        // test. Ordinary requests differ, as the next test shows.
        EXPECT_EQ(reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent), c.succeeds) << c.what;
        EXPECT_EQ(reply.sessionExpired(), !c.succeeds) << c.what;
        if (!c.succeeds) EXPECT_FALSE(reply.errormsg().empty()) << c.what;

        std::vector<std::vector<std::pair<std::string, std::string>>> logins;
        int uploads = 0;
        // Logins and uploads are picked out by mact, which keeps the logins in the order they were
        // sent.
        for (const auto& request : service.requests()) {
            if (request.mact == "login") logins.push_back(request.fields);
            if (request.mact == "upload_photo") ++uploads;
        }
        EXPECT_EQ(logins, c.logins) << c.what;
        EXPECT_EQ(uploads, c.uploadsSent) << c.what;
        EXPECT_EQ(InitData::getUser(), c.member) << c.what;  // the silent login stores nothing
    }
    // Covers the whole table: even the refused login, which carries a message, must not reach the
    // user.
    EXPECT_TRUE(takeAlerts().empty());
}

// For an ordinary request status 2 is just a non-zero status: it passes StatusNotZero and fails
// StatusIsOne. The stored member could log in, so the count of one request shows that neither a
// login nor a second attempt was made.
TEST_F(UploadTest, StatusTwoPassesOrdinaryRequestsWithoutALogin) {
    InitData::setUser(T_User{.username = "li", .userpwd = "secret"});
    service.on("resume_list", Scripted::status(2, Json::array()));
    Reply reply = PostController().connectUrlData(InitData::Path(), Form("resume_list").body());
    EXPECT_TRUE(reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure));
    EXPECT_FALSE(reply.passes(Reply::Test::StatusIsOne, Reply::Alert::Silent));
    EXPECT_EQ(service.count(), 1u);
}

}  // namespace
