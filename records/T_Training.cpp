#include "records/T_Training.h"

#include "records/EntryPeriod.h"
#include "records/Record.h"

const Bindings<T_Training>& T_Training::fields() {
    static const Bindings<T_Training> members = {
        {"id", &T_Training::ID},         {"pid", &T_Training::pid},
        {"uid", &T_Training::uid},       {"agency", &T_Training::agency},
        {"course", &T_Training::course}, {"description", &T_Training::description},
    };
    return members;
}

T_Training T_Training::from(const base::Json& object) {
    T_Training entry = record::from(object, fields());
    record::fillPeriod(entry.starttime, entry.endtime, object);
    return entry;
}

std::vector<T_Training> T_Training::listFrom(const base::Json& array) {
    std::vector<T_Training> entries;
    if (!array.is_array()) return entries;
    entries.reserve(array.size());
    for (const base::Json& element : array) entries.push_back(from(element));
    return entries;
}
