/*
 * Drives a simulated phone from a test: it builds a data folder, a host and a key window, hands
 * touches and typing to the host, and reads results back from the view tree. The searches share
 * one front-to-back list of visible views, so a tap by text is a search followed by a tap on the
 * first match. Once input is delivered the loop settles before the method returns, so a test can
 * look at the screen straight away. Process-wide state such as the data folder path is cleared by
 * the destructor.
 */
#include "AppHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "base/Paths.h"
#include "support/TempFolder.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace testsupport {

namespace {

// A button's title label and image view are its own business: the button stands for them.
void collectFrontToBack(ui::View& view, std::vector<ui::View*>& out) {
    if (view.isHidden()) return;
    if (!dynamic_cast<ui::Button*>(&view)) {
        const auto& subs = view.subviews();
        // Later subviews lie on top of earlier ones, so they are walked in reverse, and a parent
        // follows its children. A view with subviews A and B gives B's subtree, then A's, then the
        // view itself.
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) collectFrontToBack(**it, out);
    }
    out.push_back(&view);
}

std::string number(double v) {
    char buf[32];
    // "%g" drops trailing zeros and keeps six significant digits, so 44.0 prints as 44 and 0.5 as
    // 0.5.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

void dumpView(const ui::View& view, int depth, std::ostringstream& out) {
    const ui::Rect f = view.frame();
    out << std::string(size_t(depth) * 2, ' ') << view.className() << " (" << number(f.x()) << ","
        << number(f.y()) << "," << number(f.width()) << "," << number(f.height()) << ")";
    const std::string text = AppHarness::textOf(view);
    if (!text.empty()) out << " \"" << text << "\"";
    if (view.tag() != 0) out << " tag=" << view.tag();
    if (view.isHidden()) out << " hidden";
    if (view.alpha() < 1) out << " alpha=" << number(view.alpha());
    if (auto* control = dynamic_cast<const ui::Control*>(&view)) {
        if (!control->isEnabled()) out << " disabled";
        if (control->isSelected()) out << " selected";
    }
    if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->isEnabled()) out << " disabled";
    // Labels and image views get no mark even when their touches are off, so "no-touch" appears
    // only on other kinds of view.
    if (!view.isUserInteractionEnabled() && !dynamic_cast<const ui::Label*>(&view) &&
        view.className() != "ImageView") {
        out << " no-touch";
    }
    out << "\n";
    const bool button = dynamic_cast<const ui::Button*>(&view) != nullptr;
    for (const auto& sub : view.subviews()) {
        if (button) continue;  // its title and image are on its own line
        if (sub->className() == "Overlay" && sub->subviews().empty()) continue;
        dumpView(*sub, depth + 1, out);
    }
}

}  // namespace

AppHarness::AppHarness(host::DeviceProfile profile) {
    dataFolder_ = makeTempFolder("kelvaro-test");
    // Set before the host and window exist, so that paths looked up while they are built already
    // lead to the test's own folder.
    base::paths::setDataFolder(dataFolder_);
    host_ = std::make_unique<host::HeadlessHost>(std::move(profile));
    window_ = ui::make<ui::Window>();
    window_->setBackgroundColor(ui::Color::white());
    window_->makeKeyAndVisible();
    settle();
}

// The order matters: the window goes first, and the settle runs whatever its release queued while
// the host is still there. The folder is deleted last, after the application state is reset, and
// the error code keeps a failed delete from throwing out of the destructor. The loop, declared
// first in the class, outlives all of this.
AppHarness::~AppHarness() {
    window_.reset();
    settle();
    host_.reset();
    ui::Screen::main().setDeviceActionHandler(nullptr);
    ui::Application::shared().reset();
    base::paths::setDataFolder({});
    std::error_code ec;
    if (!dataFolder_.empty()) std::filesystem::remove_all(dataFolder_, ec);
}

void AppHarness::settle() {
    loop_.settle();
}

void AppHarness::advance(double seconds) {
    loop_.advance(seconds);
    settle();
}

// ---- finding

std::string AppHarness::textOf(const ui::View& view) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) return label->text();
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) return button->currentTitle();
    // An empty field reports its placeholder, so the result alone does not tell typed text from a
    // hint with the same words.
    if (auto* field = dynamic_cast<const ui::TextField*>(&view))
        return field->text().empty() ? field->placeholder() : field->displayedText();
    if (auto* textView = dynamic_cast<const ui::TextView*>(&view)) return textView->text();
    return {};
}

std::vector<ui::View*> AppHarness::visibleViews() const {
    std::vector<ui::View*> out;
    const auto windows = ui::Screen::main().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) collectFrontToBack(**it, out);
    return out;
}

std::vector<ui::View*> AppHarness::findAllText(std::string_view text) const {
    std::vector<ui::View*> out;
    for (ui::View* v : visibleViews()) {
        // Only labels and buttons can match. Text fields and text views also have a text in
        // textOf, but a search for typed words does not return them.
        if ((dynamic_cast<ui::Label*>(v) || dynamic_cast<ui::Button*>(v)) && textOf(*v) == text)
            out.push_back(v);
    }
    return out;
}

ui::View* AppHarness::findText(std::string_view text) const {
    const auto all = findAllText(text);
    return all.empty() ? nullptr : all.front();
}

ui::View* AppHarness::findTextContaining(std::string_view part) const {
    for (ui::View* v : visibleViews()) {
        if (!(dynamic_cast<ui::Label*>(v) || dynamic_cast<ui::Button*>(v))) continue;
        if (textOf(*v).find(part) != std::string::npos) return v;
    }
    return nullptr;
}

ui::View* AppHarness::findTag(int tag) const {
    for (ui::View* v : visibleViews()) {
        if (v->tag() == tag) return v;
    }
    return nullptr;
}

// ---- acting

bool AppHarness::tap(std::string_view text) {
    ui::View* view = findText(text);
    if (!view) {
        ADD_FAILURE() << "nothing on screen shows \"" << text << "\"\n" << dump();
        return false;
    }
    return tap(view);
}

bool AppHarness::tap(const ui::View* view) {
    // The failure recorded here does not stop the test, so a caller that cannot go on without the
    // tap has to check the returned bool.
    if (!view || !host_->tap(*view)) {
        ADD_FAILURE() << "cannot tap " << (view ? view->className() : std::string("a missing view"))
                      << ": it does not show\n"
                      << dump();
        return false;
    }
    settle();
    return true;
}

void AppHarness::tapAt(ui::Point point) {
    host_->tap(point);
    settle();
}

bool AppHarness::press(const ui::View* view, double seconds) {
    ui::Point center;
    // The null check comes first because visibleCenter takes a reference; center is used only
    // after it has returned true.
    if (!view || !host::HeadlessHost::visibleCenter(*view, center)) {
        ADD_FAILURE() << "cannot press a view that does not show\n" << dump();
        return false;
    }
    pressAt(center, seconds);
    return true;
}

void AppHarness::pressAt(ui::Point point, double seconds) {
    host_->press(point, seconds);
    settle();
}

void AppHarness::drag(ui::Point from, ui::Point to, double speed) {
    host_->drag(from, to, speed);
    settle();
}

void AppHarness::type(const std::string& text) {
    host_->typeText(text);
    settle();
}

void AppHarness::pressReturn() {
    host_->pressReturn();
    settle();
}

void AppHarness::pressBackspace() {
    host_->pressBackspace();
    settle();
}

void AppHarness::shake() {
    host_->shake();
    settle();
}

// ---- looking

std::string AppHarness::dump(const ui::View* root) const {
    std::ostringstream out;
    if (!root) root = ui::Screen::main().keyWindow();
    if (root) dumpView(*root, 0, out);
    return out.str();
}

std::filesystem::path AppHarness::writePng(const std::string& name) {
    const char* dir = std::getenv("KELVARO_TEST_PNG_DIR");
    // A variable set to an empty string counts as not set. A picture written to the data folder is
    // deleted with it when the harness ends.
    const std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir) : dataFolder_;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    auto file = folder / (name + ".png");
    if (!host_->writePng(file)) ADD_FAILURE() << "could not write " << file;
    return file;
}

}  // namespace testsupport
