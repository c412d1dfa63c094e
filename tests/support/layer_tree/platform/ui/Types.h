/*
 * Holds an empty Size; View.cpp includes it without using it.
 */
#pragma once

struct Size {};
