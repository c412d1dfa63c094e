/*
 * Passes formBackground on, so it equals the job list's background.
 */
#include "resume/SexPair.h"

#include "frame/FormRows.h"

unsigned sexPairBackground() {
    return formBackground();
}
