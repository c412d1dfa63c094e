#pragma once
#include <optional>
#include <string>

#include "records/Binding.h"

// The contact data of a resume.
struct T_Contact {
    std::optional<std::string> telephone;  // none when the member was not sent
    std::string email;

    static Bindings<T_Contact> fields();
    static T_Contact from(const base::Json& object);

    bool operator==(const T_Contact&) const = default;
};
