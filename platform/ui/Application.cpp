/*
 * Routes the device's actions and the push service's answers to a weakly held delegate, and keeps
 * the application state that goes with them. Setting the delegate also hooks the screen's action
 * handler, so moves to the background and back arrive in handleDeviceAction, which changes the
 * state between the delegate's calls. Outward URLs are checked, recorded, then announced in a
 * label on the key window's overlay. The label is held weakly here and in its timer, so a notice
 * can be dropped at any stage.
 */
#include "ui/Application.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/MainThreadWait.h"
#include "base/NotificationCenter.h"
#include "base/Timer.h"
#include "base/Url.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace ui {

namespace {

// A notice stays opaque for the first time and fades for the second, so it leaves the window about
// 2.3 seconds after it appeared.
constexpr double kNoticeSeconds = 2.0;
constexpr double kNoticeFade = 0.3;
constexpr double kNoticeFontSize = 14;
constexpr double kNoticePadX = 14;
constexpr double kNoticePadY = 8;
constexpr double kNoticeMargin = 30;

using OutwardURL = base::url::SchemeAndRest;

// The number of a "tel:" URL ("tel://10086" and "tel:10086" alike); empty when there is none.
std::string telephoneNumber(const OutwardURL& url) {
    std::string number = url.rest;
    // "//10086" becomes "10086"; a bare "//" leaves an empty string, which canOpenURL takes as no
    // number.
    if (number.rfind("//", 0) == 0) number.erase(0, 2);
    return number;
}

bool hasWebAddress(const OutwardURL& url) {
    if (url.rest.rfind("//", 0) != 0) return false;
    // The host ends at the first '/', '?' or '#': in "//a.b/c" the slash is at index 5, so 3
    // characters are taken. When none is found, npos - 2 is still a huge count and substr stops at
    // the end of the text.
    const std::string host = url.rest.substr(2, url.rest.find_first_of("/?#", 2) - 2);
    return !host.empty() && host.find_first_of(" \t\r\n") == std::string::npos;
}

}  // namespace

Application& Application::shared() {
    // Created on first use and never deleted, so the pointer captured by the device handler stays
    // valid until the process ends.
    static Application* const app = new Application();
    return *app;
}

void Application::setDelegate(std::weak_ptr<ApplicationDelegate> delegate) {
    delegate_ = std::move(delegate);
    listenToDevice();
}

void Application::listenToDevice() {
    Screen::main().setDeviceActionHandler([this](DeviceAction action) { handleDeviceAction(action); });
}

bool Application::launch(const std::shared_ptr<ApplicationDelegate>& delegate, const StringMap& options) {
    const base::MainThreadTurn serving;
    setDelegate(delegate);
    // The delegate finds the state Inactive inside didFinishLaunching and Active inside
    // didBecomeActive, so each assignment has to come before its call.
    state_ = ApplicationState::Inactive;
    bool finished = true;
    if (delegate) finished = delegate->didFinishLaunching(*this, options);
    state_ = ApplicationState::Active;
    // Locked again rather than taken from the argument: if didFinishLaunching set another
    // delegate, that one hears this call.
    if (const auto d = delegate_.lock()) d->didBecomeActive(*this);
    return finished;
}

// ---- badge and status bar

void Application::setApplicationIconBadgeNumber(int number) {
    badge_ = std::max(0, number);
}

bool Application::isStatusBarHidden() const {
    return Screen::main().isStatusBarHidden();
}

void Application::setStatusBarHidden(bool hidden) {
    Screen::main().setStatusBarHidden(hidden);
}

// ---- remote notifications

void Application::registerForRemoteNotifications(unsigned types) {
    remoteTypes_ = types;
}

void Application::registerUserNotificationSettings(unsigned types) {
    userSettings_ = types;
}

bool Application::deliverDeviceToken(const std::string& token) {
    // Asks whether a request was made, not which kinds it named: registering with 0 still counts.
    // The result is true even when the delegate is gone.
    if (!remoteTypes_) return false;
    if (const auto d = delegate_.lock()) d->didRegisterForRemoteNotifications(*this, token);
    return true;
}

bool Application::failRemoteRegistration(const std::string& error) {
    if (!remoteTypes_) return false;
    if (const auto d = delegate_.lock()) d->didFailToRegisterForRemoteNotifications(*this, error);
    return true;
}

void Application::deliverRemoteNotification(const StringMap& userInfo) {
    if (const auto d = delegate_.lock()) d->didReceiveRemoteNotification(*this, userInfo);
}

// ---- URLs

bool Application::canOpenURL(const std::string& url) const {
    const auto parsed = base::url::splitScheme(url);
    if (!parsed) return false;
    if (parsed->scheme == "tel") return !telephoneNumber(*parsed).empty();
    if (parsed->scheme == "http" || parsed->scheme == "https") return hasWebAddress(*parsed);
    return false;
}

bool Application::openURL(const std::string& url) {
    if (!canOpenURL(url)) return false;
    opened_.push_back(url);
    const auto parsed = base::url::splitScheme(url);
    // canOpenURL has just split the same text, so parsed holds a value here. The URL stays
    // recorded even when no key window can show the notice.
    showNotice(parsed->scheme == "tel" ? "拨打 " + telephoneNumber(*parsed) : url);
    return true;
}

bool Application::handleOpenURL(const std::string& url, const std::string& sourceApplication) {
    const auto d = delegate_.lock();
    return d && d->openURL(*this, url, sourceApplication);
}

void Application::showNotice(const std::string& text) {
    // Comes first so that there is one notice at a time and the old timer cannot act on the new
    // label.
    removeNotice();
    Window* window = Screen::main().keyWindow();
    if (!window) return;
    const Size screen = window->bounds().size;
    const gfx::Font font = gfx::Font::system(kNoticeFontSize);
    // The widest line leaves room for margins and padding on both sides: a window 320 wide gives
    // 320 - 60 - 28 = 232. The floor of 1 keeps the width positive in a very narrow window.
    const double maxText = std::max(1.0, screen.width - 2 * kNoticeMargin - 2 * kNoticePadX);
    const Size fit = measureText(text, font, Size(maxText, 0), LineBreak::CharWrap);
    const double width = std::ceil(fit.width + 2 * kNoticePadX);
    const double height = std::ceil(fit.height + 2 * kNoticePadY);
    // Centred across, with its middle at three quarters of the height: in a window 480 high, a
    // label 36 high starts at 360 - 18 = 342.
    auto label = make<Label>(Rect(std::round((screen.width - width) / 2),
                                  std::round(screen.height * 0.75 - height / 2), width, height));
    label->setText(text);
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreak::CharWrap);
    label->setTextAlignment(TextAlign::Center);
    label->setTextColor(Color::white());
    label->setBackgroundColor(Color(0, 0, 0, 0.75));
    label->setCornerRadius(6);
    label->setClipsToBounds(true);
    window->overlay().addSubview(label);
    notice_ = label;
    const std::weak_ptr<View> weak = label;
    noticeTimer_ = base::Timer::scheduled(kNoticeSeconds, false, [weak] {
        const auto shown = weak.lock();
        if (!shown) return;
        View::animate(
            kNoticeFade, [&] { shown->setAlpha(0); },
            [weak](bool) {
                // Removed whether or not the fade finished, or a cut-off animation would leave the
                // label in the overlay.
                if (auto v = weak.lock()) v->removeFromSuperview();
            });
    });
}

void Application::removeNotice() {
    // Does nothing harmful when no notice is up: the timer may be null and the label may have gone
    // already.
    if (noticeTimer_) noticeTimer_->invalidate();
    noticeTimer_.reset();
    if (const auto shown = notice_.lock()) shown->removeFromSuperview();
    notice_.reset();
}

// ---- device actions

void Application::handleDeviceAction(DeviceAction action) {
    // One strong reference serves the whole transition, so the delegate cannot be destroyed
    // between its two calls.
    const auto d = delegate_.lock();
    switch (action) {
        case DeviceAction::Shake:
            if (d) d->motionEnded(*this, action);
            break;
        case DeviceAction::EnterBackground:
            if (state_ == ApplicationState::Background) break;
            // Will-resign-active is sent while the state is still Active, and skipped when the
            // application was already Inactive.
            if (state_ == ApplicationState::Active && d) d->willResignActive(*this);
            state_ = ApplicationState::Background;
            if (d) d->didEnterBackground(*this);
            base::NotificationCenter::defaultCenter().post(kApplicationDidEnterBackgroundNotification, this);
            break;
        case DeviceAction::EnterForeground:
            if (state_ != ApplicationState::Background) break;
            // Passes through Inactive so that will-enter-foreground does not yet see an active
            // application.
            state_ = ApplicationState::Inactive;
            if (d) d->willEnterForeground(*this);
            state_ = ApplicationState::Active;
            if (d) d->didBecomeActive(*this);
            break;
        case DeviceAction::MemoryWarning:
            break;
    }
}

void Application::reset() {
    removeNotice();
    delegate_.reset();
    state_ = ApplicationState::Inactive;
    badge_ = 0;
    statusBarStyle_ = StatusBarStyle::Default;
    // Cleared to nullopt, not to 0, so that deliverDeviceToken refuses again until the next
    // registration.
    remoteTypes_.reset();
    userSettings_.reset();
    opened_.clear();
}

}  // namespace ui
