/*
 * Logs each appearance call before any change to the bar, which is skipped when there is no
 * navigation stack.
 */
#include "support/ScreenStub.h"

void ScreenStub::viewCanBeSee() {
    record("viewCanBeSee");
    if (auto stack = myNavigationController(); stack && !barTitle_.empty()) stack->setBarTitle(barTitle_);
}

void ScreenStub::viewCannotBeSee() {
    record("viewCannotBeSee");
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}
