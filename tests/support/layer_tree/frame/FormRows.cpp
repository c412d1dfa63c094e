/*
 * Adds the map and player backgrounds to the reply stamp: 0xFAFAFA + 0xFAFAFA + 4 = 0x1F5F5F8.
 */
#include "frame/FormRows.h"

#include "frame/ScreenLoad.h"
#include "kits/MapView.h"
#include "media/Player.h"
#include "net/Reply.h"

unsigned formBackground() {
    return kits::mapBackground() + media::playerBackground() + static_cast<unsigned>(replyStamp());
}
