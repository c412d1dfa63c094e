/*
 * Declares formBackground, the value the account, browse and resume screens build on.
 */
#pragma once

struct FormRows {};

unsigned formBackground();
