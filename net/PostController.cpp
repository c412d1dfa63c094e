/*
 * Sends blocking HTTP requests to the service and turns the answers into replies. Form posts and
 * uploads meet in exchange(), which raises the alerts for failed exchanges; the GET path decodes
 * its answer itself and raises none. Uploads are built completely before sending, so upload() can
 * log the stored member in and send the same request again when the service answers status 2. The
 * credentials for that come from Session at that moment, as the controller keeps no state.
 */
#include "net/PostController.h"

#include <variant>
#include <vector>

#include "base/Dates.h"
#include "base/Files.h"
#include "net/ReplyDecoding.h"
#include "records/T_User.h"
#include "state/NetAlerts.h"
#include "state/Session.h"

namespace {

constexpr const char* kCrlf = "\r\n";

// One part of a multipart body; a file part has a file name and a type.
struct Part {
    std::string name;
    std::string content;
    std::string filename;
    // Also decides the kind of part: with an empty type, multipartRequest() writes a plain field
    // and ignores the file name.
    std::string type;
};

// The fixed boundary, unless some part holds it: then the first of "<boundary>-1", "<boundary>-2", ...
// that no part holds, so no content can end its part early or add parts of its own.
std::string boundaryFor(const std::vector<Part>& parts) {
    const auto heldBySomePart = [&](const std::string& boundary) {
        for (const Part& part : parts) {
            // Names, file names and types are written into the body as well, so a boundary inside
            // one of them would split it just as content would.
            for (const std::string* text : {&part.name, &part.content, &part.filename, &part.type}) {
                if (text->find(boundary) != std::string::npos) return true;
            }
        }
        return false;
    };
    std::string boundary = PostController::kBoundary;
    // If a field holds "0xKhTmLbOuNdArY-1", the plain boundary is found in it, n = 1 gives the
    // very text it holds, and n = 2 gives "0xKhTmLbOuNdArY-2", which is used. The loop ends
    // because finite parts can hold only finitely many candidates.
    for (int n = 1; heldBySomePart(boundary); ++n)
        boundary = PostController::kBoundary + ("-" + std::to_string(n));
    return boundary;
}

std::vector<Part> fieldParts(const Form& fields) {
    std::vector<Part> parts;
    for (const auto& [name, value] : fields.fields()) parts.push_back({name, value, {}, {}});
    return parts;
}

base::http::Request multipartRequest(const std::string& url, const std::vector<Part>& parts) {
    const std::string boundary = boundaryFor(parts);
    std::string body;
    for (const Part& part : parts) {
        body += "--" + boundary + kCrlf;
        body += "Content-Disposition: form-data; name=\"" + part.name + "\"";
        if (!part.type.empty()) {
            body += "; filename=\"" + part.filename + "\"" + kCrlf;
            body += "Content-Type: " + part.type;
        }
        // The first CRLF ends whichever header line was written last; the second makes the empty
        // line that separates headers from content.
        body += std::string(kCrlf) + kCrlf;
        body += part.content;
        body += kCrlf;
    }
    // The two dashes after the boundary close the body; without them a receiver would expect
    // another part.
    body += "--" + boundary + "--";
    base::http::Request request;
    request.method = "POST";
    request.url = url;
    request.body = std::move(body);
    // Must carry the boundary chosen for this body, which may have a numeric suffix, and not the
    // constant.
    request.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
    request.timeoutSeconds = PostController::kUploadTimeoutSeconds;
    return request;
}

}  // namespace

Reply PostController::connectUrlData(const std::string& url, const std::optional<std::string>& body) {
    if (!NetAlerts::NetIsExit()) return Reply();
    base::http::Request request;
    request.method = "POST";
    request.url = url;
    request.body = body.value_or(std::string());
    request.timeoutSeconds = kPostTimeoutSeconds;
    return exchange(request);
}

// The failures handled here all come back as an empty Reply, so callers have one case to test;
// only the alert differs.
Reply PostController::exchange(const base::http::Request& request) {
    auto response = base::http::send(request);
    if (!response) {
        // An exchange its screen gave up was cut on purpose: nothing to tell anyone.
        if (!base::http::cancelledHere()) NetAlerts::failureAlert(NetAlerts::Failure::NoReply);
        return Reply();
    }
    if (response->tooLarge) {  // no reply of the service is anywhere near the limit
        NetAlerts::failureAlert(NetAlerts::Failure::Unreadable);
        return Reply();
    }
    auto decoded = replydecoding::decodeReply(response->body);
    if (auto* failure = std::get_if<replydecoding::Failure>(&decoded)) {
        if (*failure == replydecoding::Failure::NotJson)
            NetAlerts::failureAlert(NetAlerts::Failure::Unreadable);
        return Reply();
    }
    return std::get<Reply>(std::move(decoded));
}

std::optional<base::Json> PostController::connectUrlThouthGetByData(const std::string& url,
                                                                    const std::string& query) {
    if (!NetAlerts::NetIsExit()) return std::nullopt;
    base::http::Request request;
    request.method = "GET";
    request.url = url + "?" + query;
    request.timeoutSeconds = kGetTimeoutSeconds;
    auto response = base::http::send(request);
    if (!response || response->tooLarge) return std::nullopt;
    // decode() gives the bare tree without normalise(), so the caller must be ready for an object
    // that has no `data`.
    auto decoded = replydecoding::decode(response->body);
    if (auto* json = std::get_if<base::Json>(&decoded)) return std::move(*json);
    return std::nullopt;
}

std::optional<base::http::Request> PostController::postRequestWithMethodVidoes(
    const std::string& url, const Form& fields, const std::optional<std::filesystem::path>& video) {
    std::vector<Part> parts = fieldParts(fields);
    if (video) {
        // The whole video is read into memory and multipartRequest() then copies it into the body,
        // so a large file needs at least twice its size for a while.
        auto content = base::files::read(*video);
        if (!content) return std::nullopt;
        // Only the last component of the path is sent, not the folders above it.
        parts.push_back({"video_url", std::move(*content), video->filename().string(), "mp4/mp4"});
    }
    return multipartRequest(url, parts);
}

base::http::Request PostController::postRequestWithMethodImages(const std::string& url, const Form& fields,
                                                                const std::optional<std::string>& image) {
    std::vector<Part> parts = fieldParts(fields);
    // Without an image the request is still multipart, with just the form's fields.
    if (image) parts.push_back({"uploadedfile", *image, "filename0.png", "image/png"});
    return multipartRequest(url, parts);
}

Reply PostController::connectUrlDataAndVideo(const std::string& url, const Form& fields,
                                             const std::optional<std::filesystem::path>& video) {
    if (!NetAlerts::NetIsExit()) return Reply();
    auto request = postRequestWithMethodVidoes(url, fields, video);
    // Unlike the empty Reply for a missing network, this one counts as received, so a caller's
    // passes() with Alert::OnFailure shows its text.
    if (!request) return Reply::failure("视频文件读取失败，请重新录制");
    return upload(*request, kUploadReloginBound);
}

Reply PostController::connectUrlDataAndImg(const std::string& url, const Form& fields,
                                           const std::optional<std::string>& image) {
    if (!NetAlerts::NetIsExit()) return Reply();
    return upload(postRequestWithMethodImages(url, fields, image), kUploadReloginBound);
}

// Calls itself with one login fewer after each renewal. If the service keeps answering status 2
// while the logins succeed, a bound of 2 gives three sends and two logins, then an expired reply.
Reply PostController::upload(const base::http::Request& request, int reloginsLeft) {
    Reply reply = exchange(request);
    // A missing reply is not sent again; only an answer with status 2 leads to a resend.
    if (!reply) return reply;
    if (reply.status() != 2) return reply;

    const T_User member = Session::getUser().value_or(T_User{});
    bool renewed = false;
    if (reloginsLeft > 0) {
        // The open id takes precedence: if its login fails, the user name and password are not
        // tried in the same round.
        if (!member.openID.empty()) {
            renewed = loginByUsername("", member.userpwd, member.openID);
        } else if (!member.username.empty() && !member.userpwd.empty()) {
            renewed = loginByUsername(member.username, member.userpwd, "");
        }
    }
    if (renewed) return upload(request, reloginsLeft - 1);
    // Status 2 would pass Test::StatusNotZero, so without this mark a caller could take the
    // rejected upload for a success.
    reply.markSessionExpired();
    return reply;
}

bool PostController::loginByUsername(const std::string& username, const std::string& password,
                                     const std::string& openID) {
    Form form("login");
    form.add("act", "username_login");
    if (!openID.empty()) {
        form.add("agency_id", openID);
        if (!password.empty()) form.add("userpwd", password);
    } else if (!password.empty()) {
        form.add("username", username).add("password", password);
    }
    form.addDeviceId();
    // Posts through connectUrlData() and not upload(), so a status 2 answer to the login cannot
    // start another login. Silent covers only a refusal by the service; exchange() still raises
    // its own alerts when the transport fails.
    return connectUrlData(Session::Path(), form.body())
        .passes(Reply::Test::StatusIsOne, Reply::Alert::Silent);
}

std::string PostController::stringFromDate(int64_t secondsSince1970) {
    return base::dates::format(secondsSince1970, base::dates::Pattern::DateTime);
}
