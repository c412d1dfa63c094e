#pragma once
#include "net/Request.h"

// Requests of companies: account, profile, jobs, resume search and the resumes they receive.
class ITF_Company : public Request {
public:
    // ---- Company account and profile
    // (end of Company account and profile)

    // ---- Job publishing and display
    // (end of Job publishing and display)

    // ---- Applications and resume lists
    // (end of Applications and resume lists)

    // ---- Code tables
    // (end of Code tables)
};
