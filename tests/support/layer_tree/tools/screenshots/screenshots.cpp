#include "support/StandIn.h"

int main() {
    return standInBackground() == 0u ? 1 : 0;
}
