#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// The counters of a person's member centre.
struct T_UserCenter {
    std::string photoImg;
    int32_t pmsNum = 0;       // site messages
    int32_t favNum = 0;       // favourites
    int32_t mobileAudit = 0;  // not 0 when the mobile number is verified
    int32_t profile = 0;

    static Bindings<T_UserCenter> fields();
    static T_UserCenter from(const base::Json& object);

    bool operator==(const T_UserCenter&) const = default;
};
