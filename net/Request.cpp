/*
 * Hands each form to a new PostController with the address Session::Path() gives at the time of
 * the call, so no state passes from one request to the next.
 */
#include "net/Request.h"

#include "net/PostController.h"
#include "state/Session.h"

Reply Request::post(const Form& form) const {
    return PostController().connectUrlData(Session::Path(), form.body());
}

Reply Request::postVideo(const Form& form, const std::optional<std::filesystem::path>& video) const {
    return PostController().connectUrlDataAndVideo(Session::Path(), form, video);
}

Reply Request::postImage(const Form& form, const std::optional<std::string>& image) const {
    return PostController().connectUrlDataAndImg(Session::Path(), form, image);
}
