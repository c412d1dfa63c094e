/*
 * Declares recordStamp, which both core and state call.
 */
#pragma once

struct Record {};

long recordStamp();
