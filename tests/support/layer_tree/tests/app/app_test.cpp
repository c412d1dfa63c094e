/*
 * Exits with 1 when the two backgrounds add up to 0; the addition is done before the comparison.
 */
#include "app/ScreenRegistry.h"
#include "service/Service.h"
#include "support/ScreenFixture.h"
#include "support/StandIn.h"

int main() {
    return standInBackground() + serviceBackground() == 0u ? 1 : 0;
}
