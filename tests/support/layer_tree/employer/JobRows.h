/*
 * Declares the page size as extern, so including files share one constant.
 */
#pragma once

struct JobRows {};

extern const int employerPageSize;
