/*
 * Holds an empty type, so including it adds no link dependency.
 */
#pragma once

struct ScreenEntries {};
