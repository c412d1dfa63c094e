/*
 * Takes its background straight from ui, without going through host.
 */
#include "media/Player.h"

#include "ui/View.h"

unsigned media::playerBackground() {
    return ui::viewBackground();
}
