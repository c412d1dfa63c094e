/*
 * Declares sexPairBackground, one of the terms appBackground adds up.
 */
#pragma once

struct SexPair {};

unsigned sexPairBackground();
