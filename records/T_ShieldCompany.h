#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// A company name (or fragment) a resume is hidden from.
struct T_ShieldCompany {
    int32_t ID = 0;   // the entry id, sent back as `sid` to delete it; 0 for an entry not stored yet
    int32_t pid = 0;  // the resume
    int32_t uid = 0;
    std::string comkeyword;

    // The members of a shielding-list row.
    static Bindings<T_ShieldCompany> fields();
    static T_ShieldCompany from(const base::Json& data);

    bool operator==(const T_ShieldCompany&) const = default;
};
