#pragma once
// Reading a navigation stack's bar as a person reads it: the title it shows and its back button (the
// arrow at the top left, there from the stack's second screen on). Tapping the back button is the
// fixture's tapBack().
#include <string>

class CustomNavigationController;

namespace ui {
class Button;
}

namespace testsupport {

// The title in the stack's bar ("" when it has none).
std::string barTitle(const CustomNavigationController& stack);
// The stack's back button while it shows; nullptr while it is hidden.
ui::Button* backButton(const CustomNavigationController& stack);
inline bool backButtonShows(const CustomNavigationController& stack) {
    return backButton(stack) != nullptr;
}

}  // namespace testsupport
