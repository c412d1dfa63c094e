// Hostile and careless input: stored as typed or refused, never executed; refused requests store
// nothing; sessions decide uploads.
#include <gtest/gtest.h>

#include <filesystem>

#include "ServiceFixture.h"

using servicetest::Raw;
using servicetest::ServiceFixture;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Adds the requests these tests repeat, a login and an avatar upload, and a count of the files
// uploads leave on disk. The tests pair a reply's status and message with a look at the database
// or that count, since a refusal must also leave nothing behind.
class SecurityTest : public ServiceFixture {
  protected:
    // The session comes back in the reply's cookies. Tests keep that string as a jar and hand it
    // to later requests, so several sessions of one member can be alive side by side.
    Raw login(const std::string& username, const std::string& password) {
        return form({{"mact", "login"},
                     {"phonekey", "520831"},
                     {"act", "username_login"},
                     {"username", username},
                     {"password", password}});
    }
    // An empty password leaves userpwd out altogether, which is how a test relies on the session
    // alone. The user name is sent even when empty, and an empty cookie stands for a client
    // without a session.
    Raw avatar(const std::string& username, const std::string& password, const std::string& cookie,
               const std::string& filename = "filename0.png",
               const std::string& bytes = servicetest::pngBytes()) {
        Fields fields = {
            {"phonekey", "520831"}, {"mact", "avatar_photo"}, {"username", username}, {"act", "avatar"}};
        if (!password.empty()) fields.push_back({"userpwd", password});
        return upload(fields, "uploadedfile", filename, bytes, cookie);
    }
    size_t uploadedFiles() {
        const auto folder = serviceData.path() / "files" / "upload";
        // No upload may have created the folder yet, and the directory iterator throws on a path
        // that does not exist, so a missing folder counts as no files.
        if (!std::filesystem::exists(folder)) return 0;
        size_t n = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            n += entry.is_regular_file();
        return n;
    }
};

// The text with a NUL is given its length, 3 + 1 + 4 = 8 bytes, because a string built from the
// bare literal would end at "nul". "a&&b=c" holds the && that separates fields in a request body,
// and the 10000 letters exceed each length limit tested below.
const std::string kHostile[] = {"' OR 1=1 --",
                                "a&&b=c",
                                "%00",
                                std::string("nul\0byte", 8),
                                "<script>x</script>",
                                "\"; DROP TABLE job; --",
                                std::string(10000, 'x')};

TEST_F(SecurityTest, HostileTextIsStoredAsTypedOrRefused) {
    const int64_t members = count("SELECT COUNT(*) FROM member");
    for (const std::string& text : kHostile) {
        SCOPED_TRACE(text.substr(0, 40));
        // As a user name: never a member, never a login.
        auto reg = form({{"mact", "reg"},
                         {"phonekey", "520831"},
                         {"utype", "2"},
                         {"act", "email_reg"},
                         {"username", text},
                         {"email", "h@example.com"},
                         {"password", "secret1"},
                         {"password_two", "secret1"}});
        // Each text breaks the rule for user names in its own way. "%00" has an allowed length of
        // 3 and fails on its sign, while the 10000 letters fail on length.
        EXPECT_EQ(reg.json["status"], 0);
        EXPECT_EQ(reg.json["errormsg"], "用户名应为3-20个字符，且不能含有空格和特殊符号");
        auto in = login(text, text);
        EXPECT_EQ(in.json["status"], 0);
        EXPECT_EQ(in.json["errormsg"], "用户名或密码错误");
        // As a search key: matched literally.
        auto search = form({{"mact", "jobs"}, {"phonekey", "520831"}, {"key", text}});
        // The limit is in characters and size() in bytes, but these texts are plain ASCII, where
        // the two agree. Of the list, only the 10000 letters are longer than 30.
        if (text.size() > 30) {
            EXPECT_EQ(search.json["errormsg"], "关键词不能超过30个字");
        } else {
            // No job contains these texts, so a literal match finds nothing. Had the quote in "'
            // OR 1=1 --" ended the SQL string, the condition would have been true and jobs would
            // have come back.
            EXPECT_EQ(search.json["status"], 1);
            EXPECT_TRUE(search.json["data"].empty());
        }
        // As the address of a profile: stored and returned as typed, or refused beyond its limit or
        // holding a NUL.
        auto saved = form({{"mact", "profile"},
                           {"phonekey", "520831"},
                           {"username", "hr03"},
                           {"userpwd", "demo123"},
                           {"companyname", "北京京城物流有限公司"},
                           {"nature", "2"},
                           {"trade", "12"},
                           {"scale", "3"},
                           {"district", "4"},
                           {"sdistrict", "101"},
                           {"address", text},
                           {"contents", "简介"},
                           {"contact", "王"},
                           {"telephone", "13912345678"},
                           {"email", "a@b.cn"},
                           {"act", "save"}});
        // Nothing was saved in this case, so the check of the stored address is skipped. The NUL
        // case below is skipped for the same reason.
        if (text.size() > 100) {
            EXPECT_EQ(saved.json["errormsg"], "详细地址不能超过100个字");
            continue;
        }
        if (text.find('\0') != std::string::npos) {
            EXPECT_EQ(saved.json["errormsg"], "详细地址含有非法字符");
            continue;
        }
        ASSERT_EQ(saved.json["status"], 1) << saved.body;
        // Reads the address back through a different request. Texts such as "a&&b=c" and "%00"
        // must come through both ways without being split or decoded once more.
        auto shown = form({{"mact", "company_show"}, {"phonekey", "520831"}, {"id", "3"}});
        EXPECT_EQ(shown.json["data"]["address"], text);
    }
    // No registration went through and no statement hidden in a text was run: the members are as
    // many as before, and the job table still exists with its 200 rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM member"), members);
    EXPECT_EQ(count("SELECT COUNT(*) FROM job"), 200);
    EXPECT_GT(count("SELECT COUNT(*) FROM job WHERE deleted = 0"), 150);
}

TEST_F(SecurityTest, ANulIsRefusedWhereTextIsStoredOtherControlCharactersAreNot) {
    // Two characters, a NUL and two characters, at three UTF-8 bytes each: 6 + 1 + 6 = 13. The
    // length must be passed, as the literal alone would end at the NUL.
    const std::string nul("装卸\0货物", 13);
    const Fields feedback = {
        {"mact", "suggest"}, {"infotype", "2"}, {"feedback", "职位信息过期了"}, {"tel", "13800000000"}};
    const Fields microJob = {{"mact", "simple_operation"}, {"act", "add"},       {"comname", "某店"},
                             {"jobname", "店员"},          {"amount", "1"},      {"district", "104"},
                             {"sdistrict", "0"},           {"detailed", "要求"}, {"contact", "王"},
                             {"tel", "13911112222"},       {"pwd", "1234"},      {"validity", "7"},
                             {"subsite_id", "4"}};
    // Works on a copy of the fields, replacing the value of the named one; a name that is not
    // there changes nothing. The phonekey goes in second place, right after mact, so the list
    // passed in must not be empty.
    auto with = [](Fields fields, const std::string& name, const std::string& value) {
        for (auto& [key, current] : fields) {
            if (key == name) current = value;
        }
        fields.insert(fields.begin() + 1, {"phonekey", "520831"});
        return fields;
    };
    struct Case {
        const char* what;
        Fields fields;
        std::string answer;
    };
    // The message names the field where it has a name for users, and falls back to a general
    // wording for infotype. Each case spoils one field and leaves the others as they are, so the
    // answer can be traced to that field.
    const std::vector<Case> cases = {
        {"feedback", with(feedback, "feedback", nul), "反馈内容含有非法字符"},
        {"a contact", with(feedback, "tel", nul), "联系方式含有非法字符"},
        {"a field without a name of its own", with(feedback, "infotype", std::string("2\0", 2)),
         "填写的内容含有非法字符"},
        {"a micro job post's text", with(microJob, "detailed", nul), "内容含有非法字符"},
    };
    // Both tables are counted before the refusals, because the cases write to two of them: suggest
    // to feedback and the micro job post to simple_job.
    const int64_t feedbacks = count("SELECT COUNT(*) FROM feedback");
    const int64_t posts = count("SELECT COUNT(*) FROM simple_job");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Raw refused = form(c.fields);
        EXPECT_EQ(refused.json["status"], 0);
        EXPECT_EQ(refused.json["errormsg"], c.answer);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM feedback"), feedbacks);
    EXPECT_EQ(count("SELECT COUNT(*) FROM simple_job"), posts);
    // Line breaks, tabs and other control characters are stored as sent.
    const std::string lines = "职位\n信息\t过期\r\x01了";
    EXPECT_EQ(form(with(feedback, "feedback", lines)).json["errormsg"], "感谢您的反馈");
    // The text can be pasted into the SQL because it holds no quote. Equality must find exactly
    // one row, so a line break or control character that was dropped or changed on the way would
    // fail here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM feedback WHERE feedback = '" + lines + "'"), 1);
}

TEST_F(SecurityTest, RefusedRequestsStoreNothing) {
    const int64_t jobs = count("SELECT COUNT(*) FROM job");
    // These fields go out unchanged with each login below, so the differing answers come from the
    // login alone.
    const Fields job = {{"act", "save"},     {"add_mode", "1"},  {"jobs_name", "会计"},
                        {"nature", "1"},     {"topclass", "3"},  {"category", "33"},
                        {"subclass", "331"}, {"amount", "1"},    {"subsite_id", "4"},
                        {"wage", "4"},       {"education", "4"}, {"experience", "3"},
                        {"contents", "x"},   {"contact", "王"},  {"telephone", "13912345678"}};
    struct Case {
        const char* who;
        const char* password;
        const char* message;
    };
    // A wrong password, an empty one and an unknown name share one message, which does not tell
    // whether the member exists. An empty name asks for a login, and a personal member with the
    // right password is turned away for its kind.
    const Case cases[] = {
        {"demo_company", "wrong1", "用户名或密码错误，请重新登录"},
        {"demo_company", "", "用户名或密码错误，请重新登录"},
        {"", "demo123", "请先登录"},
        {"demo_person", "demo123", "该操作仅限企业会员"},
        {"' OR 1=1 --", "' OR 1=1 --", "用户名或密码错误，请重新登录"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Fields fields = {
            {"mact", "add_jobs"}, {"phonekey", "520831"}, {"username", c.who}, {"userpwd", c.password}};
        fields.insert(fields.end(), job.begin(), job.end());
        auto raw = form(fields);
        EXPECT_EQ(raw.json["status"], 0);
        EXPECT_EQ(raw.json["errormsg"], c.message);
    }
    // Checked once after the loop: if any of the five attempts had stored a job, the count would
    // have grown.
    EXPECT_EQ(count("SELECT COUNT(*) FROM job"), jobs);
    // A refusal after earlier writes of the same request leaves nothing either: the verify code is
    // checked after the member is found, and the refused registration leaves no member behind.
    const int64_t members = count("SELECT COUNT(*) FROM member");
    // This test never requested a verify code for the number, so 999999 cannot match one.
    auto reg = form({{"mact", "reg"},
                     {"phonekey", "520831"},
                     {"utype", "2"},
                     {"act", "phone_reg"},
                     {"mobile", "13500000044"},
                     {"password", "secret1"},
                     {"verifycode", "999999"}});
    EXPECT_EQ(reg.json["errormsg"], "验证码错误或已过期");
    EXPECT_EQ(count("SELECT COUNT(*) FROM member"), members);
}

TEST_F(SecurityTest, UploadsNeedALiveSessionOfTheirMember) {
    // (1) A fresh jar without a login: status 2; after the login: done.
    auto expired = avatar("demo_person", "demo123", "");
    // Status 2 tells the client to log in again, apart from the plain failure of status 0. The
    // right user name and password were sent here, so they do not replace a session for uploads.
    EXPECT_EQ(expired.json["status"], 2);
    EXPECT_EQ(expired.json["errormsg"], "登录已失效，请重新登录");
    auto in = login("demo_person", "demo123");
    ASSERT_EQ(in.cookies.size(), 1u);
    const std::string jarA = in.cookies[0];
    EXPECT_EQ(avatar("demo_person", "demo123", jarA).json["status"], 1);
    // No password given: the session alone does; a wrong one: status 2.
    EXPECT_EQ(avatar("demo_person", "", jarA).json["status"], 1);
    // A live session does not outweigh a wrong password: when one is sent, it has to be right as
    // well.
    EXPECT_EQ(avatar("demo_person", "wrong-password", jarA).json["status"], 2);
    // Another member's session, no user name.
    const std::string other = login("person01", "demo123").cookies.at(0);
    // The name and password are correct but the session belongs to person01. The session must be
    // that of the member named in the request.
    EXPECT_EQ(avatar("demo_person", "demo123", other).json["status"], 2);
    // Without a user name the answer is status 0 and a request to log in, even though jarA is
    // still alive.
    auto anonymous = avatar("", "", jarA);
    EXPECT_EQ(anonymous.json["status"], 0);
    EXPECT_EQ(anonymous.json["errormsg"], "请先登录");

    // (2) Jar B changes the password: A's session has ended and its old password no longer logs in.
    const std::string jarB = login("demo_person", "demo123").cookies.at(0);
    // The change is made through jarB while jarA is still open, to show that it reaches the
    // member's other sessions.
    auto changed = form({{"mact", "per_edit_password"},
                         {"phonekey", "520831"},
                         {"username", "demo_person"},
                         {"userpwd", "demo123"},
                         {"oldpassword", "demo123"},
                         {"password_one", "changed1"},
                         {"password_two", "changed1"}},
                        jarB);
    ASSERT_EQ(changed.json["status"], 1);
    // The reply hands out one new cookie. The upload below uses it with the new password, so the
    // client that made the change can carry on without another login.
    ASSERT_EQ(changed.cookies.size(), 1u);
    EXPECT_EQ(avatar("demo_person", "demo123", jarA).json["status"], 2);
    EXPECT_EQ(login("demo_person", "demo123").json["errormsg"], "用户名或密码错误");
    EXPECT_EQ(avatar("demo_person", "changed1", changed.cookies[0]).json["status"], 1);

    // Sessions expire when idle.
    const std::string jarC = login("demo_person", "changed1").cookies.at(0);
    // The idle limit is 7200 seconds. An upload after 7199 renews the session, so a second one
    // 7199 seconds later still works, 14398 seconds after the login. An idle time of exactly 7200
    // is already too long.
    advance(7199);
    EXPECT_EQ(avatar("demo_person", "changed1", jarC).json["status"], 1);  // renews it
    advance(7199);
    EXPECT_EQ(avatar("demo_person", "changed1", jarC).json["status"], 1);
    advance(7200);
    EXPECT_EQ(avatar("demo_person", "changed1", jarC).json["status"], 2);
    // Logout ends it.
    const std::string jarD = login("demo_person", "changed1").cookies.at(0);
    auto out = form({{"mact", "loginout"}, {"phonekey", "520831"}, {"username", "demo_person"}}, jarD);
    EXPECT_EQ(out.json["errormsg"], "已退出登录");
    // The password is still right, so the refusal comes from the session that the logout ended.
    EXPECT_EQ(avatar("demo_person", "changed1", jarD).json["status"], 2);
}

TEST_F(SecurityTest, UploadedFilesGetNamesOfTheServicesOwn) {
    // One session serves the whole test; the clock moves only a few seconds, far below the idle
    // limit.
    const std::string jar = login("demo_person", "demo123").cookies.at(0);
    // The escaping names are the test's own: a file or folder "x" may well stand beside the store.
    for (const char* name :
         {"../../kelvaro-escaped", "/etc/passwd", "..\\..\\kelvaro-escaped.png", "a/../../b.png"}) {
        SCOPED_TRACE(name);
        // JPEG bytes are sent under names that end in .png or have no ending at all. The stored
        // name must end in .jpg, so the ending follows the content and not the name the client
        // gave.
        auto raw = avatar("demo_person", "demo123", jar, name, servicetest::jpegBytes(300));
        ASSERT_EQ(raw.json["status"], 1) << raw.body;
        const std::string url = raw.json["data"]["photo_img"];
        EXPECT_NE(url.find("/data/upload/avatar/"), std::string::npos) << url;
        EXPECT_EQ(url.find(".."), std::string::npos);
        EXPECT_EQ(url.substr(url.size() - 4), ".jpg");
        // Moves the clock on so that each upload of the loop falls in its own second. Two uploads
        // within the same second are tested separately below.
        advance(1);
    }
    // Looks for the file outside the upload folder, both beside the data folder and directly in
    // it.
    EXPECT_FALSE(std::filesystem::exists(serviceData.path().parent_path() / "kelvaro-escaped"));
    EXPECT_FALSE(std::filesystem::exists(serviceData.path() / "kelvaro-escaped"));
    EXPECT_EQ(uploadedFiles(), 1u);  // each avatar took the place of the one before
    // Two uploads within one second get names of their own; the earlier file goes.
    const std::string first = avatar("demo_person", "demo123", jar).json["data"]["photo_img"];
    const std::string second = avatar("demo_person", "demo123", jar).json["data"]["photo_img"];
    // The clock stands still between these two uploads, so a name made of the member and the time
    // alone would be the same twice.
    EXPECT_NE(first, second);
    EXPECT_EQ(uploadedFiles(), 1u);

    struct Case {
        std::string bytes;
        const char* message;
    };
    // The GIF text is sent under a .png name and is refused for its content. The last picture has
    // 2 * 1024 * 1024 + 1 = 2097153 bytes, one more than the limit allows.
    const Case cases[] = {
        {"", "请选择要上传的文件"},
        {"GIF89a-not-a-png", "图片格式不正确"},
        {servicetest::pngBytes(2 * 1024 * 1024 + 1), "图片大小不能超过2M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto raw = avatar("demo_person", "demo123", jar, "filename0.png", c.bytes);
        EXPECT_EQ(raw.json["status"], 0);
        EXPECT_EQ(raw.json["errormsg"], c.message);
    }
    // The avatar stored earlier is still the one file: a refused upload neither adds a file nor
    // removes the current one.
    EXPECT_EQ(uploadedFiles(), 1u);
}

TEST_F(SecurityTest, BodiesOverTheLimitAreRefusedUnread) {
    // A smaller service so the test stays quick.
    config.maxVideoBytes = 256 * 1024;
    config.maxFormBytes = 64 * 1024;
    // The lowered limits are set before the restart, so that the service starts with them. The
    // login comes after it, which gives the uploads below a session of the restarted service.
    restartService();
    const int64_t feedback = count("SELECT COUNT(*) FROM job");
    // A body over what its kind of request may be (a form; an upload: the larger of a picture and a
    // video, and 1 MB of form) is refused by its declared length, in the script's own words.
    auto big = post("mact=jobs&&phonekey=520831&&key=" + std::string(70 * 1024, 'k'));
    // The key makes this form larger than 70 * 1024 = 71680 bytes, over the limit of 65536. The
    // HTTP status is 413, yet the body is still JSON with a status and a message like other
    // refusals.
    EXPECT_EQ(big.http, 413);
    EXPECT_EQ(big.json["status"], 0);
    EXPECT_EQ(big.json["errormsg"], "请求内容过大");
    const std::string jar = login("demo_person", "demo123").cookies.at(0);
    // The 2 MB video is over the lowered 256 KB but within what an upload body may be, 2 MB for a
    // picture plus 1 MB of form. It is therefore read and refused by the video check, whose
    // message keeps its fixed 30M wording.
    auto video = upload({{"phonekey", "520831"},
                         {"mact", "edit_resume_video"},
                         {"username", "demo_person"},
                         {"act", "add"},
                         {"pid", "1"},
                         {"userpwd", "demo123"}},
                        "video_url", "20240521093015.mp4", std::string(2 * 1024 * 1024, 'v'), jar);
    EXPECT_EQ(video.json["status"], 0);
    EXPECT_EQ(video.json["errormsg"], "视频大小不能超过30M");
    auto image = upload({{"phonekey", "520831"},
                         {"mact", "avatar_photo"},
                         {"username", "demo_person"},
                         {"act", "avatar"},
                         {"userpwd", "demo123"}},
                        "uploadedfile", "filename0.png", servicetest::pngBytes(4 * 1024 * 1024), jar);
    // At 4 MB the body exceeds the 3 MB allowed for an upload, so the general refusal comes before
    // the picture's own size check and its message.
    EXPECT_EQ(image.http, 413);
    EXPECT_EQ(image.json["errormsg"], "请求内容过大");
    // Covers both uploads: neither the video that was read nor the picture that was not left a
    // file behind.
    EXPECT_EQ(uploadedFiles(), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM job"), feedback);
    // The service still answers.
    EXPECT_EQ(post("mact=hotword&&phonekey=520831").json["status"], 1);
}

}  // namespace
