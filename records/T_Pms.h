#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// A site message to the member.
struct T_Pms {
    int32_t pmid = 0;
    int32_t msgfromuidid = 0;  // the sender (member "msgfromuid")
    int32_t msgtouid = 0;
    std::string dateline;
    std::string message;

    // The members of a message, in the list and in the detail.
    static Bindings<T_Pms> fields();
    static T_Pms from(const base::Json& data);

    bool operator==(const T_Pms&) const = default;
};
