#include "records/T_Education.h"

#include "records/EntryPeriod.h"
#include "records/Record.h"

const Bindings<T_Education>& T_Education::fields() {
    static const Bindings<T_Education> members = {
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
    T_Education entry = record::from(object, fields());
    record::fillPeriod(entry.starttime, entry.endtime, object);
    return entry;
}

std::vector<T_Education> T_Education::listFrom(const base::Json& array) {
    std::vector<T_Education> entries;
    if (!array.is_array()) return entries;
    entries.reserve(array.size());
    for (const base::Json& element : array) entries.push_back(from(element));
    return entries;
}
