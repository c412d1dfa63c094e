// Every operation of the script is served with exactly its acts.
#include <gtest/gtest.h>

#include "MemberFixture.h"

using servicetest::MemberFixture;
using servicetest::Raw;

namespace {

class OperationIndex : public MemberFixture {};

// Checks the table against the service in both directions: the sizes must agree, and then each row
// is probed with real requests, judged only by how the error message begins.
TEST_F(OperationIndex, EveryOperationAndItsActsAreKnown) {
    // An operation's name with the values of act it accepts. An empty list means that its handling
    // of act is not checked.
    struct Op {
        const char* mact;
        std::vector<const char*> acts;
    };
    // Adding or removing an operation in the service needs the same change here, or the size check
    // fails. Names must stay distinct, since a repeated row could hide a missing one.
    const std::vector<Op> ops = {
        {"about_us", {"about", "version"}},
        {"ad", {"welcome"}},
        {"add_jobs", {"add", "save"}},
        {"apply_jobs", {}},
        {"attention_me", {}},
        {"auditjobs", {"auditjobs", "remark"}},
        {"avatar_photo", {"avatar", "photo"}},
        {"classify", {}},
        {"classify_company_district", {}},
        {"com_apply_jobs", {}},
        {"com_edit_password", {}},
        {"com_favorites", {}},
        {"com_interview", {}},
        {"com_verify", {"get", "send_code", "verify_code"}},
        {"company_index", {}},
        {"company_list", {}},
        {"company_show", {}},
        {"companyjobs_list", {}},
        {"create_resume", {"add", "get"}},
        {"delete_jobs", {}},
        {"delete_resume", {}},
        {"down_resume", {}},
        {"edit_jobs", {"editjobs", "editjobs_save"}},
        {"edit_resume", {}},
        {"edit_resume_baseinfo", {"get", "save"}},
        {"edit_resume_education", {"get", "add", "save", "delete"}},
        {"edit_resume_intention", {"get", "save"}},
        {"edit_resume_skill", {"get", "add", "save", "delete"}},
        {"edit_resume_specialty", {"get", "save"}},
        {"edit_resume_title", {"get", "save"}},
        {"edit_resume_training", {"get", "add", "save", "delete"}},
        {"edit_resume_video", {"add", "save"}},
        {"edit_resume_work", {"get", "add", "save", "delete"}},
        {"favorites", {}},
        {"hotword", {}},
        {"index", {}},
        {"interview", {}},
        {"jobfair", {}},
        {"jobfair_show", {}},
        {"jobs", {}},
        {"jobs_apply", {}},
        {"jobs_list", {}},
        {"jobs_show", {}},
        {"login", {"username_login", "phone_login", "send_code"}},
        {"loginout", {}},
        {"logo", {}},
        {"map_search", {}},
        {"news_list", {}},
        {"news_show", {}},
        {"per_edit_password", {}},
        {"personal_index", {}},
        {"pms", {"get", "delete", "detail"}},
        {"pre_user_info", {"get", "save"}},
        {"profile", {"get", "add", "save"}},
        {"qq_login", {"qq", "old", "new"}},
        {"refresh_job", {}},
        {"refresh_resume", {}},
        {"reg", {"email_reg", "phone_reg", "send_code"}},
        {"reply", {"reply"}},
        {"resume_list", {}},
        {"resume_set_display", {"get", "set"}},
        {"resumeskill", {}},
        {"resumevideo", {}},
        {"setpwd", {"email", "phone"}},
        {"shake", {}},
        {"shield_company", {"get", "add", "delete"}},
        {"show_resume", {}},
        {"simple_list", {}},
        {"simple_operation", {"get", "add", "save"}},
        {"simple_resume_list", {}},
        {"simple_resume_operation", {"get", "add", "save"}},
        {"simple_resume_show", {}},
        {"simple_show", {}},
        {"sina_login", {"sina", "old", "new"}},
        {"subsite_district", {}},
        {"suggest", {}},
        {"taobao_login", {"taobao", "old", "new"}},
        {"upgrade_ios", {}},
        {"user_apply_jobs", {"app", "app_save"}},
        {"user_download_resume", {}},
        {"user_favorites_job", {}},
        {"user_favorites_resume", {}},
        {"verify", {"get", "send_code", "verify_code"}},
    };
    // Catches an operation that is registered but has no row here; the loop catches the opposite,
    // a row the service does not know.
    EXPECT_EQ(service->registry().size(), ops.size());
    for (const auto& op : ops) {
        SCOPED_TRACE(op.mact);
        // Sends no login and no other fields, so many operations may well refuse the request for
        // reasons of their own. That is fine: the test asks only whether the name was recognised.
        const Raw unknown = form({{"mact", op.mact}, {"phonekey", "520831"}, {"act", "nonsense"}});
        const std::string message = unknown.json["errormsg"].get<std::string>();
        // rfind with position 0 can match only at the very start, so npos means that the message
        // does not begin with this text.
        EXPECT_EQ(message.rfind("未知的操作：", 0), std::string::npos);
        if (!op.acts.empty()) {
            // Operations with acts must reject a made-up one and repeat it in the message, which
            // shows that act is really examined before anything else is refused.
            EXPECT_EQ(message, "未知的操作类型：nonsense");
            for (const char* act : op.acts) {
                // The password reset names its step in a second field.
                const Raw known =
                    form({{"mact", op.mact}, {"phonekey", "520831"}, {"act", act}, {"pact", "send_code"}});
                // This shorter prefix begins both messages, the one for an unknown operation and
                // the one for an unknown act, so one check excludes both. Any other error passes,
                // such as one about a missing field.
                EXPECT_EQ(known.json["errormsg"].get<std::string>().rfind("未知的操作", 0), std::string::npos)
                    << act << ": " << known.body;
            }
        }
    }
}

}  // namespace
