#include "records/T_Work.h"

#include "records/EntryPeriod.h"
#include "records/Record.h"

const Bindings<T_Work>& T_Work::fields() {
    static const Bindings<T_Work> members = {
        {"id", &T_Work::ID},     {"pid", &T_Work::pid},
        {"uid", &T_Work::uid},   {"companyname", &T_Work::companyName},
        {"jobs", &T_Work::jobs}, {"achievements", &T_Work::achievements},
    };
    return members;
}

T_Work T_Work::from(const base::Json& object) {
    T_Work entry = record::from(object, fields());
    record::fillPeriod(entry.starttime, entry.endtime, object);
    return entry;
}

std::vector<T_Work> T_Work::listFrom(const base::Json& array) {
    std::vector<T_Work> entries;
    if (!array.is_array()) return entries;
    entries.reserve(array.size());
    for (const base::Json& element : array) entries.push_back(from(element));
    return entries;
}
