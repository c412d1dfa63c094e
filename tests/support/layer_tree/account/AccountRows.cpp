/*
 * Passes formBackground on as the page color, 0x1F5F5F8 in this tree.
 */
#include "account/AccountRows.h"

#include "frame/FormRows.h"

unsigned accountrows::pageColor() {
    return formBackground();
}
