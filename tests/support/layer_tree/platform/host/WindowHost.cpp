/*
 * Passes ui::viewBackground on, so host depends on ui.
 */
#include "host/WindowHost.h"

#include "ui/View.h"

unsigned host::windowBackground() {
    return ui::viewBackground();
}
