#pragma once
#include "net/Request.h"

// Requests of persons: account, resumes and their sections, applications, favourites.
class T_Interface : public Request {
public:
};
