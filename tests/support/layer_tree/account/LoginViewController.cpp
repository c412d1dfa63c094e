/*
 * Takes its background from the inline rowColor, reaching FormRows through AccountRows.
 */
#include "account/LoginViewController.h"

#include "account/AccountRows.h"
#include "frame/FormRows.h"

unsigned loginBackground() {
    return accountrows::rowColor();
}
