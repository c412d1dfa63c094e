#pragma once
#include <string>

#include "records/Binding.h"

// The contact data of a resume.
struct T_Contact {
    std::string telephone;
    std::string email;

    static Bindings<T_Contact> fields();
    static T_Contact from(const base::Json& object);

    bool operator==(const T_Contact&) const = default;
};
