#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// A company that followed one of the person's resumes.
struct T_CareMe {
    int32_t ID = 0;
    int32_t resume_id = 0;
    int32_t uid = 0;  // the company's member id
    std::string addtime;
    int32_t companyid = 0;
    std::string companyname;
    std::string trade_cn;
    std::string district_cn;
    std::string is_down;  // the service's text telling whether the company downloaded the resume

    // The members of a follower row (the resume id comes as "resumeid").
    static Bindings<T_CareMe> fields();
    static T_CareMe from(const base::Json& data);

    bool operator==(const T_CareMe&) const = default;
};
