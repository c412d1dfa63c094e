/*
 * Adds up the backgrounds of the screens, the page size and the window, so linking it needs an
 * object from each of those folders.
 */
#include "account/LoginViewController.h"
#include "app/ScreenRegistry.h"
#include "browse/JobListViewController.h"
#include "employer/JobRows.h"
#include "host/WindowHost.h"
#include "resume/SexPair.h"

unsigned appBackground() {
    return jobListBackground() + loginBackground() + sexPairBackground() +
           static_cast<unsigned>(employerPageSize) + host::windowBackground();
}
