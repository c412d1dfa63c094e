#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// An interview invitation received for one of the person's resumes.
struct T_Interview {
    int32_t did = 0;  // the invitation
    int32_t resume_id = 0;
    std::string interview_addtime;
    int32_t jobs_id = 0;
    std::string jobs_name;
    int32_t company_id = 0;
    std::string company_name;

    // The members of an invitation row.
    static Bindings<T_Interview> fields();
    static T_Interview from(const base::Json& data);

    bool operator==(const T_Interview&) const = default;
};
