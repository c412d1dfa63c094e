/*
 * Works out the screen metrics at start-up and keeps them, with a single loading overlay, as
 * process-wide state behind static calls; the scaling, text and date helpers need none of it.
 * initData() reads the main screen and passes the figures to initData(const Screen&), which has to
 * run first: until then the metrics read 0 and isLoading blocks a view without showing an overlay.
 * The metrics are guarded by a mutex and can be read from any thread. The overlay has no lock and
 * belongs to the main thread, as the asserts check.
 */
#include "core/InitData.h"

#include <cassert>
#include <memory>
#include <mutex>

#include "base/Dates.h"
#include "base/Json.h"
#include "base/Queue.h"
#include "base/Regex.h"
#include "base/Settings.h"
#include "gfx/Image.h"
#include "records/Record.h"
#include "ui/ActivityIndicator.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

struct Metrics {
    double allWidth = 0, allHeight = 0, stateBarHeight = 0, navControllerY = 0, navBarHight = 0;
    double navControllerHeight = 0, width = 0, height = 0, originY = 0, tabBarY = 0, tabBarDown = 0;
    double subMenuViewX = 0, subMenuViewY = 0, subMenuViewCellHeight = 0, subMenuViewWidth = 0;
    double subMenuAnimateTime = 0, themeImageHeight = 0;
};

struct State {
    std::mutex mutex;
    Metrics metrics;
};

State& state() {
    static State* const instance = new State();  // request threads may outlive static destruction
    return *instance;
}

// The loading overlay lives on the main thread only; it is never destroyed, like the rest of the
// process-wide state.
std::shared_ptr<ui::View>& loadingOverlay() {
    static auto* const overlay = new std::shared_ptr<ui::View>();
    return *overlay;
}

// Finds the spinner by position, so makeLoadingOverlay must add it before the label; otherwise the
// cast gives null and the spinner never turns.
ui::ActivityIndicator* overlaySpinner() {
    const auto& overlay = loadingOverlay();
    if (!overlay || overlay->subviews().empty()) return nullptr;
    return dynamic_cast<ui::ActivityIndicator*>(overlay->subviews().front().get());
}

std::shared_ptr<ui::View> makeLoadingOverlay(double width, double height) {
    // Centred: an area of 320 x 480 puts it at (85, 220).
    auto overlay = ui::make<ui::View>(gfx::Rect(width * 0.5 - 75, (height - 40) * 0.5, 150, 40));
    overlay->setBackgroundColor(gfx::Color::black());
    overlay->setCornerRadius(3);

    auto spinner = ui::make<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::White);
    spinner->setCenter({25, 20});
    overlay->addSubview(spinner);

    auto label = ui::make<ui::Label>(gfx::Rect(40, 0, 110, 40));
    label->setTextColor(gfx::Color::white());
    label->setFont(gfx::Font::system(14));
    label->setText("正在加载数据...");
    overlay->addSubview(label);
    return overlay;
}

// Copies one field under the lock. Two reads in a row are two locks, so they may fall on either
// side of a repeated start-up.
template <class T>
T read(T Metrics::*field) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.metrics.*field;
}

}  // namespace

// ---- Start-up

void InitData::initData(const Screen& screen) {
    // Filled in locally and stored in one assignment under the lock, so no reader sees
    // half-computed metrics.
    Metrics m;
    m.allWidth = screen.frameWidth;
    m.allHeight = screen.frameHeight;
    m.stateBarHeight = screen.statusBarHeight;
    m.navControllerHeight = 35;
    m.navBarHight = 35;
    m.navControllerY = 0;
    // Just the first character counts, and an empty version takes this branch. A 320 x 460 frame
    // with a 20-point status bar becomes 480 high with a 55-point bar under "7.0", and stays 460
    // with a 35-point bar under "6.1"; height comes to 425 either way.
    if (screen.systemVersion.empty() || screen.systemVersion.front() != '6') {
        m.allHeight += m.stateBarHeight;
        m.navControllerY = m.stateBarHeight;
        m.navControllerHeight = m.stateBarHeight + 35;
        m.stateBarHeight = 0;
    }
    m.subMenuViewCellHeight = 40;
    m.subMenuAnimateTime = 0.2;
    m.tabBarY = m.allHeight;
    m.width = m.allWidth;
    m.originY = m.navControllerY + m.navBarHight;
    m.subMenuViewY = m.navControllerY + m.navControllerHeight;
    m.height = m.allHeight - m.navControllerHeight;
    // For a width of 320 the menu is 131 wide and starts at 181, which leaves 8 points at the
    // right edge.
    m.subMenuViewWidth = m.allWidth * 262 / 640;
    m.tabBarDown = m.allHeight * 10 / 460;
    m.subMenuViewX = m.allWidth - m.subMenuViewWidth - 8;
    m.themeImageHeight = calculateImageSize({m.allWidth, m.height}, screen.themeImage, 0).height;

    Session::start();
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        s.metrics = m;
    }
    NetAlerts::installAlertPresenter(&InitData::standardAlert);
    // Written only when missing, so a stored choice survives the next start.
    if (!base::settings().contains("skinColor")) base::settings().set("skinColor", "black");

    // One overlay at a time: a former one (start-up ran again) leaves the view it covered.
    assert(base::isMainThread());
    std::shared_ptr<ui::View>& overlay = loadingOverlay();
    if (overlay) overlay->removeFromSuperview();
    overlay = makeLoadingOverlay(m.width, m.height);
}

void InitData::initData() {
    const ui::Screen& main = ui::Screen::main();
    const gfx::Rect frame = main.applicationFrame();
    Screen screen;
    screen.frameWidth = frame.width();
    screen.frameHeight = frame.height();
    screen.statusBarHeight = main.statusBarHeight();
    screen.systemVersion = main.systemVersion();
    screen.themeImage = gfx::Image::named("罗亚罗浮宫").size();
    initData(screen);
}

// ---- Screen metrics

double InitData::AllWidth() {
    return read(&Metrics::allWidth);
}
double InitData::AllHeight() {
    return read(&Metrics::allHeight);
}
double InitData::StateBarHeight() {
    return read(&Metrics::stateBarHeight);
}
double InitData::NavControllerY() {
    return read(&Metrics::navControllerY);
}
double InitData::NavBarHight() {
    return read(&Metrics::navBarHight);
}
double InitData::NavControllerHeight() {
    return read(&Metrics::navControllerHeight);
}
double InitData::Width() {
    return read(&Metrics::width);
}
double InitData::Height() {
    return read(&Metrics::height);
}
gfx::Point InitData::Origin() {
    return {0, read(&Metrics::originY)};
}
double InitData::TabBarY() {
    return read(&Metrics::tabBarY);
}
double InitData::TabBarDown() {
    return read(&Metrics::tabBarDown);
}
double InitData::SubMenuViewX() {
    return read(&Metrics::subMenuViewX);
}
double InitData::SubMenuViewY() {
    return read(&Metrics::subMenuViewY);
}
double InitData::SubMenuViewCellHeight() {
    return read(&Metrics::subMenuViewCellHeight);
}
double InitData::SubMenuViewWidth() {
    return read(&Metrics::subMenuViewWidth);
}
double InitData::SubMenuAnimateTime() {
    return read(&Metrics::subMenuAnimateTime);
}
double InitData::ThemeImageHeight() {
    return read(&Metrics::themeImageHeight);
}

gfx::Size InitData::calculateImageSize(gfx::Size box, gfx::Size image, int priorDirection) {
    // A missing dimension gives an empty size instead of a division by zero. Otherwise a 640 x 320
    // image in a 320 x 425 box becomes 320 x 160 by width (direction 0) or 850 x 425 by height, so
    // the result can exceed the box.
    if (image.width == 0 || image.height == 0) return {0, 0};
    if (priorDirection == 0) return {box.width, box.width * image.height / image.width};
    return {box.height * image.width / image.height, box.height};
}

// ---- Alerts

void InitData::standardAlert(const AlertText& alert) {
    assert(base::isMainThread());
    ui::make<ui::AlertView>(alert.title, alert.message, nullptr, alert.button)->show();
}

// ---- Loading overlay and views

void InitData::isLoading(ui::View* view) {
    assert(base::isMainThread());
    const std::shared_ptr<ui::View>& overlay = loadingOverlay();
    if (overlay) overlay->removeFromSuperview();  // the view it covered stays blocked
    // A null view just takes the overlay down.
    if (!view) return;
    // Blocked even when there is no overlay yet; haveLoaded must later get this same view to
    // unblock it.
    view->setUserInteractionEnabled(false);
    if (!overlay) return;
    view->addSubview(overlay);
    if (ui::ActivityIndicator* spinner = overlaySpinner()) spinner->startAnimating();
}

void InitData::haveLoaded(ui::View* view) {
    assert(base::isMainThread());
    if (ui::ActivityIndicator* spinner = overlaySpinner()) spinner->stopAnimating();
    // The overlay leaves whichever view it covers, while touches come back only to the view passed
    // in.
    if (const auto& overlay = loadingOverlay()) overlay->removeFromSuperview();
    if (view) view->setUserInteractionEnabled(true);
}

std::shared_ptr<ui::View> InitData::loadingView() {
    assert(base::isMainThread());
    return loadingOverlay();
}

// Takes the tree apart from the leaves up, the last subview first, and detaches the view itself at
// the end. A caller that holds no reference of its own must not use the pointer afterwards.
void InitData::distory(ui::View* view) {
    if (!view) return;
    assert(base::isMainThread());
    // The copy keeps the subviews alive while each one leaves this view.
    const std::vector<std::shared_ptr<ui::View>> subviews = view->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) distory(it->get());
    view->removeFromSuperview();  // the last owner may let the view go here
}

// ---- Text

ui::AttributedText InitData::getMutableAttributedStringWithString(std::string text) {
    ui::AttributedText attributed;
    attributed.text = std::move(text);
    attributed.paragraph.alignment = gfx::TextAlign::Justified;
    attributed.paragraph.firstLineIndent = 0.05;
    return attributed;
}

// ---- Validators

bool InitData::judgeInt(std::string_view text) {
    // Empty text passes, a sign or a space fails, and the length is not limited, so a pass does
    // not mean that the number fits an int.
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// ASCII letters and digits only: each byte of a Chinese character fails. Empty text passes.
bool InitData::stringIsalnum(std::string_view text) {
    for (char c : text) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) return false;
    }
    return true;
}

bool InitData::stringIsPhoneNumber(std::string_view text) {
    // Eleven digits with 3, 4, 5, 7 or 8 in second place; a number starting with 12 or 19, or with
    // a country code, fails.
    return base::wholeMatch(R"(^1(3|5|4|7|8)\d{9}$)", text);
}

bool InitData::stringIsEmail(std::string_view text) {
    // Each separator needs a word character after it, so a doubled dot fails, and the part after
    // the @ needs at least one dot.
    return base::wholeMatch(R"(^\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*$)", text);
}

// ---- Dates

std::optional<int64_t> InitData::dateFromUserDateString(std::string_view text) {
    // Shares its pattern with stringFromUserDate; change both together, or text written by one no
    // longer reads back in the other.
    return base::dates::parse(text, base::dates::Pattern::Day);
}

std::string InitData::stringFromUserDate(int64_t seconds) {
    return base::dates::format(seconds, base::dates::Pattern::Day);
}

std::optional<int64_t> InitData::dateFromString(std::string_view text) {
    return base::dates::parse(text, base::dates::Pattern::Stamp);
}

std::string InitData::stringFromDate(int64_t seconds) {
    return base::dates::format(seconds, base::dates::Pattern::Stamp);
}

std::string InitData::stringForCompanyListFromInterNetDate(const base::Json& seconds) {
    // A value that yields no number is formatted as second 0, not as empty text; dateFromNum
    // passes the absence on instead.
    return base::dates::format(record::longOf(seconds).value_or(0), base::dates::Pattern::SlashDay);
}

std::optional<int64_t> InitData::dateFromNum(const base::Json& seconds) {
    return record::longOf(seconds);
}
