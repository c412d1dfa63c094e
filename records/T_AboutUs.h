#pragma once
#include <string>

#include "records/Binding.h"

// The service's about data (name, web address, introduction, telephone), or a version text.
struct T_AboutUs {
    std::string sitename;
    std::string website;
    std::string introduce;
    std::string tel;
    std::string version;

    // The members of the about data ("version" is the data itself when that is a text).
    static Bindings<T_AboutUs> fields();
    static T_AboutUs from(const base::Json& data);

    bool operator==(const T_AboutUs&) const = default;
};
