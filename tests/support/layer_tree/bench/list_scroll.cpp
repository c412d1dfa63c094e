/*
 * Exits with 0 when the job list background is nonzero, otherwise 1.
 */
#include "browse/JobListViewController.h"
#include "support/ScreenFixture.h"

int main() {
    return jobListBackground() == 0u ? 1 : 0;
}
