#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// The state of a mobile-number verification.
struct T_Verify {
    std::string mobile;
    int32_t mobile_audit = 0;  // not 0 when the number is verified
    std::string rand;          // the code sent by SMS
    std::string time;

    // The members of a verification reply: "mobile", "mobile_audit", "rand", "time".
    static Bindings<T_Verify> fields();
    static T_Verify from(const base::Json& data);

    bool operator==(const T_Verify&) const = default;
};
