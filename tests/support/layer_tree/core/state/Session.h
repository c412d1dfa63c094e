/*
 * Holds an empty Session, with the same include guard style but no sessionStamp.
 */
#pragma once

struct Session {};
