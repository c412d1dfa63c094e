/*
 * Declares sessionStamp, which the Session.h under core/state does not have.
 */
#pragma once

struct Session {};

long sessionStamp();
