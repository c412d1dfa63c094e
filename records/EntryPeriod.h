#pragma once
#include <string>

#include "base/Json.h"

namespace record {

// The period of a resume section entry as the lists show it: "startyear" and "startmonth" joined by
// "-" ("2010-9": months are not padded), "endyear" and "endmonth" the same, and "至今" (until now) as
// the end when "todate" is 1. A month only follows a year; a missing year leaves the text as it is.
void fillPeriod(std::string& starttime, std::string& endtime, const base::Json& object);

}  // namespace record
