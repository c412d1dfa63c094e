#include "net/Form.h"
#include "net/Reply.h"
#include "net/T_Interface.h"

namespace {

constexpr const char* kMissingMember = "登录信息不完整，请重新登录";

// The fields of an upload: the member, the act and, for a resume (id 1 or more), its id.
Form uploadForm(const char* mact, const std::string& username, const std::string& userpwd, const char* act,
                int pid) {
    Form form(mact);
    form.add("username", username).add("act", act);
    if (pid >= 1) form.add("pid", pid);
    form.add("userpwd", userpwd);
    return form;
}

// Taken when the status is not 0; a refusal, an expired session and a file that cannot be read alert.
bool uploaded(const Reply& reply) {
    return reply.passes(Test::StatusNotZero, Alert::OnFailure);
}

}  // namespace

std::optional<T_ResumeTotal> T_Interface::resumeShowByPid(int pid) {
    auto reply = post(Form("show_resume").add("pid", pid));
    if (!reply.passes(Test::StatusNotZero, Alert::OnFailure) || !reply.dataIsObject()) return std::nullopt;
    return reply.readData([](const auto& data) { return T_ResumeTotal::from(data); });
}

bool T_Interface::personalPhotoByUsername(const std::string& username, const std::string& userpwd, int pid,
                                          const std::filesystem::path& video, bool reupLoading) {
    if (username.empty() || userpwd.empty()) return uploaded(Reply::failure(kMissingMember));
    const char* act = pid >= 1 && reupLoading ? "save" : "add";
    return uploaded(postVideo(uploadForm("edit_resume_video", username, userpwd, act, pid), video));
}

bool T_Interface::personalPhotoByUsername(const std::string& username, const std::string& userpwd, int pid,
                                          const std::string& image) {
    if (username.empty() || userpwd.empty()) return uploaded(Reply::failure(kMissingMember));
    const char* act = pid >= 1 ? "photo" : "avatar";
    return uploaded(postImage(uploadForm("avatar_photo", username, userpwd, act, pid), image));
}
