/*
 * Assembles a whole resume from one reply: the texts by this type's own table, then each section
 * by its own record type. One template does it for both JSON forms, with an overloaded helper to
 * tell a null member from a missing one.
 */
#include "records/T_ResumeTotal.h"

#include "records/Record.h"

Bindings<T_ResumeTotal> T_ResumeTotal::fields() {
    static constexpr Binding<T_ResumeTotal> members[] = {
        {"language", &T_ResumeTotal::language},
        {"credent", &T_ResumeTotal::credent},
    };
    return members;
}

namespace {

// Whether `data` holds the member `key` as null.
bool nullMember(const base::Json& data, std::string_view key) {
    return base::presence(data, key) == base::Presence::Null;
}
bool nullMember(const base::JsonValue& data, std::string_view key) {
    // Data that isn't an object has no members, so nothing in it counts as null.
    if (!data.isObject()) return false;
    const auto value = data.member(key);
    // A missing member gives false; only one that is there and null gives true.
    return value && value->isNull();
}

template <class Value>
T_ResumeTotal totalFrom(const Value& data) {
    // Stands in for a missing member, so the section readers below are given an empty value and
    // need no check of their own.
    static const Value kNothing{};
    const auto memberOf = [&](std::string_view key) -> Value {
        const auto value = record::memberOf(data, key);
        return value ? Value(*value) : kNothing;
    };

    T_ResumeTotal total = record::from(data, T_ResumeTotal::fields());
    // Only an explicit null leaves resumeInfo unset; a missing "info" goes on as the empty value
    // and yields a default record.
    if (!nullMember(data, "info")) {
        const Value info = memberOf("info");
        T_Resume resume = record::from(info, T_Resume::fields());
        // Fills the record just read instead of making a new one, so the basic information stays
        // beside the intention.
        record::fill(resume, info, T_Resume::intentionFields());
        total.resumeInfo = std::move(resume);
    }
    total.eduArray = T_Education::listFrom(memberOf("education"));
    total.workArray = T_Work::listFrom(memberOf("work"));
    total.trainingArray = T_Training::listFrom(memberOf("training"));
    // {"skill": null} leaves skill_arr without a value, while {} gives it an empty list.
    if (!nullMember(data, "skill")) total.skill_arr = T_Skill::listFrom(memberOf("skill"));
    // Here a missing member and a null one end alike, with no contact.
    if (const Value contact = memberOf("contact"); record::isObject(contact)) {
        total.contact = record::from(contact, T_Contact::fields());
    }
    return total;
}

}  // namespace

T_ResumeTotal T_ResumeTotal::from(const base::Json& data) {
    return totalFrom(data);
}

T_ResumeTotal T_ResumeTotal::from(const base::JsonValue& data) {
    return totalFrom(data);
}
