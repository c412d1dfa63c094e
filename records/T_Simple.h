#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// One row of a micro-post list: a micro job post (job and company names) or a micro resume (name,
// age, sex, wanted job, experience).
struct T_Simple {
    int32_t ID = 0;
    std::string jobname;
    std::string comname;
    std::string refreshtime;  // as received
    std::string sdistrict_cn;
    std::string uname;
    int32_t age = 0;
    std::string sex_cn;
    std::string category;
    std::string experience_cn;

    static Bindings<T_Simple> fields();
    static T_Simple from(const base::Json& data);

    bool operator==(const T_Simple&) const = default;
};
