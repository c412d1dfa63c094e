/*
 * Holds an empty type that FormRows.cpp and JobListViewController.cpp include without using.
 */
#pragma once

struct ScreenLoad {};
