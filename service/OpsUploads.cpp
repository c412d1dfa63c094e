// The uploads: avatar and resume photo, company logo, resume video. Files are stored under names the
// service makes; the client's file name only tells a video's kind.
#include "service/Files.h"
#include "service/Registry.h"
#include "service/Rows.h"

namespace service {

namespace {

const FilePart* filePart(const Call& call, const char* name) {
    for (const auto& part : call.files) {
        if (part.name == name) return &part;
    }
    return nullptr;
}

// The picture of the request: refused when missing, of another kind or too large.
std::pair<const FilePart*, std::string> picture(const Call& call) {
    const FilePart* part = filePart(call, "uploadedfile");
    if (!part || part->content.empty()) refuse("请选择要上传的文件");
    const std::string kind = pictureKind(part->content);
    if (kind.empty()) refuse("图片格式不正确");
    if (static_cast<int64_t>(part->content.size()) > call.config.maxImageBytes) refuse("图片大小不能超过2M");
    return {part, kind};
}

bool ownResume(Call& call, int64_t uid, int64_t pid) {
    Query query(call.db, "SELECT COUNT(*) FROM resume WHERE id = ? AND uid = ?");
    query.bind(1, pid);
    query.bind(2, uid);
    query.executeStep();
    return query.getColumn(0).getInt64() > 0;
}

void avatarPhoto(Call& call) {
    const Member member = call.authenticateUpload(Who::Person);
    const bool photo = call.str("act") == "photo";
    const int64_t pid = call.id("pid");
    if (photo && (pid < 1 || !ownResume(call, member.uid, pid))) refuse("简历不存在");
    const auto [part, kind] = picture(call);
    const std::string path =
        saveUpload(call, photo ? "photo" : "avatar", photo ? pid : member.uid, kind, part->content);
    Query update(call.db, photo ? "UPDATE resume SET photo = ? WHERE id = ?"
                                : "UPDATE member SET photo = ? WHERE uid = ?");
    update.bind(1, path);
    update.bind(2, photo ? pid : member.uid);
    update.exec();
    call.data = {{"photo_img", call.url(path)}};
    call.message = "上传成功";
}

void logo(Call& call) {
    const Member member = call.authenticateUpload(Who::Company);
    const auto [part, kind] = picture(call);
    const std::string path = saveUpload(call, "logo", member.uid, kind, part->content);
    for (const char* sql :
         {"UPDATE member SET logo = ? WHERE uid = ?", "UPDATE company SET logo = ? WHERE uid = ?"}) {
        Query update(call.db, sql);
        update.bind(1, path);
        update.bind(2, member.uid);
        update.exec();
    }
    call.data = {{"logo", call.url(path)}};
    call.message = "企业LOGO上传成功";
}

void resumeVideo(Call& call) {
    const Member member = call.authenticateUpload(Who::Person);
    const int64_t pid = call.id("pid");
    if (pid < 1) refuse("请先选择简历");
    if (!ownResume(call, member.uid, pid)) refuse("简历不存在");
    const FilePart* part = filePart(call, "video_url");
    if (!part || part->content.empty()) refuse("请选择要上传的文件");
    const std::string& name = part->filename;
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".mp4") != 0) refuse("视频格式不正确");
    if (static_cast<int64_t>(part->content.size()) > call.config.maxVideoBytes) refuse("视频大小不能超过30M");
    const std::string path = saveUpload(call, "video", pid, "mp4", part->content);
    Query update(call.db, "UPDATE resume SET video = ? WHERE id = ?");
    update.bind(1, path);
    update.bind(2, pid);
    update.exec();
    call.data = {{"video_url", call.url(path)}};
    call.message = "视频简历上传成功";
}

}  // namespace

void registerUploadOps(Registry& registry) {
    registry.add("avatar_photo", {{"avatar", "photo"}, avatarPhoto});
    registry.add("logo", {{}, logo});
    registry.add("edit_resume_video", {{"add", "save"}, resumeVideo});
}

}  // namespace service
