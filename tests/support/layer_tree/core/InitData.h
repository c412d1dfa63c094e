/*
 * Declares initBackground without pulling in the ui or records headers.
 */
#pragma once

struct InitData {};

unsigned initBackground();
