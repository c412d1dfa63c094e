#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// A company on the home page.
struct T_indexComPany {
    std::string companyname;
    std::string logoPath;  // the logo's address (member "logo")
    std::string ID;        // the company id in its text form; readers take idValue()

    // The members of a home-page company.
    static Bindings<T_indexComPany> fields();
    static T_indexComPany from(const base::Json& data);

    // The integer value of the id.
    int32_t idValue() const;

    bool operator==(const T_indexComPany&) const = default;
};
