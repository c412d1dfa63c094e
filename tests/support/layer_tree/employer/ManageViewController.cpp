/*
 * Defines the page size that AppDelegate.cpp adds into its sum.
 */
#include "employer/JobRows.h"
#include "frame/ScreenEntries.h"

// A const at namespace scope is internal by default; the extern declaration in JobRows.h gives
// this one external linkage.
const int employerPageSize = 20;
