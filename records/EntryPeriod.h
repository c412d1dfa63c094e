#pragma once
#include <string>
#include <vector>

#include "base/Json.h"
#include "records/Record.h"

namespace record {

// The period of a resume section entry as the lists show it: "startyear" and "startmonth" joined by
// "-" ("2010-9": months are not padded), "endyear" and "endmonth" the same, and "至今" (until now) as
// the end when "todate" is 1. A month only follows a year; a missing year leaves the text as it is.
void fillPeriod(std::string& starttime, std::string& endtime, const base::Json& object);

// A section entry (education, work, training) read from `object`: its bound members, then its period.
template <class Entry>
Entry entryFrom(const base::Json& object) {
    Entry entry = from(object, Entry::fields());
    fillPeriod(entry.starttime, entry.endtime, object);
    return entry;
}

// One section entry per element of `array`, in order; nothing when `array` is no array.
template <class Entry>
std::vector<Entry> entriesFrom(const base::Json& array) {
    std::vector<Entry> entries;
    if (!array.is_array()) return entries;
    entries.reserve(array.size());
    for (const base::Json& element : array) entries.push_back(entryFrom<Entry>(element));
    return entries;
}

}  // namespace record
