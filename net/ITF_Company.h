#pragma once
#include "net/Request.h"

// Requests of companies: account, profile, jobs, resume search and the resumes they receive.
class ITF_Company : public Request {
public:
};
