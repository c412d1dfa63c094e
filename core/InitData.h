#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "records/T_Subsite.h"
#include "records/T_User.h"

// Application-wide state and small shared services. What request threads and the main thread both
// touch (the member, the current id, the failure times, the service address) is guarded here by one
// lock; alerts are handed to the main queue.
class InitData {
public:
    // ---- Start-up and server path
    struct Screen {
        double frameWidth = 320;   // the application frame: the screen less the status bar
        double frameHeight = 548;
        double statusBarHeight = 20;
        std::string systemVersion = "10.3";
        double themeImageWidth = 0;  // the theme picture of the resources (0 when missing)
        double themeImageHeight = 0;
    };
    // Measures the screen, reads the service configuration (defaults, <data>/service.conf, then the
    // --service option), points the network check at the service host and stores the "skinColor"
    // default. Runs once at start-up, before any screen is built.
    static void initData(const Screen& screen);
    static void initData();  // the default device: 320 x 568 points, 20-point status bar
    // The host's --service option: false (and nothing changes) for text that is no http address.
    static bool setServiceUrl(std::string_view url);
    // "http://<service host>/sphone/index.php".
    static std::string Path();
    // The six-digit client key sent as `phonekey`.
    static std::string phonekey();
    static std::string HomeDBPath() { return {}; }
    static void setAppleDownLoadPath(std::string path);
    static std::string getAppleDownLoadPath();
    static void setAndroidDownLoadPath(std::string path);
    static std::string getAndroidDownLoadPath();
    // Megabytes; a huge value when the system cannot tell.
    static double availableMemory();
    static double usedMemory();

    // ---- Screen metrics (points)
    struct Point {
        double x = 0, y = 0;
    };
    struct Size {
        double width = 0, height = 0;
        bool operator==(const Size&) const = default;
    };
    static double AllWidth();
    static double AllHeight();
    static double StateBarHeight();
    static double NavControllerY();
    static double NavBarHight();
    static double NavControllerHeight();
    static double Width();
    static double Height();
    static Point Origin();
    static double TabBarY();
    static double TabBarHeight() { return 0; }
    static double TabBarDown();
    static double SubMenuViewX();
    static double SubMenuViewY();
    static double SubMenuViewCellHeight();
    static double SubMenuViewWidth();
    static double SubMenuAnimateTime();
    static double ThemeImageHeight();
    // Fits an image to the box's width (direction 0) or height (any other); (0, 0) for an empty image.
    static Size calculateImageSize(Size box, Size image, int priorDirection);

    // ---- Member, branch site and current id
    // The member in memory, else the one archived under "user"; none when nobody is logged in.
    static std::optional<T_User> getUser();
    // Keeps the member in memory and archives it under "user"; a member without user name stays in
    // memory only; none (logout) stores an archive of nothing. Gives back its argument.
    static std::optional<T_User> setUser(std::optional<T_User> user);
    static int32_t getPid();
    static int32_t setPid(int32_t pid);
    // Read from the settings on every call; none when no site is stored.
    static std::optional<T_Subsite> getSubsite();
    static T_Subsite setSubsite(const T_Subsite& site);

    // ---- Alerts and the network check
    struct AlertText {
        std::string title, message, button;
    };
    using AlertPresenter = std::function<void(const AlertText&)>;
    // Shows the standard alert; installed at start-up (tests install a recorder). Runs on the main
    // thread.
    static void setAlertPresenter(AlertPresenter presenter);
    // The standard alert (title "提示", one button "确定"), shown through the main queue from any
    // thread.
    static void netAlert(std::string message);

    enum class Failure { NoNetwork, NoReply, Unreadable };
    // Notes a failure of its kind and shows its alert unless one of the same kind was noted less than
    // 10 seconds before (each kind on its own).
    static void failureAlert(Failure kind);
    // True when the network can be used; otherwise queues the (throttled) no-network alert.
    static bool NetIsExit();

    // ---- Validators
    static bool judgeInt(std::string_view text);       // only "0"-"9" (empty: yes)
    static bool stringIsalnum(std::string_view text);  // only ASCII letters and digits (empty: yes)
    static bool stringIsPhoneNumber(std::string_view text);
    static bool stringIsEmail(std::string_view text);

    // ---- Dates (local time, fixed patterns; seconds since 1970)
    static std::optional<int64_t> dateFromUserDateString(std::string_view text);  // "yyyy-MM-dd"
    static std::string stringFromUserDate(int64_t seconds);
    static std::optional<int64_t> dateFromString(std::string_view text);  // "yyyyMMddHHmmss"
    static std::string stringFromDate(int64_t seconds);
    // A number or text of seconds since 1970 as "yyyy/MM/dd".
    static std::string stringForCompanyListFromInterNetDate(const base::Json& seconds);
    // The whole seconds of a number or text; none for anything else.
    static std::optional<int64_t> dateFromNum(const base::Json& seconds);

    // ---- Theme
    struct Rgba {
        double red, green, blue, alpha;
    };
    static Rgba getSkinColor() { return {247 / 255.0, 54 / 255.0, 61 / 255.0, 1}; }

    // Forgets what lives in memory only (member, current id, failure times), as at process start.
    static void resetProcessState();
};
