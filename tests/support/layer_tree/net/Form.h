/*
 * Holds an empty type; Reply.cpp includes it but calls nothing from it.
 */
#pragma once

struct Form {};
