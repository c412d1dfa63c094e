#pragma once
#include <cstdint>

#include "service/demo/DemoData.h"

namespace service {

class Service;

// Fills an empty store with the demo data built at `now` and writes its pictures and videos under
// files/. When the generator gives nothing, a small built-in set stands in.
void seedStore(Service& service, int64_t now);
// Writes one set of demo records into the store (one transaction).
void writeDemo(Service& service, const demo::DemoData& data);
// Adds `times` - 1 copies of the seeded companies, jobs, persons and their resumes (new ids, user names
// and e-mail addresses, no mobile numbers, dated up to a week earlier), so that the store holds `times`
// times the demo data.
void scaleDemo(Service& service, int times);

}  // namespace service
