#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/Binding.h"

// One entry of a resume's work section. `ID` is 0 for a new entry; the period texts are
// "yyyy-MM-dd" from the form, or "2010-9" and "至今" as the lists read them.
struct T_Work {
    int32_t ID = 0;
    int32_t pid = 0;  // the resume's id
    int32_t uid = 0;
    std::string starttime;
    std::string endtime;
    int32_t todate = 0;        // 1 when the period lasts until now; set by the form only
    std::string companyName;   // the employer
    std::string jobs;          // the position held
    std::string achievements;  // duties and achievements

    // The members of a section entry besides its period, which from() reads by the period rule.
    static Bindings<T_Work> fields();
    static T_Work from(const base::Json& object);
    static std::vector<T_Work> listFrom(const base::Json& array);
    static std::vector<T_Work> listFrom(const base::JsonValue& array);  // the same, read in place

    bool operator==(const T_Work&) const = default;
};
