/*
 * Declares replyStamp, which formBackground narrows from long to unsigned.
 */
#pragma once

struct Reply {};

long replyStamp();
