#pragma once
#include "net/Request.h"

// Requests of persons: account, resumes and their sections, applications, favourites.
class T_Interface : public Request {
public:
    // ---- Person account
    // (end of Person account)

    // ---- Resume record and base information
    // (end of Resume record and base information)

    // ---- Resume sections
    // (end of Resume sections)

    // ---- Resume display and uploads
    // (end of Resume display and uploads)

    // ---- Resume list
    // (end of Resume list)

    // ---- Person lists
    // (end of Person lists)

    // ---- Code tables
    // (end of Code tables)
};
