#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// One of the person's favourite jobs.
struct T_Collection {
    int32_t did = 0;  // the favourite entry
    int32_t resume_id = 0;
    std::string addtime;
    int32_t jobs_id = 0;
    std::string jobs_name;
    std::string wage_cn;
    std::string company_name;

    // The members of a favourite row.
    static Bindings<T_Collection> fields();
    static T_Collection from(const base::Json& data);

    bool operator==(const T_Collection&) const = default;
};
