/*
 * Holds an empty type, so including it needs nothing at link time.
 */
#pragma once

struct ScreenFixture {};
