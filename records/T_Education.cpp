/*
 * Reads education entries, singly or as a list, through the shared section-entry templates, which
 * are given this type as their parameter.
 */
#include "records/T_Education.h"

#include "records/EntryPeriod.h"

Bindings<T_Education> T_Education::fields() {
    // starttime, endtime and todate have no entry: a plain table read with fields() would leave
    // the period empty, so entries should be read with from() or listFrom().
    static constexpr Binding<T_Education> members[] = {
        {"id", &T_Education::ID},
        {"pid", &T_Education::pid},
        {"uid", &T_Education::uid},
        {"school", &T_Education::school},
        {"speciality", &T_Education::speciality},
        {"education", &T_Education::education},
        {"education_cn", &T_Education::education_cn},
    };
    return members;
}

T_Education T_Education::from(const base::Json& object) {
    return record::entryFrom<T_Education>(object);
}

std::vector<T_Education> T_Education::listFrom(const base::Json& array) {
    return record::entriesFrom<T_Education>(array);
}

std::vector<T_Education> T_Education::listFrom(const base::JsonValue& array) {
    return record::entriesFrom<T_Education>(array);
}
