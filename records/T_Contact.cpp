#include "records/T_Contact.h"

#include "records/Record.h"

const Bindings<T_Contact>& T_Contact::fields() {
    static const Bindings<T_Contact> members = {
        {"telephone", &T_Contact::telephone},
        {"email", &T_Contact::email},
    };
    return members;
}

T_Contact T_Contact::from(const base::Json& object) {
    return record::from(object, fields());
}
