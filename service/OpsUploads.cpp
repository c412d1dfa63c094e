// The uploads: avatar and resume photo, company logo, resume video. Files are stored under names the
// service makes, of the kind their bytes are; the client's file name only has to call a video .mp4. A
// new file takes the place of the one it replaces, which is removed once the rows name the new one.
#include "service/Allowances.h"
#include "service/Files.h"
#include "service/Registry.h"
#include "service/ReplyRows.h"

namespace service {

namespace {

const FilePart* filePart(const RequestContext& call, const char* name) {
    for (const auto& part : call.files) {
        if (part.name == name) return &part;
    }
    return nullptr;
}

// The picture of the request and its kind ("png" or "jpg"): refused when missing, not a whole PNG or
// a JPEG whose header reads, too large, or of more pixels than the client shows.
std::pair<const FilePart*, std::string> picture(const RequestContext& call) {
    const FilePart* part = filePart(call, "uploadedfile");
    if (!part || part->content.empty()) refuse("请选择要上传的文件");
    const PictureCheck check = checkPicture(part->content);
    if (check == PictureCheck::NotAPicture) refuse("图片格式不正确");
    if (static_cast<int64_t>(part->content.size()) > call.config.maxImageBytes) refuse("图片大小不能超过2M");
    if (check == PictureCheck::TooLarge) refuse("图片尺寸过大");
    return {part, check == PictureCheck::Png ? "png" : "jpg"};
}

// Refused when the member's stored files, without those the upload replaces, and the upload together
// would pass the member's share of the disk.
void checkRoom(const RequestContext& call, int64_t uid, const std::vector<std::string>& replaced,
               size_t bytes) {
    if (storedBytes(call, uid, replaced) + static_cast<int64_t>(bytes) > call.config.maxStoredBytes) {
        refuse("上传文件总大小不能超过" + std::to_string(call.config.maxStoredBytes / (1024 * 1024)) + "M");
    }
}

// Refused when the upload would pass what the member or its client address may upload in a day;
// otherwise counted against both.
void spendUpload(RequestContext& call, int64_t uid, size_t bytes) {
    const std::string member = std::to_string(uid);
    const std::string address = clientNetwork(call.client);
    const auto size = static_cast<int64_t>(bytes);
    if (used(call, "upload member", member, 86400) + size > call.config.uploadBytesPerMemberDay ||
        (!address.empty() &&
         used(call, "upload client", address, 86400) + size > call.config.uploadBytesPerAddressDay))
        refuse("今日上传文件已达上限，请明天再试");
    use(call, "upload member", member, size);
    if (!address.empty()) use(call, "upload client", address, size);
}

bool ownResume(RequestContext& call, int64_t uid, int64_t pid) {
    Query query(call.db, "SELECT COUNT(*) FROM resume WHERE id = ? AND uid = ?");
    query.bind(1, pid);
    query.bind(2, uid);
    query.executeStep();
    return query.getColumn(0).getInt64() > 0;
}

// The texts of one column of the rows a query finds.
std::vector<std::string> column(RequestContext& call, const char* sql, int64_t id) {
    Query query(call.db, sql);
    query.bind(1, id);
    std::vector<std::string> values;
    while (query.executeStep()) values.push_back(query.getColumn(0).getString());
    return values;
}

// Runs an update of one row's file path.
void setPath(RequestContext& call, const char* sql, const std::string& path, int64_t id) {
    Query update(call.db, sql);
    update.bind(1, path);
    update.bind(2, id);
    update.exec();
}

void avatarPhoto(RequestContext& call) {
    const Member member = call.authenticateUpload(Who::Person);
    const bool photo = call.str("act") == "photo";
    const int64_t pid = call.id("pid");
    if (photo && (pid < 1 || !ownResume(call, member.uid, pid))) refuse("简历不存在");
    const auto [part, kind] = picture(call);
    const int64_t owner = photo ? pid : member.uid;
    const std::vector<std::string> replaced =
        photo ? column(call, "SELECT photo FROM resume WHERE id = ?", pid) : std::vector{member.photo};
    checkRoom(call, member.uid, replaced, part->content.size());
    spendUpload(call, member.uid, part->content.size());
    const std::string path = replaceUpload(call, photo ? "photo" : "avatar", kind, part->content, replaced,
                                           [&](const std::string& stored) {
                                               setPath(call,
                                                       photo ? "UPDATE resume SET photo = ? WHERE id = ?"
                                                             : "UPDATE member SET photo = ? WHERE uid = ?",
                                                       stored, owner);
                                           });
    call.data = {{"photo_img", call.url(path)}};
    call.message = "上传成功";
}

void logo(RequestContext& call) {
    const Member member = call.authenticateUpload(Who::Company);
    const auto [part, kind] = picture(call);
    std::vector<std::string> replaced = column(call, "SELECT logo FROM company WHERE uid = ?", member.uid);
    replaced.push_back(member.logo);
    checkRoom(call, member.uid, replaced, part->content.size());
    spendUpload(call, member.uid, part->content.size());
    const std::string path =
        replaceUpload(call, "logo", kind, part->content, replaced, [&](const std::string& stored) {
            setPath(call, "UPDATE member SET logo = ? WHERE uid = ?", stored, member.uid);
            setPath(call, "UPDATE company SET logo = ? WHERE uid = ?", stored, member.uid);
        });
    call.data = {{"logo", call.url(path)}};
    call.message = "企业LOGO上传成功";
}

void resumeVideo(RequestContext& call) {
    const Member member = call.authenticateUpload(Who::Person);
    const int64_t pid = call.id("pid");
    if (pid < 1) refuse("请先选择简历");
    if (!ownResume(call, member.uid, pid)) refuse("简历不存在");
    const FilePart* part = filePart(call, "video_url");
    if (!part || part->content.empty()) refuse("请选择要上传的文件");
    const std::string& name = part->filename;
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".mp4") != 0) refuse("视频格式不正确");
    if (static_cast<int64_t>(part->content.size()) > call.config.maxVideoBytes) refuse("视频大小不能超过30M");
    if (!isMovie(part->content)) refuse("视频格式不正确");
    const std::vector<std::string> replaced = column(call, "SELECT video FROM resume WHERE id = ?", pid);
    checkRoom(call, member.uid, replaced, part->content.size());
    spendUpload(call, member.uid, part->content.size());
    const std::string path =
        replaceUpload(call, "video", "mp4", part->content, replaced, [&](const std::string& stored) {
            setPath(call, "UPDATE resume SET video = ? WHERE id = ?", stored, pid);
        });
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
