/*
 * Declares standInBackground, the one call the screenshots program makes.
 */
#pragma once

struct StandIn {};

unsigned standInBackground();
