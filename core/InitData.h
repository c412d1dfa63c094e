#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "records/T_Subsite.h"
#include "records/T_User.h"
#include "state/NetAlerts.h"
#include "state/Session.h"

namespace ui {
class View;
struct AttributedText;
}  // namespace ui

// Application-wide state and small shared services, as the screens see them. What request threads
// and the main thread both touch lives in state/, which draws nothing: the session (the service
// address, the member, the current id, the branch site: Session) and the request layer's alerts
// (NetAlerts); InitData hands those calls on. The metrics are guarded here by a lock; the loading
// overlay, the standard alert and the view tear-down are main-thread operations.
class InitData {
  public:
    // ---- Start-up and server path
    // What start-up measures: the application frame (the screen less the status bar), the status
    // bar, the system version text and the size of the theme picture (empty when it is missing).
    struct Screen {
        double frameWidth = 320;
        double frameHeight = 548;
        double statusBarHeight = 20;
        std::string systemVersion = "10.3";
        gfx::Size themeImage;
    };
    // Measures the screen, starts the session (Session::start: the service configuration and the
    // network check), stores the "skinColor" default, installs the standard alert as the request
    // layer's alert presenter unless another is set and builds the loading overlay. Runs once at
    // start-up on the main thread, before any screen is built.
    static void initData(const Screen& screen);
    // The same with the platform's main screen and the theme picture "罗亚罗浮宫" of the resources.
    static void initData();
    static bool setServiceUrl(std::string_view url) { return Session::setServiceUrl(url); }
    static std::string Path() { return Session::Path(); }
    static std::string phonekey() { return Session::phonekey(); }

    // ---- Screen metrics (points)
    static double AllWidth();
    static double AllHeight();
    static double StateBarHeight();
    static double NavControllerY();
    static double NavBarHight();
    static double NavControllerHeight();
    static double Width();
    static double Height();
    static gfx::Point Origin();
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
    static gfx::Size calculateImageSize(gfx::Size box, gfx::Size image, int priorDirection);

    // ---- Member, branch site and current id (Session)
    static std::optional<T_User> getUser() { return Session::getUser(); }
    static std::optional<T_User> setUser(std::optional<T_User> user) {
        return Session::setUser(std::move(user));
    }
    static int32_t getPid() { return Session::getPid(); }
    static int32_t setPid(int32_t pid) { return Session::setPid(pid); }
    static std::optional<T_Subsite> getSubsite() { return Session::getSubsite(); }
    static T_Subsite setSubsite(const T_Subsite& site) { return Session::setSubsite(site); }

    // ---- Alerts and the network check (NetAlerts)
    using AlertText = NetAlerts::AlertText;
    using AlertPresenter = NetAlerts::AlertPresenter;
    using Failure = NetAlerts::Failure;
    using FailureWatch = NetAlerts::FailureWatch;
    // Tests install a recorder; start-up installs standardAlert unless one is set.
    static void setAlertPresenter(AlertPresenter presenter) {
        NetAlerts::setAlertPresenter(std::move(presenter));
    }
    // The platform's alert with the title, the message and the one button, no delegate. Main thread.
    static void standardAlert(const AlertText& alert);
    static std::string failureMessage(Failure kind) { return NetAlerts::failureMessage(kind); }
    static void netAlert(std::string message) { NetAlerts::netAlert(std::move(message)); }
    static void failureAlert(Failure kind) { NetAlerts::failureAlert(kind); }
    static bool NetIsExit() { return NetAlerts::NetIsExit(); }

    // ---- Loading overlay and views (main thread)
    // Covers the view with the loading overlay (its topmost subview, spinner turning) and blocks its
    // touches. The overlay is one for the whole application: when it covers another view, it moves
    // here and that view stays blocked. No view: the overlay is only taken down.
    static void isLoading(ui::View* view);
    static void isLoading(const std::shared_ptr<ui::View>& view) { isLoading(view.get()); }
    // Takes the overlay down from whichever view holds it and unblocks this view's touches.
    static void haveLoaded(ui::View* view);
    static void haveLoaded(const std::shared_ptr<ui::View>& view) { haveLoaded(view.get()); }
    // The overlay: a black rounded box centred in the content area with a white spinner and
    // "正在加载数据..."; none before start-up.
    static std::shared_ptr<ui::View> loadingView();
    // Tears a view tree down: the subviews from the last to the first, then the view leaves its
    // superview. No view: nothing happens.
    static void distory(ui::View* view);
    static void distory(const std::shared_ptr<ui::View>& view) { distory(view.get()); }

    // ---- Text
    // The text justified, with a first-line indent of 0.05 points, for long descriptions in labels.
    static ui::AttributedText getMutableAttributedStringWithString(std::string text);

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
    static gfx::Color getSkinColor() { return gfx::Color::rgb(247, 54, 61); }

    // Forgets what lives in memory only (member, current id, failure times), as at process start.
    static void resetProcessState() {
        Session::reset();
        NetAlerts::reset();
    }
};
