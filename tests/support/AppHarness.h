#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MainLoop.h"
#include "MainThreadWaitGuard.h"
#include "host/DeviceProfile.h"
#include "host/HeadlessHost.h"
#include "ui/View.h"

namespace ui {
class Window;
}

namespace testsupport {

// A headless phone for a test: the main loop under a manual clock, a fresh data folder (removed
// afterwards), a headless host with the device profile, and a key window of the screen's size
// (white) to build on. Finds views by text, class or tag; taps, presses, drags and types as a person
// would, letting the app settle after each action; dumps the view tree as text; writes a PNG when a
// person wants to look.
class AppHarness {
  public:
    explicit AppHarness(host::DeviceProfile profile = {});
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    MainLoop& loop() { return loop_; }
    base::ManualClock& clock() { return loop_.clock(); }
    host::HeadlessHost& host() { return *host_; }
    const std::shared_ptr<ui::Window>& window() const { return window_; }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }

    // Runs the main queue, timers and the global queue until nothing is left (time stands still).
    void settle();
    // Lets time pass on the manual clock, firing timers and landing animations on the way, then
    // settles.
    void advance(double seconds);

    // ---- finding (in the visible windows, front to back: the topmost match first). Hidden views and
    // views inside hidden ones are skipped, and so are the insides of buttons (a button's title is
    // found as the button).
    // A label with exactly this text, or a button with this title (the button is returned).
    ui::View* findText(std::string_view text) const;
    std::vector<ui::View*> findAllText(std::string_view text) const;
    // A label or button whose text contains this.
    ui::View* findTextContaining(std::string_view part) const;
    ui::View* findTag(int tag) const;
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> out;
        for (ui::View* v : visibleViews()) {
            if (auto* t = dynamic_cast<T*>(v)) out.push_back(t);
        }
        return out;
    }
    // The topmost visible view of class T (nth from the front), or nullptr.
    template <class T>
    T* find(size_t nth = 0) const {
        const auto all = findAll<T>();
        return nth < all.size() ? all[nth] : nullptr;
    }
    // Every visible view, front to back.
    std::vector<ui::View*> visibleViews() const;

    // ---- acting (each settles afterwards). The view forms fail the test when the view is missing
    // or does not show.
    bool tap(std::string_view text);
    bool tap(const ui::View* view);
    void tapAt(ui::Point point);
    bool press(const ui::View* view, double seconds);
    void pressAt(ui::Point point, double seconds);
    void drag(ui::Point from, ui::Point to, double speed = 0);
    void type(const std::string& text);
    void pressReturn();
    void pressBackspace();
    void shake();

    // ---- looking
    // One line per view: class, frame, text, and flags (hidden, disabled, no touches), indented by
    // depth. The key window's tree when no root is given.
    std::string dump(const ui::View* root = nullptr) const;
    // Renders the screen and writes it to $KELVARO_TEST_PNG_DIR/<name>.png (the data folder when the
    // variable is not set); returns the file.
    std::filesystem::path writePng(const std::string& name);

    // The text a view shows: a label's text, a button's current title, a text field's text (bullets
    // when secure) or else its placeholder, a text view's text; empty for other views.
    static std::string textOf(const ui::View& view);

  private:
    MainLoop loop_;
    // A request that would freeze the window (started on the main thread, not allowed) fails the test.
    MainThreadWaitGuard mainThreadWaits_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<host::HeadlessHost> host_;
    std::shared_ptr<ui::Window> window_;
};

}  // namespace testsupport
