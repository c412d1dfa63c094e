/*
 * Declares loginBackground without including the account or frame headers it rests on.
 */
#pragma once

struct LoginViewController {};

unsigned loginBackground();
