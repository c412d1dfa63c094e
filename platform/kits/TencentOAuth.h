#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

namespace kits {

// The QQ kit's answer to a user-information request: a result code and the JSON object the service
// sent ("ret", "msg", "nickname", ...).
struct TencentAPIResponse {
    int retCode = 0;
    base::Json jsonResponse = base::Json::object();
};

// What the QQ kit reports. Every method is optional.
class TencentSessionDelegate {
  public:
    virtual ~TencentSessionDelegate() = default;
    virtual void tencentDidLogin() {}
    // The login did not happen: the user cancelled (true) or it failed.
    virtual void tencentDidNotLogin(bool cancelled) { (void)cancelled; }
    virtual void tencentDidNotNetWork() {}
    virtual void getUserInfoResponse(const TencentAPIResponse& response) { (void)response; }
};

// How a scripted QQ login ends.
struct QQOutcome {
    enum class Kind {
        LoggedIn,              // token and open id
        LoggedInWithoutToken,  // the QQ application says yes but hands back no token
        Cancelled,
        Failed,
        NoNetwork,  // the QQ side cannot be reached; the QQ application is not opened
    };
    Kind kind = Kind::LoggedIn;
    std::string accessToken;
    std::string openId;
    // What a later user-information request answers; none: an answer without "nickname".
    std::optional<std::string> nickname;
};

// The QQ login kit. An object made with the application's id and a delegate (held weakly) authorises
// with a list of permissions: the QQ application takes over (here the sign-in sheet, whose account
// proves itself to the QQ provider of kits/LoginProvider.h, or the scripted outcome) and returns a
// URL "tencent<app id>://qzapp?..." through the application's open-URL hand-back, which hands it to the
// static HandleOpenURL; the object that asked gets it and tells its delegate (an object gone meanwhile leaves
// the URL unhandled). Main thread.
class TencentOAuth {
  public:
    // The sheet's accounts: a new one that QQ makes (with this nickname), and the demo account the
    // stand-in service binds to demo_person.
    static constexpr const char* kDemoNickname = "演示QQ用户";
    static constexpr const char* kBoundOpenId = "QQDEMO0001";
    static constexpr const char* kBoundNickname = "张伟";
    static constexpr const char* kSourceApplication = "qq";

    TencentOAuth(std::string appId, std::weak_ptr<TencentSessionDelegate> delegate);
    ~TencentOAuth();
    TencentOAuth(const TencentOAuth&) = delete;
    TencentOAuth& operator=(const TencentOAuth&) = delete;

    const std::string& appId() const { return appId_; }
    void setRedirectURI(std::string uri) { redirectURI_ = std::move(uri); }
    const std::string& redirectURI() const { return redirectURI_; }

    // Opens the QQ authorisation for the permissions; false for an empty app id.
    bool authorize(const std::vector<std::string>& permissions, bool inSafari);
    const std::vector<std::string>& permissions() const { return permissions_; }
    bool authorizesInSafari() const { return inSafari_; }

    // After a login: the token (empty when none came) and the user's open id.
    const std::string& accessToken() const { return accessToken_; }
    const std::string& openId() const { return openId_; }

    // Asks for the logged-in user's information: false without an access token; the answer reaches
    // getUserInfoResponse one turn later.
    bool getUserInfo();

    // A URL of this kit for a waiting object: handled, true. Anything else: false.
    static bool HandleOpenURL(const std::string& url);

    // ---- for tests
    // The next authorisations end this way, in order; without a script the sheet asks the user.
    static void scriptLogin(QQOutcome outcome);
    // No script; objects made before are forgotten by HandleOpenURL.
    static void reset();

  private:
    static void answer(const std::string& appId, uint64_t request, const QQOutcome& outcome,
                       const std::weak_ptr<TencentOAuth*>& object);
    void handle(const std::string& status, const std::string& token, const std::string& openId);

    std::string appId_;
    std::weak_ptr<TencentSessionDelegate> delegate_;
    std::string redirectURI_;
    std::vector<std::string> permissions_;
    bool inSafari_ = false;
    bool waiting_ = false;
    uint64_t request_ = 0;
    std::string accessToken_;
    std::string openId_;
    std::shared_ptr<TencentOAuth*> self_;
};

}  // namespace kits
