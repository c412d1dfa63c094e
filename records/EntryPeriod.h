#pragma once
#include <string>
#include <vector>

#include "base/Json.h"
#include "records/Record.h"

namespace record {

// The period of a resume section entry as the lists show it: "startyear" and "startmonth" joined by
// "-" ("2010-9": months are not padded), "endyear" and "endmonth" the same, and "至今" (until now) as
// the end when "todate" is 1. A month only follows a year; a missing year leaves the text as it is.
// Read from the tree or in place from a parsed document alike.
void fillPeriod(std::string& starttime, std::string& endtime, const base::Json& object);
void fillPeriod(std::string& starttime, std::string& endtime, const base::JsonValue& object);

// A section entry (education, work, training) read from `object`: its bound members, then its period.
template <class Entry, class Value>
Entry entryFrom(const Value& object) {
    Entry entry = from(object, Entry::fields());
    fillPeriod(entry.starttime, entry.endtime, object);
    return entry;
}

// One section entry per element of `array`, in order; nothing when `array` is no array.
template <class Entry, class Value>
std::vector<Entry> entriesFrom(const Value& array) {
    std::vector<Entry> entries;
    forEachElement(array, [&](const Value& element) { entries.push_back(entryFrom<Entry>(element)); });
    return entries;
}

}  // namespace record
