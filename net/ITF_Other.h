#pragma once
#include "net/Request.h"

// Public lookups: code tables, branch sites and districts, lists and details for guests.
class ITF_Other : public Request {
public:
};
