#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "base/Http.h"
#include "base/Json.h"
#include "net/Form.h"
#include "net/Reply.h"

// One blocking exchange with the service script. Stateless: request methods make a new one per call.
class PostController {
  public:
    // The multipart boundary; a body whose content holds it goes under "<boundary>-<n>" instead.
    static constexpr const char* kBoundary = "0xKhTmLbOuNdArY";
    static constexpr double kPostTimeoutSeconds = 20;
    static constexpr double kGetTimeoutSeconds = 30;
    static constexpr double kUploadTimeoutSeconds = 60;
    // Silent re-logins (each followed by a resend) within one upload.
    static constexpr int kUploadReloginBound = 2;

    // POST of a form body (none: no body). No network, no reply and an unreadable reply give no reply,
    // with their throttled alerts; bytes that are not UTF-8 give no reply silently.
    Reply connectUrlData(const std::string& url, const std::optional<std::string>& body);
    // GET of url + "?" + query (the caller writes the query). The parsed reply, not normalised; none
    // without an alert of its own when there is no readable reply.
    std::optional<base::Json> connectUrlThouthGetByData(const std::string& url, const std::string& query);

    // Uploads as multipart bodies. Status 2 logs the stored member in again silently (by open id when
    // it has one, else by user name and password) and resends, at most kUploadReloginBound times; an
    // expired session that cannot be renewed comes back as a failed reply. A missing or unreadable
    // reply shows the same throttled alerts as a form request.
    Reply connectUrlDataAndVideo(const std::string& url, const Form& fields,
                                 const std::optional<std::filesystem::path>& video);
    // `image`: the picture's PNG encoding (or JPEG when no PNG can be made); sent as filename0.png.
    Reply connectUrlDataAndImg(const std::string& url, const Form& fields,
                               const std::optional<std::string>& image);

    // The multipart requests, not sent; none when the video file cannot be read.
    static std::optional<base::http::Request> postRequestWithMethodVidoes(
        const std::string& url, const Form& fields, const std::optional<std::filesystem::path>& video);
    static base::http::Request postRequestWithMethodImages(const std::string& url, const Form& fields,
                                                           const std::optional<std::string>& image);

    // The silent re-login: true exactly when the service answers status 1. Stores nothing. With an open
    // id, `password` is the member's access key, its proof.
    bool loginByUsername(const std::string& username, const std::string& password, const std::string& openID);

    // "yyyy-MM-dd HH:mm:ss" in local time.
    static std::string stringFromDate(int64_t secondsSince1970);

  private:
    // Sends the request and decodes its reply. No reply and an unreadable reply give no reply with
    // their throttled alerts; bytes that are not UTF-8 give no reply silently.
    Reply exchange(const base::http::Request& request);
    Reply upload(const base::http::Request& request, int reloginsLeft);
};
