/*
 * Reads a stack's bar for tests with null checks first, so a missing bar gives an empty title and
 * a missing or hidden button gives nullptr.
 */
#include "support/StackReading.h"

#include "frame/CustomNavigationController.h"
#include "frame/NavigationBarView.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace testsupport {

std::string barTitle(const CustomNavigationController& stack) {
    return stack.navBar() ? stack.navBar()->titleLabel().text() : std::string();
}

ui::Button* backButton(const CustomNavigationController& stack) {
    ui::Button* back = stack.returnBut().get();
    return back && !back->isHidden() ? back : nullptr;
}

}  // namespace testsupport
