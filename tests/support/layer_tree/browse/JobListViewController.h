/*
 * Declares jobListBackground, which the app and the list_scroll program both call.
 */
#pragma once

struct JobListViewController {};

unsigned jobListBackground();
