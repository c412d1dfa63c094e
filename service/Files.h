#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "service/Service.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace service {

class Call;

// Writes a file whole or not at all (a temporary file renamed into place).
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// GET /data/<path>: a file under <data>/files with its content type; byte ranges are honoured (videos).
void serveFile(Service& service, const httplib::Request& request, httplib::Response& response);

// Stores uploaded bytes under files/<folder>/<owner>_<seconds>[_n].<ext>, a name the service makes,
// and gives the relative path.
std::string saveUpload(const Call& call, const std::string& folder, int64_t owner, const std::string& ext,
                       const std::string& bytes);

// "png" or "jpg" by the first bytes, "" for anything else.
std::string pictureKind(std::string_view bytes);

// The refusal of a body over the size limit, by the operation named in its head.
Service::Answer refusedAsTooLarge(Service& service, const Fields& head, bool multipart);

}  // namespace service
