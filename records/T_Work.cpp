/*
 * Reads a resume's work entries, singly or as a vector, through the entry helpers that also deal
 * with the period.
 */
#include "records/T_Work.h"

#include "records/EntryPeriod.h"

Bindings<T_Work> T_Work::fields() {
    // starttime, endtime and todate have no binding here; a new plain member needs one.
    static constexpr Binding<T_Work> members[] = {
        {"id", &T_Work::ID},     {"pid", &T_Work::pid},
        {"uid", &T_Work::uid},   {"companyname", &T_Work::companyName},
        {"jobs", &T_Work::jobs}, {"achievements", &T_Work::achievements},
    };
    return members;
}

T_Work T_Work::from(const base::Json& object) {
    return record::entryFrom<T_Work>(object);
}

std::vector<T_Work> T_Work::listFrom(const base::Json& array) {
    return record::entriesFrom<T_Work>(array);
}

std::vector<T_Work> T_Work::listFrom(const base::JsonValue& array) {
    return record::entriesFrom<T_Work>(array);
}
