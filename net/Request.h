#pragma once
#include <filesystem>
#include <optional>
#include <string>

class Form;
class Reply;
struct T_User;

// The base of the request classes. A request method builds its Form, posts it, tests the reply and
// returns records; it blocks, so screens call it off the main thread:
//
//     std::optional<T_User> T_Interface::loginByOPenID(const std::string& openId) {
//         auto reply = post(Form("login").add("act", "username_login").add("agency_id", openId)
//                                        .addDeviceId());
//         if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
//         return reply.record(T_User::fields());
//     }
class Request {
  public:
    virtual ~Request() = default;

  protected:
    // POST of the form body to the service script.
    Reply post(const Form& form) const;
    // Multipart uploads of the form's fields with a recorded video file, or with a picture's bytes.
    Reply postVideo(const Form& form, const std::optional<std::filesystem::path>& video) const;
    Reply postImage(const Form& form, const std::optional<std::string>& image) const;
};
