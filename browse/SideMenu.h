#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class View;
}  // namespace ui

// The right-hand menu of the news and job-fair lists: a shade over the screen's view (black at 40 %,
// tag 999) with a white 160-pt panel along its right edge, one 45-pt row per entry, the first entry a
// heading that does nothing. A tap on a row chooses it (the shade does not hear it); a tap on the
// shade outside the rows closes the menu. The menu and its bar button are held here by pointer, so
// nothing else in the view is taken for them; the button shows selected exactly while the menu is
// open. Main thread; a value member of its screen.
class SideMenu {
  public:
    static constexpr int kTag = 999;
    static constexpr double kPanelWidth = 160;
    static constexpr double kRowHeight = 45;

    SideMenu();
    ~SideMenu();
    SideMenu(const SideMenu&) = delete;
    SideMenu& operator=(const SideMenu&) = delete;

    // The bar button that opens and closes the menu (held weakly).
    void setButton(const std::shared_ptr<ui::Button>& button);
    // Opens the menu over `view`, on top of everything in it. `headingPoints`: the heading's font size.
    // `onChoose` gets the index of a chosen entry (1 and up); the menu stays open until the screen
    // closes it.
    void open(ui::View& view, const std::vector<std::string>& entries, double headingPoints,
              std::function<void(int index)> onChoose);
    // Takes the menu down (when open) and unselects the button.
    void close();
    bool isOpen() const;
    // The shade while the menu is open, else nullptr.
    ui::View* shade() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};
