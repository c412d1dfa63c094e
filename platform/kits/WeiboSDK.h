#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Application.h"

namespace kits {

// Status codes of a Weibo response.
enum WeiboStatusCode : int {
    WeiboStatusSuccess = 0,
    WeiboStatusUserCancel = -1,
    WeiboStatusSentFail = -2,
    WeiboStatusAuthDeny = -3,
};

// What the Weibo application hands back. Kinds other than an authorisation come as this base class.
class WeiboResponse {
  public:
    virtual ~WeiboResponse() = default;
    int statusCode = WeiboStatusSuccess;
};

// The answer to an authorisation request: the access token and the user's id (none when the user
// refused or cancelled).
class WeiboAuthorizeResponse : public WeiboResponse {
  public:
    std::string accessToken;
    std::optional<std::string> userID;
};

class WeiboSDKDelegate {
  public:
    virtual ~WeiboSDKDelegate() = default;
    virtual void didReceiveWeiboResponse(const WeiboResponse& response) { (void)response; }
};

// An authorisation request for the Weibo application.
struct WeiboAuthorizeRequest {
    std::string redirectURI;
    std::string scope;
    ui::StringMap userInfo;
};

// How a scripted Weibo authorisation ends.
struct WeiboOutcome {
    enum class Kind {
        Authorized,               // token and user id
        AuthorizedWithoutUserId,  // an authorisation response with a token but no user id
        Cancelled,                // the user cancelled: an authorisation response without a user id
        OtherResponse,            // a response of another kind than an authorisation
    };
    Kind kind = Kind::Authorized;
    std::string accessToken;
    std::string userID;
};

// The Weibo login kit. The application registers its key, sends an authorisation request (the Weibo
// application takes over: here the sign-in sheet, whose account proves itself to the Weibo provider
// of kits/LoginProvider.h, or the scripted outcome), and the answer
// returns as a URL "wb<key>://response?..." through the application's open-URL hand-back, which passes
// it to handleOpenURL with a delegate. Main thread.
class WeiboSDK {
  public:
    // The sheet's accounts: a new one that Weibo makes (with this screen name), and the demo account
    // the stand-in service binds to demo_person.
    static constexpr const char* kDemoScreenName = "演示微博用户";
    static constexpr const char* kBoundUserID = "2709531023";
    static constexpr const char* kBoundScreenName = "爱跑步的小王";
    static constexpr const char* kSourceApplication = "weibo";

    static void enableDebugMode(bool enabled);
    static bool isDebugMode();
    // Registers the application's key (false for an empty one).
    static bool registerApp(const std::string& appKey);
    static const std::string& appKey();

    // Hands the request to the Weibo application: false when no key is registered.
    static bool sendRequest(const WeiboAuthorizeRequest& request);
    // A URL of this kit (scheme "wb" + the registered key): the response goes to the delegate and
    // the answer is true. Any other URL: false, nothing happens.
    static bool handleOpenURL(const std::string& url, WeiboSDKDelegate* delegate);

    // ---- for tests
    // The next requests end this way, in order; without a script the sheet asks the user.
    static void scriptOutcome(WeiboOutcome outcome);
    static const std::vector<WeiboAuthorizeRequest>& sentRequests();
    // No key, no debug mode, no script, nothing recorded.
    static void reset();
};

}  // namespace kits
