/*
 * Reads a resume's training entries, one by from() or a vector by listFrom(), through the entry
 * helpers that the work section uses too, not through record::from.
 */
#include "records/T_Training.h"

#include "records/EntryPeriod.h"

Bindings<T_Training> T_Training::fields() {
    // No member of the period is bound here.
    static constexpr Binding<T_Training> members[] = {
        {"id", &T_Training::ID},         {"pid", &T_Training::pid},
        {"uid", &T_Training::uid},       {"agency", &T_Training::agency},
        {"course", &T_Training::course}, {"description", &T_Training::description},
    };
    return members;
}

T_Training T_Training::from(const base::Json& object) {
    return record::entryFrom<T_Training>(object);
}

std::vector<T_Training> T_Training::listFrom(const base::Json& array) {
    return record::entriesFrom<T_Training>(array);
}

std::vector<T_Training> T_Training::listFrom(const base::JsonValue& array) {
    return record::entriesFrom<T_Training>(array);
}
