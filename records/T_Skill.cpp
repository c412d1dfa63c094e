/*
 * Reads spare-time skills from JSON, one by from() or a vector by either listFrom(), all three
 * with the same table.
 */
#include "records/T_Skill.h"

#include "records/Record.h"

Bindings<T_Skill> T_Skill::fields() {
    // The person's fields, such as residence and fullName, are not bound here.
    static constexpr Binding<T_Skill> members[] = {
        {"skill_desc", &T_Skill::skill_desc},
        {"skill_name", &T_Skill::skill_name},
        {"id", &T_Skill::ID},
    };
    return members;
}

T_Skill T_Skill::from(const base::Json& object) {
    return record::from(object, fields());
}

std::vector<T_Skill> T_Skill::listFrom(const base::Json& array) {
    return record::listFrom(array, fields());
}

std::vector<T_Skill> T_Skill::listFrom(const base::JsonValue& array) {
    return record::listFrom(array, fields());
}
