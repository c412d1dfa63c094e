#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "service/Service.h"

namespace service {

class RequestContext;
namespace http {
struct Request;
struct Response;
}  // namespace http

// Writes a file whole or not at all (a temporary file renamed into place), with the rights `mode` from
// its creation. A failure throws std::system_error with the error of the write (ENOSPC: the disk is full).
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, mode_t mode = 0644);

// Makes `file` readable and writable by the owner only (0600): created so when missing and `create`,
// corrected when others may read it.
void keepPrivate(const std::filesystem::path& file, bool create);

// GET /data/<relative>: a file under <data>/files with the content type of its name, which the service
// gave it by what its bytes are, and never to be sniffed as another. A byte range is honoured (videos);
// one beyond the end, or several, is refused (416). The reply sends the file from disk.
void serveFile(Service& service, const http::Request& request, std::string_view relative,
               http::Response& response);

// Stores uploaded bytes under files/upload/<folder>/<32 random hexadecimal digits>.<ext>, a name no
// one can guess (the file is served to whoever names it), and gives the relative path. Files stored
// under the names of earlier services stay where they are.
std::string saveUpload(const RequestContext& call, const std::string& folder, const std::string& ext,
                       std::string_view bytes);

// Stores an upload that takes the place of the files in `replaced` (relative paths, "" for none):
// saves the bytes as saveUpload does, under a new name (the client keeps pictures by address), then
// `point` makes the rows that showed a replaced file name the new one. Once the request's transaction
// has ended, whichever of the new and the replaced files no row names is removed: the replaced ones
// when the change was committed, the new one when it was not. A failure in between leaves a file too
// many, never a row naming a file that is gone. Gives the new path.
std::string replaceUpload(RequestContext& call, const std::string& folder, const std::string& ext,
                          std::string_view bytes, const std::vector<std::string>& replaced,
                          const std::function<void(const std::string&)>& point);

// After the request's transaction: removes those of the uploaded files (paths under upload/) that no
// row names any more. Seeded files are never removed.
void removeWhenUnnamed(RequestContext& call, std::vector<std::string> paths);

// The bytes of the uploaded files a member's rows name (avatar, logo, its resumes' photos and
// videos), each file counted once, leaving out those in `leaving` (the files an upload replaces);
// seeded files count nothing.
int64_t storedBytes(const RequestContext& call, int64_t uid, const std::vector<std::string>& leaving = {});

// What the bytes of an uploaded picture are. The header is read by the client's own picture code,
// which shows nothing larger than it decodes.
enum class PictureCheck {
    Png,
    Jpeg,
    NotAPicture,  // neither a whole PNG (its chunks up to IEND) nor a JPEG whose header reads
    TooLarge,     // a picture whose header declares more pixels than the client decodes
};
PictureCheck checkPicture(std::string_view bytes);

// True when the bytes are a whole QuickTime / MP4 movie: an ftyp box first, a moov and an mdat box,
// the top-level boxes filling the file exactly, and a track whose media handler is video.
bool isMovie(std::string_view bytes);

// The refusal of a body over the size limit, by the operation named in its head.
Service::Answer refusedAsTooLarge(Service& service, const Fields& head, bool multipart);

}  // namespace service
