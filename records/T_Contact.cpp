/*
 * Reads a resume's contact data with a two-entry table, which T_ResumeTotal also uses for its
 * "contact" object.
 */
#include "records/T_Contact.h"

#include "records/Record.h"

Bindings<T_Contact> T_Contact::fields() {
    static constexpr Binding<T_Contact> members[] = {
        {"telephone", &T_Contact::telephone},
        {"email", &T_Contact::email},
    };
    return members;
}

T_Contact T_Contact::from(const base::Json& object) {
    return record::from(object, fields());
}
