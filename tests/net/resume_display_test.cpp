/*
 * Checks the request that displays a resume and the uploads of its video and pictures, down to the
 * bytes sent. The upload tests build the expected multipart body with the fixture's helpers and
 * compare it with what the scripted service recorded; others follow an upload through refusal,
 * expired login and timeout. A stored member must be set before an upload that is to renew its
 * login, and the service is cleared before requests are counted. The last test feeds variations of
 * one full display reply through the request and compares the resulting T_ResumeTotal, with care
 * for the difference between a null and an absent member.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Json.h"
#include "base/Paths.h"
#include "core/InitData.h"
#include "net/T_Interface.h"
#include "support/RequestFixture.h"

using base::Json;
using Scripted = testsupport::Reply;
namespace fs = std::filesystem;

namespace {

// The literal is split after \x18 because the f of "ftyp" would otherwise be read as a further hex
// digit. It begins with zero bytes, so a length has to be passed for the string not to end at
// once. It contains only the start of the boundary, which must not be mistaken for the whole.
const std::string kVideo(
    "\x00\x00\x00\x18"
    "ftypmp42\r\n--0xKh\r\n\xff end",
    26);
// The picture holds the fixed boundary, so its upload goes under the first other choice.
const std::string kImage("\x89PNG\r\n\x1a\n--0xKhTmLbOuNdArY", 25);

// Supplies the files and the expected bodies for the upload tests. The file name written by
// writeVideo and the one in videoPart must stay the same, as the upload sends the name of the file
// on disk.
class ResumeDisplayTest : public testsupport::RequestFixture {
  protected:
    fs::path writeVideo() {
        const fs::path folder = base::paths::documents() / "videos";
        fs::create_directories(folder);
        fs::path file = folder / "20240102030405.mp4";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before any upload reads it.
        std::ofstream(file, std::ios::binary) << kVideo;
        return file;
    }

    // A multipart body of the given fields and one file part, under the given boundary.
    static std::string multipart(const std::vector<std::pair<std::string, std::string>>& fields,
                                 const std::string& filePart, const std::string& boundary) {
        // The body is first put together with the fixed boundary; the loop below then exchanges it
        // for the one wanted. The fields appear in the order of the vector, so that order is part
        // of the expectation.
        std::string body;
        for (const auto& [name, value] : fields) {
            body.append("--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"").append(name);
            body.append("\"\r\n\r\n").append(value).append("\r\n");
        }
        body += filePart + "--0xKhTmLbOuNdArY--";
        // Every delimiter line (the file's own bytes stay as they are).
        const std::string content = filePart.find(kImage) != std::string::npos ? kImage : kVideo;
        // Marks where the file's bytes begin. The loop copies them as one block, since the picture
        // contains the delimiter text and a plain replacement would alter it there too.
        const size_t contentAt = body.find(content);
        std::string out;
        // Advances by a whole block at the content, by 17 at a delimiter ("--" and 15 characters
        // of boundary) and by one byte elsewhere. The closing dashes are ordinary bytes, so with
        // the suffix "-1" the body ends in "-1--".
        for (size_t i = 0; i < body.size();) {
            if (i == contentAt) {
                out += content;
                i += content.size();
            } else if (body.compare(i, 17, "--0xKhTmLbOuNdArY") == 0) {
                out += "--" + boundary;
                i += 17;
            } else {
                out += body[i++];
            }
        }
        return out;
    }
    // The line break after the content belongs to the delimiter that follows, not to the file.
    static std::string videoPart() {
        return "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"video_url\"; "
               "filename=\"20240102030405.mp4\"\r\nContent-Type: mp4/mp4\r\n\r\n" +
               kVideo + "\r\n";
    }
    // A picture comes as bytes without a path, so its part carries a constant file name instead of
    // one taken from disk.
    static std::string imagePart() {
        return "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"uploadedfile\"; "
               "filename=\"filename0.png\"\r\nContent-Type: image/png\r\n\r\n" +
               kImage + "\r\n";
    }
};

TEST_F(ResumeDisplayTest, DisplaySendsTheIdOnlyWhoeverIsLoggedIn) {
    // Runs once with nobody logged in and once with a stored member. The expected body is the same
    // both times, so neither user name nor password may slip into the request.
    for (const std::optional<T_User>& member :
         {std::optional<T_User>(), std::optional(T_User{.username = "li", .userpwd = "pw"})}) {
        InitData::setUser(member);
        // Ensures that last() below can only return the request of this round.
        service.clear();
        T_Interface().resumeShowByPid(12);
        EXPECT_EQ(service.last().body, head("show_resume") + "&&pid=12");
    }
}

// Fixes how the arguments choose the operation. A video is sent with act "save" only when it has a
// resume id and is a re-upload, otherwise with "add". A picture goes as "avatar" for id 0 and as
// "photo" for any other id. An id of 0 leaves out the pid field altogether.
TEST_F(ResumeDisplayTest, UploadsSendTheirFieldsAndFileByteForByte) {
    const fs::path video = writeVideo();
    const std::string key = InitData::phonekey();
    struct Case {
        const char* what;
        std::function<bool()> call;
        // In the order they are sent: pid, when present, stands between act and userpwd. The
        // password "p&w" is expected unescaped, because multipart values are not separated by
        // ampersands.
        std::vector<std::pair<std::string, std::string>> fields;
        std::string filePart;
    };
    const std::vector<Case> cases = {
        {"video, no resume id, re-upload",
         [&] { return T_Interface().personalPhotoByUsername("li", "p&w", 0, video, true); },
         {{"mact", "edit_resume_video"},
          {"phonekey", key},
          {"username", "li"},
          {"act", "add"},
          {"userpwd", "p&w"}},
         videoPart()},
        {"video, resume 12, re-upload",
         [&] { return T_Interface().personalPhotoByUsername("li", "pw", 12, video, true); },
         {{"mact", "edit_resume_video"},
          {"phonekey", key},
          {"username", "li"},
          {"act", "save"},
          {"pid", "12"},
          {"userpwd", "pw"}},
         videoPart()},
        {"video, resume 12, first upload",
         [&] { return T_Interface().personalPhotoByUsername("li", "pw", 12, video, false); },
         {{"mact", "edit_resume_video"},
          {"phonekey", key},
          {"username", "li"},
          {"act", "add"},
          {"pid", "12"},
          {"userpwd", "pw"}},
         videoPart()},
        {"avatar",
         [&] { return T_Interface().personalPhotoByUsername("li", "pw", 0, kImage); },
         {{"mact", "avatar_photo"},
          {"phonekey", key},
          {"username", "li"},
          {"act", "avatar"},
          {"userpwd", "pw"}},
         imagePart()},
        {"resume photo",
         [&] { return T_Interface().personalPhotoByUsername("li", "pw", 12, kImage); },
         {{"mact", "avatar_photo"},
          {"phonekey", key},
          {"username", "li"},
          {"act", "photo"},
          {"pid", "12"},
          {"userpwd", "pw"}},
         imagePart()},
    };
    for (const Case& c : cases) {
        service.clear();
        // No reply is scripted in this test, so the true result rests on what the fixture answers
        // by default.
        EXPECT_TRUE(c.call()) << c.what;
        // Stops the test here if nothing was sent, since the checks below need a recorded request
        // to look at.
        ASSERT_EQ(service.count(), 1u) << c.what;
        const testsupport::RecordedRequest got = service.last();
        // Only the picture contains the full boundary and so forces the other choice; the
        // beginning of it in the video is no conflict.
        const std::string boundary =
            c.filePart.find(kImage) != std::string::npos ? "0xKhTmLbOuNdArY-1" : "0xKhTmLbOuNdArY";
        EXPECT_EQ(got.body, multipart(c.fields, c.filePart, boundary)) << c.what;
        EXPECT_EQ(got.fields, c.fields) << c.what;
        // The header must name the boundary actually used in the body, or the receiver could not
        // split it into parts.
        EXPECT_EQ(got.header("Content-Type"), "multipart/form-data; boundary=" + boundary) << c.what;
    }
}

// Both overloads refuse before anything is sent if either credential is empty; a resume id and a
// readable file make no difference.
TEST_F(ResumeDisplayTest, UploadsWithoutUserNameOrPasswordSendNothing) {
    const fs::path video = writeVideo();
    struct Case {
        const char* what;
        std::string username, userpwd;
    };
    const std::vector<Case> cases = {
        {"no password", "li", ""},
        {"no user name", "", "pw"},
        {"neither", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(T_Interface().personalPhotoByUsername(c.username, c.userpwd, 12, video, false))
            << c.what;
        EXPECT_FALSE(T_Interface().personalPhotoByUsername(c.username, c.userpwd, 0, kImage)) << c.what;
        // Two entries, one for each call above: every refused upload raises its own alert.
        EXPECT_EQ(takeAlerts(), std::vector<std::string>(2, "登录信息不完整，请重新登录")) << c.what;
    }
    // Checked once after the loop, so it covers all six calls.
    EXPECT_EQ(service.count(), 0u);
}

TEST_F(ResumeDisplayTest, UploadResults) {
    const fs::path video = writeVideo();
    const T_User stored{.username = "li", .userpwd = "pw"};
    struct Case {
        const char* what;
        std::optional<T_User> member;   // the stored member, whom a re-login uses
        std::vector<Scripted> uploads;  // answers to the upload, in order
        // The answer to a login, should one be made. Where no renewal is expected it still says
        // success, so a needless login would not be hidden by a refusal.
        Scripted login;
        bool expected;
        // Counts requests of the upload operation only; the login in between is not included.
        int uploadsSent;
        std::vector<std::string> alerts;
    };
    // Status 2 is not a success for uploads, unlike for the display request: it leads to a login
    // with the stored member and one more upload, whose answer is final. If the login is refused,
    // the alert shows the message of the upload's reply, not that of the login.
    const std::vector<Case> cases = {
        {"taken", stored, {Scripted::status(1)}, Scripted::status(1), true, 1, {}},
        {"refused",
         stored,
         {Scripted::status(0, nullptr, "文件太大")},
         Scripted::status(1),
         false,
         1,
         {"文件太大"}},
        {"expired, renewed and taken",
         stored,
         {Scripted::status(2), Scripted::status(1)},
         Scripted::status(1),
         true,
         2,
         {}},
        {"expired, renewed and refused",
         stored,
         {Scripted::status(2), Scripted::status(0, nullptr, "格式不对")},
         Scripted::status(1),
         false,
         2,
         {"格式不对"}},
        {"expired without a stored member",
         std::nullopt,
         {Scripted::status(2)},
         Scripted::status(1),
         false,
         1,
         {"登录已失效，请重新登录"}},
        {"expired and the login refused",
         stored,
         {Scripted::status(2, nullptr, "请重新登录")},
         Scripted::status(0, nullptr, "密码错误"),
         false,
         1,
         {"请重新登录"}},
        {"no reply",
         stored,
         {Scripted::noReply()},
         Scripted::status(1),
         false,
         1,
         {"网络请求超时，请稍后重试!"}},
    };
    for (const char* mact : {"edit_resume_video", "avatar_photo"}) {
        for (const Case& c : cases) {
            // The reset has to come before the member is set, so that the state prepared for the
            // case is what the upload finds.
            InitData::resetProcessState();
            InitData::setUser(c.member);
            service.clear();
            // One script serves both operations although they send different acts here, "photo"
            // for the picture and "save" for the video.
            service.sequence(mact, "", c.uploads);
            service.on("login", c.login);
            // mact is a character pointer, so it is turned into a string first; comparing pointers
            // would compare addresses, not text.
            const bool got = std::string(mact) == "avatar_photo"
                                 ? T_Interface().personalPhotoByUsername("li", "pw", 12, kImage)
                                 : T_Interface().personalPhotoByUsername("li", "pw", 12, video, true);
            int uploads = 0;
            for (const auto& request : service.requests()) uploads += request.mact == mact ? 1 : 0;
            EXPECT_EQ(got, c.expected) << mact << ": " << c.what;
            EXPECT_EQ(uploads, c.uploadsSent) << mact << ": " << c.what;
            EXPECT_EQ(takeAlerts(), c.alerts) << mact << ": " << c.what;
        }
    }
    // A recording that cannot be read is not sent.
    service.clear();
    // With a member stored and both credentials given, the absent file is the only thing left that
    // can stop the upload.
    InitData::setUser(stored);
    EXPECT_FALSE(
        T_Interface().personalPhotoByUsername("li", "pw", 12, video.parent_path() / "gone.mp4", false));
    EXPECT_EQ(service.count(), 0u);
    // Only the number of alerts is fixed here, not the wording.
    EXPECT_EQ(takeAlerts().size(), 1u);
}

TEST_F(ResumeDisplayTest, WholeResumeFromTheDisplayReply) {
    const Json info = {{"id", 12},         {"realname", "张三"}, {"telephone", "139"}, {"current_cn", "在职"},
                       {"district", "12"}, {"video_url", "v"}};
    // One reply with every section filled; the cases below each change a single member of it.
    const Json full = {
        {"info", info},
        {"education",
         Json::array(
             {{{"id", 1}, {"startyear", 2006}, {"startmonth", 9}, {"todate", 1}, {"school", "深大"}}})},
        {"work", Json::array({{{"id", 2}, {"companyname", "华兴"}}})},
        {"training", Json::array({{{"id", 3}, {"agency", "新东方"}}})},
        {"language", "英语"},
        {"credent", "CET-6"},
        {"contact", {{"telephone", "13912345678"}, {"email", "a@b.cn"}}},
        {"skill", Json::array({{{"id", 4}, {"skill_name", "钢琴"}, {"skill_desc", "十级"}}})}};
    // The periods show how the parts are joined: startyear 2006 and startmonth 9 give "2006-9"
    // without a leading zero, and todate 1 gives "至今" (until now) as the end.
    const T_ResumeTotal whole{
        .resumeInfo = T_Resume{.ID = 12,
                               .fullname = "张三",
                               .district = 12,
                               .current_cn = "在职",
                               .telephone = "139",
                               .video_url = "v"},
        .eduArray = {{.ID = 1, .starttime = "2006-9", .endtime = "至今", .school = "深大"}},
        .workArray = {{.ID = 2, .companyName = "华兴"}},
        .trainingArray = {{.ID = 3, .agency = "新东方"}},
        .language = "英语",
        .credent = "CET-6",
        .contact = T_Contact{.telephone = "13912345678", .email = "a@b.cn"},
        .skill_arr = std::vector<T_Skill>{{.skill_name = "钢琴", .skill_desc = "十级", .ID = 4}}};
    // Returns a copy of the full reply with one member replaced or removed. A discarded value
    // means "remove", because null is itself one of the values to be tested and cannot serve as
    // the signal.
    const auto changed = [&](const char* member, Json value) {
        Json data = full;
        if (value.is_discarded()) {
            data.erase(member);
        } else {
            data[member] = std::move(value);
        }
        return data;
    };
    const Json missing = Json(Json::value_t::discarded);
    T_ResumeTotal withoutContact = whole;
    withoutContact.contact.reset();
    T_ResumeTotal contactWithoutPhone = whole;
    contactWithoutPhone.contact = T_Contact{.email = "a@b.cn"};
    // For info, null and absent differ: null leaves the resume without basic information, an
    // absent member gives a default record.
    T_ResumeTotal infoNull = whole;
    infoNull.resumeInfo.reset();
    T_ResumeTotal infoMissing = whole;
    infoMissing.resumeInfo = T_Resume{};
    // For skills an absent member and an empty list both give an empty list, and only null gives
    // none. A contact has no such distinction: null, absent or replaced by a text, it is gone.
    T_ResumeTotal noSkills = whole;
    noSkills.skill_arr = std::vector<T_Skill>{};
    T_ResumeTotal skillsNull = whole;
    skillsNull.skill_arr.reset();
    T_ResumeTotal emptyTelephone = whole;
    emptyTelephone.contact = T_Contact{.telephone = "", .email = "a@b.cn"};
    // A null section empties its own array and leaves work and training untouched.
    T_ResumeTotal noEducation = whole;
    noEducation.eduArray.clear();
    // Only the language is cleared; credent keeps its text, as that reply changes one member.
    T_ResumeTotal noTexts = whole;
    noTexts.language.clear();

    struct Case {
        const char* what;
        Scripted reply;
        std::optional<T_ResumeTotal> expected;
        std::vector<std::string> alerts;
    };
    // Status 2 passes here without a renewed login. A refusal is the only case with an alert: null
    // data, or the full data wrapped in a list, gives no resume and stays silent.
    const std::vector<Case> cases = {
        {"whole", Scripted::status(1, full), whole, {}},
        {"expired status passes", Scripted::status(2, full), whole, {}},
        {"contact withheld as text",
         Scripted::status(1, changed("contact", "下载后可见")),
         withoutContact,
         {}},
        {"contact null", Scripted::status(1, changed("contact", nullptr)), withoutContact, {}},
        {"contact missing", Scripted::status(1, changed("contact", missing)), withoutContact, {}},
        {"contact without telephone",
         Scripted::status(1, changed("contact", {{"email", "a@b.cn"}})),
         contactWithoutPhone,
         {}},
        {"info null", Scripted::status(1, changed("info", nullptr)), infoNull, {}},
        {"info missing", Scripted::status(1, changed("info", missing)), infoMissing, {}},
        {"skills missing", Scripted::status(1, changed("skill", missing)), noSkills, {}},
        {"skills empty", Scripted::status(1, changed("skill", Json::array())), noSkills, {}},
        {"skills null", Scripted::status(1, changed("skill", nullptr)), skillsNull, {}},
        {"contact with an empty telephone",
         Scripted::status(1, changed("contact", {{"telephone", ""}, {"email", "a@b.cn"}})),
         emptyTelephone,
         {}},
        {"education null", Scripted::status(1, changed("education", nullptr)), noEducation, {}},
        {"language null", Scripted::status(1, changed("language", nullptr)), noTexts, {}},
        {"refused", Scripted::status(0, nullptr, "简历不公开"), std::nullopt, {"简历不公开"}},
        {"null data: silent", Scripted::status(1), std::nullopt, {}},
        {"data of the wrong shape: silent", Scripted::status(1, Json::array({full})), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // Scripted without an act, since the display request sends none.
        service.on("show_resume", c.reply);
        EXPECT_EQ(T_Interface().resumeShowByPid(12), c.expected) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

}  // namespace
