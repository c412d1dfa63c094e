#pragma once
#include <functional>
#include <optional>
#include <string>

namespace ui {
class ViewController;
}

namespace kits {

// The Taobao user of a session.
struct TaeUser {
    std::string userId;
    std::string nick;
    std::string accessToken;  // what Taobao issued for this user
};

// The Taobao login session of the application.
class TaeSession {
  public:
    static TaeSession& sharedInstance();
    bool isLogin() const { return user_.has_value(); }
    // The logged-in user; none when logged out.
    const std::optional<TaeUser>& getUser() const { return user_; }

  private:
    friend class TaeLoginService;
    friend class TaeSDK;
    TaeSession() = default;
    std::optional<TaeUser> user_;
};

// How a scripted Taobao login ends.
struct TaobaoOutcome {
    bool success = true;
    std::string userId;
    std::string nick;
    std::string accessToken;
};

// The Taobao kit's login service.
class TaeLoginService {
  public:
    using Success = std::function<void(TaeSession& session)>;
    using Failure = std::function<void(const std::string& error)>;

    // Ends the session.
    void logout();
    // Opens the Taobao login (the Taobao application takes over: here the sign-in sheet, whose account
    // proves itself to the Taobao provider of kits/LoginProvider.h, or the scripted outcome), whose
    // answer returns as a URL through the application's open-URL hand-back; the kit's handleOpenURL then sets
    // the session and calls one of the callbacks. A login opened while another waits replaces it (the earlier
    // callbacks are dropped).
    void showLogin(ui::ViewController* from, Success success, Failure failure);

  private:
    friend class TaeSDK;
    TaeLoginService() = default;
    Success success_;
    Failure failure_;
    bool waiting_ = false;
};

// The Taobao kit. Main thread.
class TaeSDK {
  public:
    static constexpr const char* kAppKey = "23015712";
    // The sheet's accounts: a new one that Taobao makes (with kNewNick), and the demo account.
    static constexpr const char* kDemoUserId = "2200000001";
    static constexpr const char* kDemoNick = "演示淘宝用户";
    static constexpr const char* kNewNick = "淘宝新用户";
    static constexpr const char* kSourceApplication = "taobao";

    static TaeSDK& sharedInstance();

    void setAppVersion(std::string version) { appVersion_ = std::move(version); }
    const std::string& appVersion() const { return appVersion_; }
    void closeCrashHandler() { crashHandlerClosed_ = true; }
    bool isCrashHandlerClosed() const { return crashHandlerClosed_; }
    // Starts the kit; one of the callbacks runs one turn later (success unless a failure is scripted).
    void asyncInit(std::function<void()> success, std::function<void(const std::string& error)> failure);
    bool isInitialised() const { return initialised_; }

    TaeLoginService& loginService() { return login_; }

    // A URL of this kit (scheme "tbopen" + the kit's key) while a login waits: handled, true.
    // Anything else: false.
    bool handleOpenURL(const std::string& url);

    // ---- for tests
    // The next logins end this way, in order; without a script the sheet asks the user.
    static void scriptLogin(TaobaoOutcome outcome);
    static void scriptInitFailure();
    // Logged out, not initialised, no version, no script.
    static void reset();

  private:
    TaeSDK() = default;
    std::string appVersion_;
    bool crashHandlerClosed_ = false;
    bool initialised_ = false;
    TaeLoginService login_;
};

}  // namespace kits
