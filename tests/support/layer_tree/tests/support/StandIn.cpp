/*
 * Passes appBackground on, so whatever links this also needs the app's objects.
 */
#include "support/StandIn.h"

#include "app/ScreenRegistry.h"
#include "support/ScreenFixture.h"

unsigned standInBackground() {
    return appBackground();
}
