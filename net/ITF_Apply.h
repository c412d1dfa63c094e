#pragma once
#include "net/Request.h"

// Applications, registration, outside-account login and the home page.
class ITF_Apply : public Request {
public:
};
