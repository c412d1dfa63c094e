#include "records/T_ResumeTotal.h"

#include "records/Record.h"

Bindings<T_ResumeTotal> T_ResumeTotal::fields() {
    static constexpr Binding<T_ResumeTotal> members[] = {
        {"language", &T_ResumeTotal::language},
        {"credent", &T_ResumeTotal::credent},
    };
    return members;
}

T_ResumeTotal T_ResumeTotal::from(const base::Json& data) {
    static const base::Json kNothing;
    const auto memberOf = [&](std::string_view key) -> const base::Json& {
        const base::Json* value = base::member(data, key);
        return value != nullptr ? *value : kNothing;
    };

    T_ResumeTotal total = record::from(data, fields());
    if (base::presence(data, "info") != base::Presence::Null) {
        T_Resume info = T_Resume::from(memberOf("info"));
        record::fill(info, memberOf("info"), T_Resume::intentionFields());
        total.resumeInfo = std::move(info);
    }
    total.eduArray = T_Education::listFrom(memberOf("education"));
    total.workArray = T_Work::listFrom(memberOf("work"));
    total.trainingArray = T_Training::listFrom(memberOf("training"));
    if (base::presence(data, "skill") != base::Presence::Null) {
        total.skill_arr = T_Skill::listFrom(memberOf("skill"));
    }
    if (const base::Json& contact = memberOf("contact"); contact.is_object()) {
        total.contact = T_Contact::from(contact);
    }
    return total;
}
