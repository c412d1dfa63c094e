#include "service/Files.h"

#include <httplib.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "service/Call.h"

namespace service {

namespace fs = std::filesystem;

void writeFileAtomically(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    const fs::path temporary = file.string() + ".part" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw std::runtime_error("cannot write " + file.string());
        }
    }
    fs::rename(temporary, file);
}

namespace {

const char* contentTypeOf(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".mp4") return "video/mp4";
    if (ext == ".html") return "text/html; charset=utf-8";
    return "application/octet-stream";
}

void notFound(httplib::Response& response) {
    response.status = 404;
    response.set_content("not found", "text/plain");
}

}  // namespace

void serveFile(Service& service, const httplib::Request& request, httplib::Response& response) {
    const std::string relative = request.matches.size() > 1 ? std::string(request.matches[1]) : std::string();
    const fs::path path(relative);
    for (const auto& part : path) {
        if (part == ".." || part == ".") return notFound(response);
    }
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos) {
        return notFound(response);
    }
    const fs::path file = service.config().dataDir / "files" / path;
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return notFound(response);
    const auto size = fs::file_size(file, error);
    if (error) return notFound(response);
    auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
    if (!*stream) return notFound(response);
    response.set_header("Accept-Ranges", "bytes");
    response.set_content_provider(static_cast<size_t>(size), contentTypeOf(file),
                                  [stream](size_t offset, size_t length, httplib::DataSink& sink) {
                                      char buffer[64 * 1024];
                                      stream->clear();
                                      stream->seekg(static_cast<std::streamoff>(offset));
                                      while (length > 0) {
                                          const size_t chunk = std::min(length, sizeof buffer);
                                          stream->read(buffer, static_cast<std::streamsize>(chunk));
                                          const auto got = static_cast<size_t>(stream->gcount());
                                          if (got == 0) return false;
                                          if (!sink.write(buffer, got)) return false;
                                          length -= got;
                                      }
                                      return true;
                                  });
}

std::string saveUpload(const Call& call, const std::string& folder, int64_t owner, const std::string& ext,
                       const std::string& bytes) {
    const fs::path root = call.config.dataDir / "files";
    const std::string stem = std::to_string(owner) + "_" + std::to_string(call.now);
    std::string relative = "upload/" + folder + "/" + stem + "." + ext;
    for (int n = 2; fs::exists(root / relative); ++n) {
        relative = "upload/" + folder + "/" + stem + "_" + std::to_string(n) + "." + ext;
    }
    writeFileAtomically(root / relative, bytes);
    return relative;
}

std::string pictureKind(std::string_view bytes) {
    if (bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("\x89PNG", 4)) return "png";
    if (bytes.size() >= 3 && bytes.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3)) return "jpg";
    return "";
}

Service::Answer refusedAsTooLarge(Service& service, const Fields& head, bool multipart) {
    const std::string* mact = head.find("mact");
    std::string message = "请求内容过大";
    if (multipart && mact && *mact == "edit_resume_video") {
        message = "视频大小不能超过30M";
    } else if (multipart && mact && (*mact == "avatar_photo" || *mact == "logo")) {
        message = "图片大小不能超过2M";
    }
    Service::Answer answer;
    answer.status = 0;
    answer.body = base::dumpJson({{"status", 0}, {"data", nullptr}, {"errormsg", message}});
    service.log().line("op=" + (mact ? *mact : std::string("-")) + " status=0 msg=" + message +
                       " (body too large)");
    return answer;
}

}  // namespace service
